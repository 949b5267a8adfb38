#!/usr/bin/env bash
# Benchmark of the teacher's view (see bench/README.md): reading a results
# folder of 1000 records and showing the window, and its peak memory.
# Builds into build/ and runs on the display, or on a private virtual one
# when there is none.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh build >/dev/null
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target mapovnik-vysledky-bench >/dev/null
if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1400x1000x24" build/mapovnik-vysledky-bench "$@"
else
    build/mapovnik-vysledky-bench "$@"
fi
