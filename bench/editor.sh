#!/usr/bin/env bash
# Benchmark of the deck editor (see bench/README.md): opening the shipped
# deck, saving a changed quartet, peak memory; importing a table of 89 rows
# of large photos. Builds into build/ and runs
# on the display, or on a private virtual one when there is none.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh build >/dev/null
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target mapovnik-editor-bench content_folder >/dev/null

# The photos of the import figure, made once (ImageMagick; a minute or two)
# and kept: 16 different 6000 x 4000 JPEGs of noisy plasma, linked under
# the 178 names of a table of 89 pairs. Their making is not measured.
photos=${BENCH_PHOTOS:-${TMPDIR:-/tmp}/mapovnik-bench-photos}
if [ ! -f "$photos/dvojice.csv" ]; then
    mkdir -p "$photos"
    seq 1 16 | xargs -P 2 -I{} convert -size 600x400 -seed {} plasma:fractal -resize '6000x4000!' \
        -attenuate 0.4 +noise Gaussian -quality 90 "$photos/foto{}.jpg"
    rows=""
    for i in $(seq 1 89); do
        ln -f "$photos/foto$(( (2 * i) % 16 + 1 )).jpg" "$photos/velka$i.jpg"
        ln -f "$photos/foto$(( (2 * i + 1) % 16 + 1 )).jpg" "$photos/mala$i.jpg"
        rows+="velka$i.jpg;Velká $i;mala$i.jpg;Malá $i"$'\n'
    done
    printf '%s' "$rows" > "$photos/dvojice.csv.new"
    mv "$photos/dvojice.csv.new" "$photos/dvojice.csv"
fi

run() {
    if [ -z "${DISPLAY:-}" ]; then
        xvfb-run -a -s "-screen 0 1400x1000x24" "$@"
    else
        "$@"
    fi
}
run build/mapovnik-editor-bench "$@"
BENCH_PHOTOS=$photos run build/mapovnik-editor-bench "$@"
