#!/usr/bin/env bash
# Builds Mapovník for 64-bit Windows on Debian 12, with Debian's MinGW-w64
# and Qt cross-built from Debian's own source package.
#
#   tools/windows.sh          the cross Qt and libzip (once, then from the
#                             cache), the game, the checker and the editor,
#                             then in build-win/: mapovnik-VERSION-windows.zip
#                             (a portable folder), mapovnik-VERSION-setup.exe
#                             (the installer for a user or for all users) and
#                             mapovnik-VERSION.msi (the package for all users
#                             that deployment tools install) and
#                             mapovnik-VERSION-policy.zip (the group policy
#                             templates, packaging/windows/policy)
#   tools/windows.sh test     that, then the same again in a second folder,
#                             which must give the same bytes, then the tests
#                             under Wine (tools/windows-test.sh)
#   tools/windows.sh deps     only the Debian packages the Windows build needs
#
# MAPOVNIK_WIN_OUT names the output folder (default build-win).
#
# The cross Qt and libzip are kept in $MAPOVNIK_WIN_CACHE (default
# /var/cache/mapovnik-win, or ~/.cache/mapovnik-win for a user other than
# root), in a folder named after everything that makes
# them: the source package's version, the compiler's version and this
# script's configure flags. A cold build of Qt takes 20 to 50 minutes on two
# cores; from the cache it takes a second.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD

lane=${1:-build}
case $lane in
    build | test | deps) ;;
    *) echo "usage: $0 [test|deps]" >&2; exit 2 ;;
esac

jobs=2
# The cache: /var/cache/mapovnik-win for root, the user's own cache folder
# for anybody else; the tests under Wine keep their prefix there too.
cache_default=/var/cache/mapovnik-win
[ "$(id -u)" = 0 ] || cache_default=${XDG_CACHE_HOME:-$HOME/.cache}/mapovnik-win
export MAPOVNIK_WIN_CACHE=${MAPOVNIK_WIN_CACHE:-$cache_default}
cache=$MAPOVNIK_WIN_CACHE
started=$SECONDS
stage() {
    echo "== windows: $* ($((SECONDS - started)) s so far)"
}

