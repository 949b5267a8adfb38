#!/usr/bin/env bash
# Builds Mapovník and runs its tests.
#
#   tools/test.sh        everything, as CI runs it:
#     1. the normal build and all its tests (rules, screens, results, content,
#        end-to-end on virtual displays), two at a time,
#     2. the Debian packages: built from the source package, built again
#        elsewhere as another user and compared byte for byte, checked with
#        desktop-file-validate, appstreamcli and lintian --pedantic,
#        installed into a fresh Debian 12 root, played there, purged, and
#        upgraded from the previous version,
#     3. one build under AddressSanitizer + UndefinedBehaviorSanitizer: the
#        unit tests of the window-free libraries (content, rules), then the
#        whole program played end to end (two whole games on a virtual
#        display); any finding, a leak included, fails,
#     4. a one-minute libFuzzer run each of the deck reader, the WAV reader,
#        the table reader and the SVG cleaner,
#     5. the Windows build (tools/windows.sh test): cross-built with MinGW,
#        its unit and widget tests, a whole game and its installer under
#        Wine. The cross Qt it needs is built once (20 to 50 minutes) and
#        kept in /var/cache/mapovnik-win.
#   tools/test.sh fast   the normal build and every test but the end-to-end
#                        ones, for daily work (about a minute once built).
#
# Every build treats compiler warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."

lane=${1:-all}
case $lane in
    all | fast) ;;
    *) echo "usage: $0 [fast]" >&2; exit 2 ;;
esac

tools/deps.sh test

jobs=2
fuzz_seconds=${MAPOVNIK_FUZZ_SECONDS:-60}
started=$SECONDS
stage() {
    echo "== $* ($((SECONDS - started)) s so far)"
}

stage "build and test"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMAPOVNIK_WERROR=ON
cmake --build build -j"$jobs"
if [ "$lane" = fast ]; then
    ctest --test-dir build -j"$jobs" --output-on-failure --timeout 600 -LE e2e
    stage "the fast lane passed (the end-to-end tests, the package, the sanitizers and the fuzzers are left to tools/test.sh)"
    exit 0
fi
ctest --test-dir build -j"$jobs" --output-on-failure --timeout 600

stage "the Debian packages: built twice and compared, checked, installed into a fresh Debian 12 root, upgraded"
# The tests ran above; the package builds skip them.
DEB_BUILD_OPTIONS=nocheck tools/package.sh
DEB_BUILD_OPTIONS=nocheck tools/package.sh --check-reproducible
E2E_TOOL=$PWD/build/e2e_tool tools/package-test.sh build-deb/mapovnik_*.changes

stage "AddressSanitizer + UndefinedBehaviorSanitizer: the window-free unit tests, then the whole program end to end"
# Optimised, so the game keeps pace with the test's clicks. Only the program,
# the test's helper and the unit tests of the window-free libraries are
# built. Leaks of system libraries that Qt never frees are listed, with their
# reasons, in tests/lsan.supp.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ \
    -DMAPOVNIK_SANITIZE=ON -DMAPOVNIK_WERROR=ON -DMAPOVNIK_E2E_TIME_SCALE=3
mapfile -t unit_tests < <(ctest --test-dir build-asan -N -L window-free | awk '/Test +#/ { print $3 }')
((${#unit_tests[@]})) || { echo "no window-free unit tests found" >&2; exit 1; }
cmake --build build-asan -j"$jobs" --target mapovnik e2e_tool "${unit_tests[@]}"
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 ctest --test-dir build-asan -j"$jobs" --output-on-failure -L window-free
ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=1 \
    ctest --test-dir build-asan -R '^e2e_play$' --output-on-failure
unset LSAN_OPTIONS UBSAN_OPTIONS

stage "fuzzing the deck reader, the deck file reader, the WAV reader, the table readers, the SVG cleaner and the results records reader for ${fuzz_seconds} s each"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
    -DMAPOVNIK_FUZZ=ON -DMAPOVNIK_RULES_ONLY=ON -DBUILD_TESTING=OFF -DMAPOVNIK_WERROR=ON
cmake --build build-fuzz -j"$jobs"
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
for reader in deck archive wav table spreadsheet svg record; do
    mkdir -p "$corpus/$reader"
    cp tests/fuzz/seeds/"$reader"/* "$corpus/$reader"/
    build-fuzz/fuzz_"$reader" -max_total_time="$fuzz_seconds" -max_len=8192 -print_final_stats=1 \
        -artifact_prefix=build-fuzz/"$reader"- "$corpus/$reader"
done

stage "the Windows build: cross-built, its tests, a whole game and its installer under Wine"
tools/windows.sh test

stage "all tests passed"
