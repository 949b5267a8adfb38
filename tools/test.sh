#!/usr/bin/env bash
# Builds Mapovník and runs every test:
#  1. the normal build and all its tests (rules, screens, results, content,
#     end-to-end on a virtual display),
#  2. the Debian package: built, checked with desktop-file-validate,
#     appstreamcli and lintian, installed into a fresh Debian 12 root,
#     played there and removed again,
#  3. the unit tests of the window-free libraries (content, rules) again under
#     AddressSanitizer + UndefinedBehaviorSanitizer,
#  4. the whole program under the same sanitizers, played end to end: two
#     whole games on a virtual display, any finding (a leak included) fails,
#  5. a one-minute libFuzzer run each of the deck reader and the WAV reader.
# Every build treats compiler warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh test

jobs=2
fuzz_seconds=${MAPOVNIK_FUZZ_SECONDS:-60}

echo "== build and test"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMAPOVNIK_WERROR=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure --timeout 600

echo "== the Debian package: build, checks, installation into a fresh Debian 12 root"
tools/package.sh
E2E_TOOL=$PWD/build/e2e_tool tools/package-test.sh build-deb/mapovnik_*.deb

echo "== unit tests under AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=g++ \
    -DMAPOVNIK_SANITIZE=ON -DMAPOVNIK_RULES_ONLY=ON -DMAPOVNIK_WERROR=ON
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure

echo "== the whole program under AddressSanitizer + UndefinedBehaviorSanitizer: the end-to-end game"
# Optimised, so the game keeps pace with the test's clicks; only the program
# and the test's helper are built. Leaks of system libraries that Qt never
# frees are listed, with their reasons, in tests/lsan.supp.
cmake -S . -B build-asan-full -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ \
    -DMAPOVNIK_SANITIZE=ON -DMAPOVNIK_WERROR=ON
cmake --build build-asan-full -j"$jobs" --target mapovnik e2e_tool
ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=1 \
    LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan-full -R '^e2e_play$' --output-on-failure

echo "== fuzzing the deck reader and the WAV reader for ${fuzz_seconds} s each"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
    -DMAPOVNIK_FUZZ=ON -DMAPOVNIK_RULES_ONLY=ON -DBUILD_TESTING=OFF -DMAPOVNIK_WERROR=ON
cmake --build build-fuzz -j"$jobs"
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
for reader in deck wav; do
    mkdir -p "$corpus/$reader"
    cp tests/fuzz/seeds/"$reader"/* "$corpus/$reader"/
    build-fuzz/fuzz_"$reader" -max_total_time="$fuzz_seconds" -max_len=8192 -print_final_stats=1 \
        -artifact_prefix=build-fuzz/"$reader"- "$corpus/$reader"
done

echo "== all tests passed"
