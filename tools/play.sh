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
source tools/xvfb.sh
work=$(mktemp -d)
game=""
cleanup() {
    [ -n "$game" ] && kill "$game" 2>/dev/null || true
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
xvfb_start "$work/xvfb.log" || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }

# The screens are titled "Mapovnik"; the intro is the one whose window role
# is its form name, FUvod.
intro_shown() {
    local id
    for id in $(xwininfo -root -tree 2>/dev/null | awk '/"Mapovnik"/ { print $1 }'); do
        xprop -id "$id" WM_WINDOW_ROLE 2>/dev/null | grep -q '"FUvod"' && return 0
    done
    return 1
}

build/mapovnik &
game=$!
for _ in $(seq 100); do
    intro_shown && break
    sleep 0.1
done
# The intro has painted its pictures once two screenshots in a row are the
# same and not all black.
shot="$PWD/build/intro-screenshot.png"
for _ in $(seq 50); do
    import -window root "$work/now.png" 2>/dev/null || continue
    if [ -f "$work/before.png" ] && [ "$(compare -metric AE "$work/before.png" "$work/now.png" null: 2>&1)" = 0 ] &&
        [ "$(convert "$work/now.png" -format '%[fx:maxima]' info:)" != 0 ]; then
        break
    fi
    mv "$work/now.png" "$work/before.png"
    sleep 0.2
done
import -window root "$shot"
if intro_shown; then
    echo "The intro screen is up. Screenshot: $shot"
else
    echo "The intro screen did not appear; screenshot of the display: $shot" >&2
    exit 1
fi
