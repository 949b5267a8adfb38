#!/usr/bin/env bash
# The tests of the Windows build under Wine, after tools/windows.sh made it:
#   1. the unit and widget tests, cross-built, run by CTest through Wine,
#   2. a whole game of the Windows build, played end to end by clicks and by
#      keys on a virtual display (tests/e2e/play.sh, run against it), its
#      sounds heard on a null sink; its help and information pages,
#   3. the installer: installed silently, the game started from its
#      Start-menu shortcut, the deck file type, uninstalled with nothing left;
#      refusals with their exit codes (a running game, a folder that cannot
#      be written to); the command-line tools from the installed folder,
#   4. the MSI package under msiexec: installed with settings, upgraded,
#      removed with nothing left.
#
#   tools/windows-test.sh BUILD PORTABLE SETUP QT LIBZIP MSI
#
# BUILD is the Windows build folder, PORTABLE the portable folder, SETUP
# the installer and MSI the package tools/windows.sh made; QT and LIBZIP
# the cross-built libraries.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1 portable=$2 setup=$3 qt=$4 libzip=$5 msi=$6
artifacts=$(dirname "$portable")
started=$SECONDS
stage() {
    echo "== windows tests: $* ($((SECONDS - started)) s so far)"
}

# The template Wine prefix, made once per Wine version (tests/windows/wine.sh).
template=$(bash -c 'source tests/windows/wine.sh >&2; wine_template >&2; echo "$WINE_TEMPLATE"')
[ -f "$template/system.reg" ] || { echo "no Wine prefix template" >&2; exit 1; }

stage "unit and widget tests under Wine"
tests/windows/unit.sh "$build" "$qt" "$libzip"

stage "a whole game of the Windows build under Wine"
E2E_WINE="$portable" E2E_WINE_TEMPLATE=$template E2E_TOOL=$PWD/build/e2e_tool \
    E2E_ARTIFACTS="$artifacts" timeout 900 bash tests/e2e/play.sh

stage "help and information of the Windows build under Wine"
E2E_WINE="$portable" E2E_WINE_TEMPLATE=$template E2E_TOOL=$PWD/build/e2e_tool \
    E2E_ARTIFACTS="$artifacts" timeout 300 bash tests/windows/help.sh

stage "the installer under Wine"
timeout 900 bash tests/windows/installer.sh "$setup" "$portable"

stage "the MSI package under Wine's msiexec"
E2E_TOOL=$PWD/build/e2e_tool E2E_ARTIFACTS="$artifacts" timeout 1200 bash tests/windows/msi.sh "$msi" "$portable"

stage "passed"
