#!/usr/bin/env bash
# Benchmark of the deck editor (see bench/README.md): opening the shipped
# deck, saving a changed quartet, peak memory. Builds into build/ and runs
# on the display, or on a private virtual one when there is none.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh build >/dev/null
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target mapovnik-editor-bench content_folder >/dev/null
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1400x1000x24" build/mapovnik-editor-bench "$@"
fi
exec build/mapovnik-editor-bench "$@"
