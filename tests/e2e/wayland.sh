#!/usr/bin/env bash
# The game as a native Wayland client, as on Debian's and Ubuntu's GNOME
# with qt6-wayland installed: weston (its X11 backend, nested in the test's
# own virtual display, which gives it its keyboard and pointer and lets the
# test read its output) runs the program with QT_QPA_PLATFORM=wayland. The
# intro full screen, a whole game by keys alone, the results page, and the
# exit question (Esc keeps the program, Enter ends it), told apart on the
# screen and, for the question, on the accessibility bus: Wayland gives
# no other program the windows' names or places.
source "$(dirname "$0")/lib.sh"
for needed in weston dbus-daemon; do
    command -v "$needed" >/dev/null || fail "$needed is not installed (tools/deps.sh test)"
done

start_xvfb
czech_keyboard
start_session_bus

# weston's socket and the program's results page share the program's
# runtime folder, as a desktop session's do.
RUNTIME="$E2E_TMP/runtime"
mkdir -p "$RUNTIME"
chmod 700 "$RUNTIME"
# No panel, a background colour of its own (the program's backdrop is
# black), never idle.
cat >"$E2E_TMP/weston.ini" <<'EOF'
[core]
idle-time=0
[shell]
panel-position=none
background-color=0xff336699
EOF
SOCKET=mapovnik-e2e
XDG_RUNTIME_DIR="$RUNTIME" background weston --backend=x11-backend.so --use-pixman --width=1280 --height=1024 \
    --socket="$SOCKET" --config="$E2E_TMP/weston.ini" --idle-time=0 >"$E2E_TMP/weston.log" 2>&1
weston_up() {
    [ -S "$RUNTIME/$SOCKET" ] && shot && near "$(pixels 640,500)" '51 102 153'
}
OX=0 OY=0
wait_for 30 weston_up || fail "weston did not start: $(tail -n 5 "$E2E_TMP/weston.log" | tr '\n' ' ')"
# weston follows the pointer from its first motion into its window on.
xdotool mousemove --sync 640 512
park_pointer

make_app
export QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=$SOCKET
start_program

# weston passes the pointer on as it gets it: the click waits for the
# pointer to have entered the surface, and the pointer stays until the
# program has the release.
click() {
    xdotool mousemove --sync $((OX + $1)) $((OY + $2))
    sleep 0.2
    xdotool click 1
    sleep 0.3
    park_pointer
}

# Each screen covers the output, its page centred on it.
OX=$(((1280 - PAGE_WIDTH) / 2)) OY=$(((1024 - PAGE_HEIGHT) / 2))

log "intro, full screen over the black backdrop"
intro_painted() {
    shot
    near "$(pixel 450 360)" "$ORANGE" && near "$(pixel 511 420)" "$COLOUR_START" &&
        near "$(pixel 984 40)" "$COLOUR_CLOSE"
}
wait_for 20 intro_painted || fail "the intro was not shown full screen"
expect_pixel -100 -100 "$BLACK" "backdrop"
expect_pixel 1130 870 "$BLACK" "backdrop"
expect_pixel 300 50 "$COLOUR_LOGO" "logo"

log "a whole game by keys"
press Return
wait_quartet
for ((quartet = 1; quartet <= 20; quartet++)); do
    press "$CORRECT"
    wait_answered
    expect_pips $((2 * quartet))
    ((quartet == 20)) && break
    press Return
    wait_quartet
done

log "results: the name entry, Enter, the page"
press Return
name_entry_shown() {
    shot
    near "$(pixel 732 384)" "$COLOUR_NEXT"
}
wait_for 10 name_entry_shown || fail "the results screen's name entry was not shown"
press Return
wait_for 10 test -f "$RESULTS_PAGE" || fail "no results page"
"$E2E_TOOL" page "$RESULTS_PAGE" 'Jan Novák' 40 "$APP_DIR/" >/dev/null ||
    fail "the results page is not the page for \"Jan Novák\" with 40 points"
click ${CLOSE_POINT/,/ }
wait_for 10 intro_painted || fail "closing the results did not lead back to the intro"

log "the exit question: Esc keeps the program, Enter ends it"
question_shown() {
    [ -n "$(window_texts Dotaz)" ]
}
question_gone() {
    ! question_shown
}
click ${CLOSE_POINT/,/ }
wait_for 10 question_shown || fail "no exit question"
press Escape
wait_for 10 question_gone || fail "Esc did not close the exit question"
wait_for 10 intro_painted || fail "after Esc the intro is not shown"
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "Esc on the exit question ended the program"
click ${CLOSE_POINT/,/ }
wait_for 10 question_shown || fail "no exit question the second time"
press Return
wait_program_exit 10
[ "$PROGRAM_STATUS" = 0 ] || fail "the program ended with status $PROGRAM_STATUS"
log "passed"
