#!/usr/bin/env bash
# An impatient player: double clicks and bursts of clicks on the buttons that
# open or close a screen act once. A double click on the intro's start opens
# one game screen, a burst on the next button after the 20th answer one
# results screen, and a double click on the results screen's close button
# closes it and its game without reaching the intro's close button beneath.
source "$(dirname "$0")/lib.sh"

start_xvfb
make_app
start_program
wait_window FUvod
window_origin FUvod

# Number of mapped windows with the form name $1.
windows_titled() {
    local id count=0
    for id in $(xdotool search --onlyvisible --name '^Mapovnik$' 2>/dev/null); do
        [ "$(window_role "$id")" = "$1" ] && count=$((count + 1))
    done
    echo "$count"
}

# Clicks $1 times at (x, y) of the client area, as fast as the mouse allows.
burst() {
    xdotool mousemove --sync $((OX + $2)) $((OY + $3)) click --repeat "$1" --delay 40 1
    park_pointer
}

log "a double click on start opens one game"
burst 2 ${START_POINT/,/ }
wait_window FKvarteto
# Exactly one window titled $1 is shown.
one_window() {
    (($(windows_titled "$1") == 1))
}
holds_for 1 one_window FKvarteto || fail "$(windows_titled FKvarteto) game screens after a double click on start"

log "twenty answers, each candidate double clicked, then a burst on next"
window_origin FKvarteto
wait_quartet
for ((q = 1; q <= QUARTETS_PER_GAME; q++)); do
    burst 2 ${CANDIDATE_POINT[CORRECT]/,/ }
    wait_answered
    if ((q < QUARTETS_PER_GAME)); then
        burst 2 ${NEXT_POINT/,/ }
        wait_quartet
    fi
done
expect_pips "$BEST_SCORE"
burst 10 ${NEXT_POINT/,/ }
wait_window FHra
holds_for 1 one_window FHra || fail "$(windows_titled FHra) results screens after ten clicks on next"

log "a double click on the results screen's close button"
burst 2 ${CLOSE_POINT/,/ }
wait_window_gone FHra
wait_window_gone FKvarteto
holds_for 1 window_gone Dotaz || fail "the second click reached the intro's close button: the exit question is shown"
[ "$(shown_screens)" = "FormBg FUvod" ] || fail "after the double click on close: $(shown_screens)"

log "the intro still takes a single click"
click ${START_POINT/,/ }
wait_window FKvarteto
(($(windows_titled FKvarteto) == 1)) || fail "$(windows_titled FKvarteto) game screens after one click"
log "passed"
