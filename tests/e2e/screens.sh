#!/usr/bin/env bash
# The game on a classroom screen of the size given as WIDTHxHEIGHT, with a
# window manager (openbox, or XFCE's xfwm4) and a desktop panel reserving the
# bottom (or the top) of the screen: the backdrop, the intro and the game
# screen cover the whole monitor, panel included, and the screens' pages are
# drawn at the scale that fits the monitor (their pictures that many times
# their size, smaller on a small monitor), whole and centred. Every window is
# titled "Mapovnik" with its form name as its role, the screens above the
# backdrop are its transients, out of the task bar, and carry the icon. Enter
# on the intro starts a game; a click at the close button's scaled place ends
# it.
source "$(dirname "$0")/lib.sh"

SIZE=${1:?usage: screens.sh WIDTHxHEIGHT [openbox|xfwm4] [bottom|top]}
WM=${2:-openbox}
EDGE=${3:-bottom}
W=${SIZE%x*}
H=${SIZE#*x}
PANEL=27
# The rows the panel takes.
if [ "$EDGE" = top ]; then
    PANEL_TOP=0
    WORKAREA="0, $PANEL, $W, $((H - PANEL))"
else
    PANEL_TOP=$((H - PANEL))
    WORKAREA="0, 0, $W, $((H - PANEL))"
fi
NAME=$SIZE
[ "$WM $EDGE" = "openbox bottom" ] || NAME="$SIZE-$WM-$EDGE"
# The program chooses the scale itself.
unset MAPOVNIK_SCALE
# The largest at which the layout fits, below 1 on a small monitor.
SCALE=$(awk -v w="$W" -v h="$H" 'BEGIN { s = w / 1024; if (h / 768 < s) s = h / 768; print s }')
# $1 layout pixels on the screen, rounded.
scaled() {
    awk -v s="$SCALE" -v v="$1" 'BEGIN { printf "%d", v * s + 0.5 }'
}
# True when $1 and $2 differ by at most $3.
near() {
    local d=$(($1 - $2))
    ((d <= $3 && -d <= $3))
}

start_xvfb "$SIZE"
"start_$WM"
panel_reserved() {
    xprop -root _NET_WORKAREA 2>/dev/null | grep -q "= $WORKAREA"
}
# The panel is a program of its own that may start slowly on a loaded
# machine. Once in a while the window manager, itself just started, does not
# take the panel's room when it first shows; a panel shown anew is taken.
for attempt in 1 2 3; do
    background "$E2E_TOOL" panel "$PANEL" "$EDGE"
    wait_for 15 panel_reserved && break
    kill "${BACKGROUND[-1]}" 2>/dev/null || true
    wait "${BACKGROUND[-1]}" 2>/dev/null || true
    ((attempt < 3)) || fail "the panel reserves no room: $(xprop -root _NET_WORKAREA)"
done

make_app
start_program
wait_window FormBg
wait_window FUvod
SHOT="$E2E_TMP/shot.png"
shoot() {
    import -window root "$SHOT"
}
count() {
    "$E2E_TOOL" colour "$SHOT" "$@"
}
# With E2E_SHOT_DIR set, the last screenshot is kept there as
# screens-<name>-$1.png (the name: the size, then the window manager and the
# panel's edge when they are not openbox and the bottom), at most 1280 pixels wide, for a look at the result.
keep_shot() {
    [ -n "${E2E_SHOT_DIR:-}" ] || return 0
    mkdir -p "$E2E_SHOT_DIR"
    convert "$SHOT" -resize '1280x>' "$E2E_SHOT_DIR/screens-$NAME-$1.png" ||
        fail "cannot keep the screenshot in $E2E_SHOT_DIR"
}
PANEL_COLOUR='255 128 192'

log "windows: titles, roles, the chain, the task bar, the icon"
BACKDROP=$(window_id FormBg)
INTRO=$(window_id FUvod)
xprop -id "$BACKDROP" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN ||
    fail "the backdrop is not full screen: $(xprop -id "$BACKDROP" _NET_WM_STATE)"
xprop -id "$INTRO" WM_TRANSIENT_FOR | grep -qi "$(printf '0x%x$' "$BACKDROP")" ||
    fail "the intro is not the backdrop's transient: $(xprop -id "$INTRO" WM_TRANSIENT_FOR)"
xprop -id "$INTRO" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR ||
    fail "the intro is in the task bar: $(xprop -id "$INTRO" _NET_WM_STATE)"
! xprop -id "$BACKDROP" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR || fail "the backdrop is not in the task bar"
for id in "$BACKDROP" "$INTRO"; do
    xprop -id "$id" -len 16 _NET_WM_ICON | grep -q '_NET_WM_ICON(CARDINAL)' || fail "window $id has no icon"
done

log "the backdrop covers the monitor, the intro is scaled by $SCALE and centred"
backdrop_covers() {
    window_origin FormBg
    [ "$WX $WY $WIDTH $HEIGHT" = "0 0 $W $H" ]
}
wait_for 10 backdrop_covers || fail "backdrop at ($WX,$WY) ${WIDTH}x$HEIGHT on a ${W}x$H screen"

# Checks that screen $1 covers the monitor as a full-screen window, its page
# ($SCALE times the layout) centred on it, and that nothing of the panel
# shows anywhere.
# Where the page lies on the screen is checked by what shows there.
PAGE_WIDTH=$(scaled 1024)
PAGE_HEIGHT=$(scaled 768)
check_screen() {
    window_origin "$1"
    [ "$WX $WY $WIDTH $HEIGHT" = "0 0 $W $H" ] ||
        fail "$1 at ($WX,$WY) ${WIDTH}x$HEIGHT does not cover the ${W}x$H monitor"
    xprop -id "$(window_id "$1")" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN ||
        fail "$1 is not full screen: $(xprop -id "$(window_id "$1")" _NET_WM_STATE)"
    shoot
    local panel
    panel=$(count 0 0 "$W" "$H" $PANEL_COLOUR)
    ((panel == 0)) || fail "$panel pixels of the panel show over the game"
    # Black beside the page where the monitor is wider (a scaled pixel of
    # slack at its edge).
    if ((OX >= 8)); then
        (($(count $((OX - 8)) $((OY + PAGE_HEIGHT / 2)) 5 5 0 0 0) == 25)) ||
            fail "$1 is not black left of its page"
    fi
}
check_screen FUvod

# Layout point ($2, $3) of the screen shows colour $1 on a 5 x 5 patch, and
# lies on the monitor away from the panel; on a monitor smaller than the
# screen, a point off the monitor passes.
shows_at() {
    local x y
    x=$((OX + $(scaled "$2") - 2))
    y=$((OY + $(scaled "$3") - 2))
    ((x >= 0 && x + 5 <= W && y >= 0 && y + 5 <= H)) || return 1
    ((y + 5 <= PANEL_TOP || y >= PANEL_TOP + PANEL)) || return 1
    (($(count "$x" "$y" 5 5 $1) == 25))
}
intro_painted() {
    shoot
    shows_at "$COLOUR_START" ${START_POINT/,/ }
}
wait_for 10 intro_painted || fail "the start button does not show at its scaled place"
for button in "CLOSE ${CLOSE_POINT/,/ }" "INFO 823 40" "HELP 903 40" "START ${START_POINT/,/ }"; do
    read -r name x y <<<"$button"
    colour_var=COLOUR_$name
    shows_at "${!colour_var}" "$x" "$y" || fail "the $name button does not show at its scaled place"
done

# The logo (630 x 100 layout pixels at 0, 0) covers that area times the
# scale squared: pictures are drawn at the scale (it lies inside the
# smallest monitor).
expected=$(awk -v s="$SCALE" 'BEGIN { printf "%d", 630 * s * 100 * s }')
logo=$(count "$OX" "$OY" "$(scaled 700)" "$(scaled 120)" $COLOUR_LOGO)
awk -v a="$logo" -v e="$expected" 'BEGIN { exit !(a > e * 0.97 && a < e * 1.03) }' ||
    fail "the logo covers $logo pixels, expected about $expected"
keep_shot intro

log "Enter on the intro starts a game, on the same place"
press Return
wait_window FKvarteto
INTRO_ORIGIN="$OX $OY"
check_screen FKvarteto
[ "$OX $OY" = "$INTRO_ORIGIN" ] || fail "the game screen at ($OX,$OY), the intro at ($INTRO_ORIGIN)"
game_painted() {
    shoot
    shows_at "$COLOUR_CLOSE" ${CLOSE_POINT/,/ } && shows_at "$COLOUR_HELP" ${HELP_POINT/,/ }
}
wait_for 10 game_painted || fail "the game screen's buttons do not show at their scaled places"
keep_shot game

log "a click at the close button's scaled place ends the game"
xdotool mousemove --sync $((OX + $(scaled ${CLOSE_POINT%,*}))) $((OY + $(scaled ${CLOSE_POINT#*,}))) click 1
wait_window_gone FKvarteto
window_shown FUvod || fail "the intro is gone with the game screen"
log "passed"
