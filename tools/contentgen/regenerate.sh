#!/bin/sh
# Regenerates the whole content folder data/ (deck, pictures, sounds, help
# pages) and the application icon (packaging/icons) from the data in inputs/
# (refresh-inputs.sh takes it anew from npm).
#
# Needs (Debian 12): cmake g++ qt6-base-dev qt6-svg-dev
#                    librsvg2-bin fonts-dejavu-core fonts-liberation2
# Usage: tools/contentgen/regenerate.sh          (from anywhere)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build="$root/build-contentgen"

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target mapovnik-contentgen -j2

# Start from empty folders so that nothing stale survives.
for folder in img obj snd help decks; do
    rm -rf "${root:?}/data/$folder"
    mkdir -p "$root/data/$folder"
done
QT_QPA_PLATFORM=offscreen "$build/mapovnik-contentgen" --source "$here" --out "$root/data" \
    --icons "$root/packaging/icons"
echo "data/ and packaging/icons/ regenerated."
