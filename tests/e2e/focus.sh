#!/usr/bin/env bash
# Under a real window manager (openbox), clicks on the black around a
# screen's page never bring the backdrop in front of a screen nor take the
# keyboard focus from it: the intro and the game screen stay in front,
# unchanged, and go on taking clicks. Where no screen covers it, the
# backdrop shows black.
source "$(dirname "$0")/lib.sh"

start_xvfb
start_openbox
make_app
start_program
wait_window FUvod
window_origin FUvod
[ "$WX $WY $WIDTH $HEIGHT" = "0 0 1280 1024" ] ||
    fail "intro at ($WX,$WY) ${WIDTH}x$HEIGHT under the window manager, expected over the whole monitor"

focused_window() {
    # A screen by its form name, a dialog by its title.
    local id role
    id=$(xdotool getwindowfocus 2>/dev/null) || return 0
    role=$(window_role "$id")
    if [ -n "$role" ]; then
        echo "$role"
    else
        xdotool getwindowname "$id" 2>/dev/null
    fi
}
focus_is() {
    [ "$(focused_window)" = "$1" ]
}
# Clicks the black left of, right of and below the screens' page.
click_backdrop() {
    local point
    for point in "40 500" "1240 300" "640 1000"; do
        # shellcheck disable=SC2086
        xdotool mousemove --sync $point click 1
    done
    park_pointer
}
intro_in_front() {
    shot
    near "$(pixel 450 360)" "$ORANGE" && near "$(pixel 511 420)" "$COLOUR_START"
}

log "the intro stays in front"
wait_for 10 intro_in_front || fail "the intro was not painted"
click_backdrop
backdrop_unfocused() {
    [ "$(focused_window)" != FormBg ]
}
holds_for 1 intro_in_front || fail "the intro is no longer in front after clicks on the backdrop"
holds_for 1 backdrop_unfocused || fail "the backdrop took the keyboard focus"

log "the backdrop shows black where no screen covers it"
# The X server paints the backdrop; where the intro is taken away, it must
# turn black, not keep what the intro showed there.
uncovered=(4,384 60,700)
shot
for point in "${uncovered[@]}"; do
    ! near "$(pixel ${point/,/ })" "0 0 0" || fail "the test strip of the intro at $point is already black"
done
INTRO=$(window_id FUvod)
xdotool windowunmap --sync "$INTRO"
uncovered_black() {
    local point
    shot
    for point in "${uncovered[@]}"; do
        near "$(pixel ${point/,/ })" "0 0 0" 8 || return 1
    done
}
wait_for 5 uncovered_black || fail "the uncovered backdrop shows $(for p in "${uncovered[@]}"; do pixel ${p/,/ }; done | paste -sd,)"
xdotool windowmap --sync "$INTRO"
wait_for 5 intro_in_front || fail "the intro was not painted again"

log "the game screen stays in front and keeps the focus"
click ${START_POINT/,/ }
wait_window FKvarteto
window_origin FKvarteto
[ "$WX $WY $WIDTH $HEIGHT" = "0 0 1280 1024" ] || fail "game screen at ($WX,$WY) ${WIDTH}x$HEIGHT under the window manager"
wait_quartet
wait_for 5 focus_is FKvarteto || fail "the game screen has not the focus: $(focused_window)"
before=$(pixels "$BIG_POINT" "${CANDIDATE_POINT[@]:1}" 320,40 5,5)
click_backdrop
game_unchanged() {
    focus_is FKvarteto && quartet_waiting &&
        [ "$(pixels "$BIG_POINT" "${CANDIDATE_POINT[@]:1}" 320,40 5,5)" = "$before" ]
}
holds_for 1 game_unchanged ||
    fail "after clicks beside its page the game screen changed or lost the focus (focus on \"$(focused_window)\")"
# It still takes the answer.
click ${CANDIDATE_POINT[CORRECT]/,/ }
wait_answered
near "$RIGHT_LABEL" "$LIME" || fail "the right answer was not shown"

log "closing: the game screen, then the program through the exit question"
click ${CLOSE_POINT/,/ }
wait_window_gone FKvarteto
wait_for 10 intro_in_front || fail "the intro is not in front after the game"
click ${CLOSE_POINT/,/ }
wait_window Dotaz
wait_for 5 focus_is Dotaz || fail "the exit question has not the focus: $(focused_window)"
xdotool key Return
wait_program_exit 10
[ "$PROGRAM_STATUS" = 0 ] || fail "the program ended with status $PROGRAM_STATUS"
log "passed"
