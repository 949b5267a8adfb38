#!/usr/bin/env bash
# Benchmark of the page viewer (see bench/README.md): the hardest pages the
# bounds on a page's layout let through, loaded and painted. Builds into
# build/ and runs under Qt's offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh build >/dev/null
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target mapovnik-page-bench >/dev/null
BENCH_RUNS=${BENCH_RUNS:-5} QT_QPA_PLATFORM=offscreen build/mapovnik-page-bench "$@"
