#!/usr/bin/env bash
# Makes the AppStream screenshots in packaging/screenshots from the real
# program and its shipped content, played on a virtual display with the
# end-to-end test machinery: the intro, a quartet answered right, and the
# results page.
#
# Usage: packaging/make-screenshots.sh [BUILD_FOLDER]
#   BUILD_FOLDER is a build with its tests (default build/): the program,
#   the content folder beside it and e2e_tool.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$repo/build}")
out=$repo/packaging/screenshots
export MAPOVNIK=$build/mapovnik E2E_TOOL=$build/e2e_tool E2E_ARTIFACTS=${E2E_ARTIFACTS:-${TMPDIR:-/tmp}}
source "$repo/tests/e2e/lib.sh"

# The screen of window $1, without the backdrop around it.
capture() {
    window_origin "$1"
    import -window root -crop "${WIDTH}x${HEIGHT}+$OX+$OY" +repage -strip "$out/$2.png"
    log "$out/$2.png"
}

mkdir -p "$out"
start_xvfb
APP_DIR=$build
start_program
wait_window FUvod 20
sleep 2 # the teasers and the logo painted
capture FUvod intro

window_origin FUvod
click ${START_POINT/,/ }
wait_window FKvarteto
window_origin FKvarteto
# The first candidate of each quartet, until one is right: that one is the
# picture of a quartet.
captured=
# Either feedback label shows.
answer_shown() {
    read_game
    near "$RIGHT_LABEL" "$LIME" || near "$WRONG_LABEL" "$RED"
}
for ((q = 1; q <= 20; q++)); do
    sleep 1
    click ${CANDIDATE_POINT[1]/,/ }
    wait_for 10 answer_shown || fail "quartet $q: the answer was not shown"
    if [ -z "$captured" ] && near "$RIGHT_LABEL" "$LIME"; then
        sleep 0.5
        capture FKvarteto quartet
        captured=1
    fi
    click ${NEXT_POINT/,/ }
done
[ -n "$captured" ] || fail "no quartet was answered right by its first candidate"

wait_window FHra
window_origin FHra
sleep 1
xdotool type --delay 60 'Žofie Nováková'
click 732 384
sleep 2 # the page and its picture shown
capture FHra results
