#!/usr/bin/env bash
# Builds Mapovník (the game and the deck editor) and starts the game.
# Without a display (no DISPLAY or WAYLAND_DISPLAY) it says so, runs the game
# on a virtual display instead, saves a screenshot of the intro screen and
# prints where it is.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh build

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j2 --target mapovnik mapovnik-editor content_folder

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec build/mapovnik
fi

echo "There is no display here (DISPLAY and WAYLAND_DISPLAY are not set)."
echo "Running the game on a virtual display instead, to show that it works."
display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
game=""
cleanup() {
    [ -n "$game" ] && kill "$game" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done

build/mapovnik &
game=$!
for _ in $(seq 100); do
    xwininfo -root -tree 2>/dev/null | grep -q '"FUvod"' && break
    sleep 0.1
done
sleep 1 # let the intro paint its pictures
shot="$PWD/build/intro-screenshot.png"
import -window root "$shot"
if xwininfo -root -tree | grep -q '"FUvod"'; then
    echo "The intro screen is up. Screenshot: $shot"
else
    echo "The intro screen did not appear; screenshot of the display: $shot" >&2
    exit 1
fi
