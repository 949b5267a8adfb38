#!/usr/bin/env bash
# Runs the cross-built unit and widget tests of the Windows build under Wine
# with CTest: tests/windows/unit.sh BUILD QT LIBZIP, where BUILD is the
# Windows build folder and QT and LIBZIP the cross-built libraries it uses.
source "$(dirname "$0")/wine.sh"
build=$1 qt=$2 libzip=$3

wine_prefix
wine_start_display
# Where the test programs find their libraries and Qt its plugins.
windows_path() {
    local path=$1
    echo "Z:${path//\//\\}"
}
WINEPATH="$(windows_path "$qt/bin");$(windows_path "$libzip/bin");$(windows_path /usr/x86_64-w64-mingw32/lib)"
WINEPATH+=";$(windows_path /usr/lib/gcc/x86_64-w64-mingw32/12-posix)"
export WINEPATH
export QT_PLUGIN_PATH="$(windows_path "$qt/plugins")"
ctest --test-dir "$build" --output-on-failure --timeout 300 -j2
