#!/usr/bin/env bash
# Builds the Debian package of Mapovník (build-deb/mapovnik_VERSION_ARCH.deb)
# with Debian's compiler and linker flags for packages, hardening included,
# and prints its path. Install it with
#   sudo apt install ./build-deb/mapovnik_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh package

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)

cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build build-deb -j2
rm -f build-deb/mapovnik_*.deb
(cd build-deb && cpack -G DEB >/dev/null)
deb=$(ls build-deb/mapovnik_*.deb)
echo "The package: $PWD/$deb"