win_packages=(
    g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev  # the cross compiler and the Windows headers
    libz-mingw-w64-dev                               # zlib for libzip
    autoconf automake libtool pkg-config             # libespeak-ng's own build
    espeak-ng-data                                   # the Czech voice's data, shipped beside the program
    dpkg-dev xz-utils                                # apt-get source unpacks Debian's sources
    nsis                                             # the installer
    wixl msitools python3                            # the MSI package (wixl; msibuild and msi-stamp.py finish it)
    zip                                              # the portable folder
    cmake ninja-build qt6-base-dev qt6-base-dev-tools  # Qt's own build tools (moc, rcc, uic) run on this machine
    qt6-translations-l10n                            # Qt's Czech texts, shipped as they are
)
test_packages=(
    wine wine64 fonts-wine                           # running the Windows build
    xvfb xdotool openbox imagemagick x11-utils       # a virtual display, clicks and screenshots
    pulseaudio pulseaudio-utils sox                  # hearing the sounds
)
wanted=("${win_packages[@]}")
[ "$lane" = test ] && wanted+=("${test_packages[@]}")
missing=()
for package in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if ((${#missing[@]})); then
    stage "installing ${missing[*]}"
    sudo=
    [ "$(id -u)" = 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
[ "$lane" = deps ] && exit 0

mkdir -p "$cache"
toolchain=$top/packaging/windows/mingw-w64-x86_64.cmake

# Debian's source packages, through a private apt configuration: the
# machine's own sources need no deb-src line for it.
apt_dir=$cache/apt
apt_src() {
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial"
    if [ ! -f "$apt_dir/sources.list" ] || [ -z "$(ls "$apt_dir/lists" | grep -v partial || true)" ]; then
        cat > "$apt_dir/sources.list" <<EOF
deb-src http://deb.debian.org/debian bookworm main
deb-src http://deb.debian.org/debian-security bookworm-security main
deb-src http://deb.debian.org/debian bookworm-updates main
EOF
        apt-get -qq -o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null \
            -o Dir::State::Lists="$apt_dir/lists" update
    fi
    local command=$1
    shift
    "$command" -o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null \
        -o Dir::State::Lists="$apt_dir/lists" "$@"
}
source_version() {
    apt_src apt-cache -qq showsrc "$1" 2>/dev/null | awk '/^Version:/ { print $2 }' | sort -V | tail -1
}
# Unpacks source package $1 into a fresh folder $2; prints the source tree.
fetch_source() {
    local package=$1 into=$2
    rm -rf "$into" && mkdir -p "$into"
    (cd "$into" && apt_src apt-get -qq source --download-only "$package" >/dev/null)
    (cd "$into" && dpkg-source --no-check --skip-patches -x ./*.dsc tree >/dev/null)
    echo "$into/tree"
}

compiler_version=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)

# --- the cross Qt ---------------------------------------------------------
qt_flags=(
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DQT_QMAKE_TARGET_MKSPEC=win32-g++
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_pkg_config=OFF
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_xml=OFF
    -DFEATURE_concurrent=OFF -DFEATURE_testlib=ON
    -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF
    -DFEATURE_icu=OFF -DFEATURE_zstd=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_jpeg=OFF -DFEATURE_system_png=OFF
    -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_textmarkdownreader=OFF -DFEATURE_system_doubleconversion=OFF
    -DFEATURE_printsupport=ON -DFEATURE_widgets=ON -DFEATURE_gui=ON
)
qt_version=$(source_version qt6-base)
[ -n "$qt_version" ] || { echo "Debian's source of qt6-base cannot be found" >&2; exit 1; }
qt_key=$( { echo "$qt_version $compiler_version ${qt_flags[*]}"; cat "$toolchain" packaging/windows/wintab.h; } \
    | sha256sum | cut -c1-16)
qt=$cache/qt-$qt_key
if [ ! -f "$qt/.complete" ]; then
    stage "building Qt $qt_version for Windows into $qt (once; 20 to 50 minutes)"
    work=$cache/work-qt
    tree=$(fetch_source qt6-base "$work")
    # Debian's security fixes; its other patches are for Linux only.
    for patch in $(grep -E '^cve-' "$tree/debian/patches/series" || true); do
        patch -d "$tree" -p1 -s < "$tree/debian/patches/$patch"
    done
    wintab=$tree/src/3rdparty/wintab
    mkdir -p "$wintab"
    (cd "$work" && apt-get -qq download libwine-dev)
    dpkg-deb -x "$work"/libwine-dev_*.deb "$work/wine"
    cp "$work/wine/usr/include/wine/wine/windows/wintab.h" "$wintab/wine-wintab.h"
    cp "$work/wine/usr/include/wine/wine/windows/pktdef.h" "$wintab/pktdef.h"
    cp packaging/windows/wintab.h "$wintab/wintab.h"
    rm -rf "$qt.partial"
    cmake -S "$tree" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_INSTALL_PREFIX="$qt.partial" "${qt_flags[@]}" > "$work/configure.log"
    nice ninja -C "$work/build" -j"$jobs" > "$work/build.log" || { tail -40 "$work/build.log"; exit 1; }
    cmake --install "$work/build" > /dev/null
    # Qt's toolchain file chain-loads ours by its absolute path: keep a copy beside Qt.
    cp "$toolchain" "$qt.partial/lib/cmake/mingw-w64-x86_64.cmake"
    sed -i "s|$toolchain|$qt/lib/cmake/mingw-w64-x86_64.cmake|g" "$qt.partial/lib/cmake/Qt6/qt.toolchain.cmake"
    grep -rl "$qt.partial" "$qt.partial/lib/cmake" | xargs -r sed -i "s|$qt.partial|$qt|g"
    touch "$qt.partial/.complete"
    rm -rf "$qt" && mv "$qt.partial" "$qt"
    rm -rf "$work"
fi
stage "Qt for Windows: $qt"

# --- libzip ---------------------------------------------------------------
# Deflate only, with Windows' own crypto for nothing but what libzip needs
# of it: deck files are plain ZIP archives, and encrypted ones are refused.
zip_flags=(
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
    -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
    -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF
    -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF
    -DENABLE_WINDOWS_CRYPTO=ON
)
zip_version=$(source_version libzip)
[ -n "$zip_version" ] || { echo "Debian's source of libzip cannot be found" >&2; exit 1; }
zip_key=$( { echo "$zip_version $compiler_version ${zip_flags[*]}"; cat "$toolchain"; } | sha256sum | cut -c1-16)
libzip=$cache/libzip-$zip_key
if [ ! -f "$libzip/.complete" ]; then
    stage "building libzip $zip_version for Windows into $libzip"
    work=$cache/work-libzip
    tree=$(fetch_source libzip "$work")
    rm -rf "$libzip.partial"
    cmake -S "$tree" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_INSTALL_PREFIX="$libzip.partial" "${zip_flags[@]}" > "$work/configure.log"
    nice ninja -C "$work/build" -j"$jobs" > "$work/build.log" || { tail -40 "$work/build.log"; exit 1; }
    cmake --install "$work/build" > /dev/null
    grep -rl "$libzip.partial" "$libzip.partial" 2>/dev/null | xargs -r sed -i "s|$libzip.partial|$libzip|g"
    touch "$libzip.partial/.complete"
    rm -rf "$libzip" && mv "$libzip.partial" "$libzip"
    rm -rf "$work"
fi
stage "libzip for Windows: $libzip"

# --- libespeak-ng ---------------------------------------------------------
# The speech library alone, static, with none of its sound output or extra
# synthesisers: the program hands its samples to Windows itself.
espeak_flags=(
    --host=x86_64-w64-mingw32
    --without-pcaudiolib --without-sonic --without-speechplayer --without-mbrola
)
espeak_version=$(source_version espeak-ng)
[ -n "$espeak_version" ] || { echo "Debian's source of espeak-ng cannot be found" >&2; exit 1; }
espeak_key=$( { echo "$espeak_version $compiler_version ${espeak_flags[*]}"; } | sha256sum | cut -c1-16)
espeak=$cache/espeak-ng-$espeak_key
if [ ! -f "$espeak/.complete" ]; then
    stage "building libespeak-ng $espeak_version for Windows into $espeak"
    work=$cache/work-espeak-ng
    tree=$(fetch_source espeak-ng "$work")
    (cd "$tree" && ./autogen.sh > "$work/autogen.log" 2>&1 &&
        CC=x86_64-w64-mingw32-gcc-posix ./configure "${espeak_flags[@]}" > "$work/configure.log" 2>&1 &&
        nice make -j"$jobs" src/libespeak-ng.la > "$work/build.log" 2>&1) ||
        { tail -40 "$work"/*.log; exit 1; }
    rm -rf "$espeak.partial"
    mkdir -p "$espeak.partial/lib" "$espeak.partial/include"
    cp "$tree/src/.libs/libespeak-ng.a" "$espeak.partial/lib/"
    cp -r "$tree/src/include/espeak-ng" "$espeak.partial/include/"
    cp "$tree/COPYING" "$espeak.partial/COPYING"
    touch "$espeak.partial/.complete"
    rm -rf "$espeak" && mv "$espeak.partial" "$espeak"
    rm -rf "$work"
fi
stage "libespeak-ng for Windows: $espeak"

# --- the programs ---------------------------------------------------------
version=$(cmake -DCHANGELOG=debian/changelog -P cmake/ChangelogVersion.cmake)
# Windows wants four numbers: 1.2 is 1.2.0.0.
file_version=$version
while [ "$(tr -cd . <<<"$file_version" | wc -c)" -lt 3 ]; do file_version+=.0; done
out=${MAPOVNIK_WIN_OUT:-$top/build-win}
mkdir -p "$out"
# The same bytes from the same sources: every date that goes into a file
# (Qt's resources, the PE headers strip writes, the zip's members) is that
# of the newest changelog entry.
epoch=$(dpkg-parsechangelog -STimestamp)
export SOURCE_DATE_EPOCH=$epoch QT_RCC_SOURCE_DATE_OVERRIDE=$epoch

# The shipped deck file is packed by the editor of a build for this machine.
stage "the deck editor for this machine (it packs the shipped deck)"
if [ "$lane" = test ]; then tools/deps.sh test >/dev/null; else tools/deps.sh build >/dev/null; fi
host_targets=(mapovnik-editor)
host_testing=()
# The end-to-end driver of the tests reads the Windows build's screens too.
[ "$lane" = test ] && host_targets+=(e2e_tool) && host_testing=(-DBUILD_TESTING=ON)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMAPOVNIK_WERROR=ON "${host_testing[@]}" > /dev/null
cmake --build build -j"$jobs" --target "${host_targets[@]}"

# The programs' icons, from the pictures the content generator made.
icons=$out/icons
mkdir -p "$icons"
for icon in mapovnik mapovnik-editor application-x-mapovnik-deck; do
    pngs=()
    for size in 16 24 32 48 64 128 256; do
        [ -f "packaging/icons/$icon-$size.png" ] && pngs+=("packaging/icons/$icon-$size.png")
    done
    convert "${pngs[@]}" "$icons/$icon.ico"
done

stage "building the programs for Windows"
tests_flag=OFF
[ "$lane" = test ] && tests_flag=ON
"$qt/bin/qt-cmake" -S . -B "$out/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -Dlibzip_DIR="$libzip/lib/cmake/libzip" -DMAPOVNIK_ESPEAK_NG_PREFIX="$espeak" \
    -DMAPOVNIK_WERROR=ON -DBUILD_TESTING=$tests_flag \
    -DMAPOVNIK_HOST_EDITOR="$top/build/mapovnik-editor" -DMAPOVNIK_WINDOWS_ICONS="$icons" \
    -DCMAKE_CROSSCOMPILING_EMULATOR=wine > "$out/configure.log" ||
    { cat "$out/configure.log"; exit 1; }
nice cmake --build "$out/build" -j"$jobs"

# --- the portable folder and the zip --------------------------------------
stage "laying out the portable folder"
name=Mapovnik-$version
portable=$out/$name
rm -rf "$portable" && mkdir -p "$portable"
built=$out/build
cp "$built"/mapovnik.exe "$built"/mapovnik-editor.exe "$built"/mapovnik-editor.com "$built"/mapovnik-check.exe \
    "$built"/mapovnik-vysledky.exe "$portable"/
cp -r "$built"/img "$built"/obj "$built"/snd "$built"/help "$built"/decks "$built"/zemepis.kvarteto "$portable"/
cp -r "$built"/espeak-ng-data "$portable"/
mkdir -p "$portable/platforms" "$portable/imageformats" "$portable/styles" "$portable/translations"
# The offscreen platform: the checker and the editor's --import and --pack
# draw and measure without a window on it.
cp "$qt/plugins/platforms/qwindows.dll" "$qt/plugins/platforms/qoffscreen.dll" "$portable/platforms/"
cp "$qt/plugins/imageformats/qjpeg.dll" "$qt/plugins/imageformats/qgif.dll" "$qt/plugins/imageformats/qico.dll" \
    "$portable/imageformats/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$portable/styles/"
cp /usr/share/qt6/translations/qtbase_cs.qm "$portable/translations/"
cp COPYING "$portable/COPYING.txt"
cp CREDITS.md "$portable/CREDITS.txt"
cp "$icons/application-x-mapovnik-deck.ico" "$portable/mapovnik-deck.ico"
cp "$icons/mapovnik.ico" "$portable/mapovnik.ico"
printf '[Paths]\r\nPrefix = .\r\nPlugins = .\r\nTranslations = translations\r\n' > "$portable/qt.conf"

# Every library the programs and plugins load, found where the cross Qt,
# libzip and MinGW keep them; the system's own (KERNEL32.dll…) stay out.
dll_dirs=("$qt/bin" "$libzip/bin" /usr/x86_64-w64-mingw32/lib /usr/lib/gcc/x86_64-w64-mingw32/12-posix)
declare -A deployed=()
deploy_imports() {
    local file=$1 dll dir found
    while read -r dll; do
        [ -n "${deployed[${dll,,}]:-}" ] && continue
        found=
        for dir in "${dll_dirs[@]}"; do
            [ -f "$dir/$dll" ] && { found=$dir/$dll; break; }
        done
        [ -n "$found" ] || continue
        deployed[${dll,,}]=1
        cp "$found" "$portable/"
        deploy_imports "$found"
    done < <(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')
}
while read -r file; do
    deploy_imports "$file"
done < <(find "$portable" -name '*.exe' -o -name '*.dll' | sort)
find "$portable" \( -iname '*.dll' -o -iname '*.exe' \) -exec x86_64-w64-mingw32-strip --strip-unneeded {} +

# Every file dated by the newest changelog entry, the members in a fixed
# order, no extra attributes.
find "$portable" -exec touch -h -d "@$epoch" {} +
zipfile=$out/mapovnik-$version-windows.zip
rm -f "$zipfile"
(cd "$out" && find "$name" -print | LC_ALL=C sort | TZ=UTC zip -q -X -9 -@ "$zipfile")
stage "made $zipfile ($(du -h "$zipfile" | cut -f1))"

# The one list of files both installers are made from.
files=$out/files.txt
(cd "$portable" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) > "$files"
# The UpgradeCode of the MSI package, which the installer looks for.
msi_upgrade_code=$(cat packaging/windows/msi-upgrade-code.txt)

# --- the installer ----------------------------------------------------------
launcher=$out/mapovnik-uninstall.exe
cp "$built/mapovnik-uninstall.exe" "$launcher"
x86_64-w64-mingw32-strip --strip-unneeded "$launcher"
setup=$out/mapovnik-$version-setup.exe
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DFILEVERSION="$file_version" -DSOURCE="$portable" \
    -DFILELIST="$files" -DLAUNCHER="$launcher" -DMSI_UPGRADE_CODE="$msi_upgrade_code" -DOUTFILE="$setup" \
    "$top/packaging/windows/mapovnik.nsi"
stage "made $setup ($(du -h "$setup" | cut -f1))"

# --- the group policy templates --------------------------------------------------
policy_zip=$out/mapovnik-$version-policy.zip
rm -f "$policy_zip"
rm -rf "$out/policy" && cp -r packaging/windows/policy "$out/policy"
(cd "$out/policy" && find . -exec touch -d "@$epoch" {} + &&
    find . -type f | sed 's|^\./||' | LC_ALL=C sort | TZ=UTC zip -q -X -9 -@ "$policy_zip")
stage "made $policy_zip"

# --- the MSI package ----------------------------------------------------------
msi=$out/mapovnik-$version.msi
packaging/windows/make-msi.sh "$portable" "$files" "$version" "$epoch" "$msi"
stage "made $msi ($(du -h "$msi" | cut -f1))"

if [ "$lane" = test ]; then
    # Built again from scratch in a folder of its own: the same bytes.
    again=$top/build-win-again
    rm -rf "$again"
    stage "building again in $again, to compare"
    MAPOVNIK_WIN_OUT=$again "$top/tools/windows.sh" build
    for artefact in "$(basename "$zipfile")" "$(basename "$setup")" "$(basename "$msi")" \
        "$(basename "$policy_zip")"; do
        cmp "$out/$artefact" "$again/$artefact" ||
            { echo "FAIL: two builds of one source give two different $artefact" >&2; exit 1; }
    done
    rm -rf "$again"
    stage "two builds gave the same zip, installer and MSI package"
    tools/windows-test.sh "$built" "$portable" "$setup" "$qt" "$libzip" "$msi"
fi
