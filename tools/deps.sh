#!/usr/bin/env bash
# Installs the Debian packages a task needs, only those still missing.
#   tools/deps.sh build     what building and starting the game needs
#   tools/deps.sh package   that, plus what building the Debian package needs
#   tools/deps.sh test      all of that, plus what the tests use
set -euo pipefail

build_packages=(
    cmake ninja-build g++             # the build
    qt6-base-dev                      # Qt Core, Gui, Widgets, PrintSupport, Test
    libxcb1-dev libxcb-randr0-dev     # the backdrop's X background and the monitor under the pointer on X11
    libpulse-dev                      # the sounds, played on the desktop's sound server
    libespeak-ng-dev espeak-ng-data   # captions read aloud in Czech (libespeak-ng and its Czech voice)
    libcups2-dev                      # print jobs through libcups, with the print server's answer
    libzip-dev pkgconf                # deck files (.kvarteto) are ZIP archives
    qt6-svg-dev                       # SVG rendering in the content generator and the deck editor
    qt6-image-formats-plugins         # WebP pictures in the deck editor
    fonts-liberation2                 # Arial and Courier New stand-ins
    qt6-translations-l10n             # Qt's own dialogs and errors in Czech
)
run_packages=(
    xvfb x11-utils imagemagick        # a virtual display when there is no real one
)
package_packages=(
    dpkg-dev debhelper cpio           # dpkg-buildpackage and dh; copying the source tree to build it
    librsvg2-bin fonts-dejavu-core    # the package build draws the content again (the generator's flags and letters)
    hunspell hunspell-cs              # the spelling of the Czech texts we ship (a test of the package build too)
)
test_packages=(
    clang-14 libclang-rt-14-dev       # the libFuzzer run and sanitizers
    xdotool                           # end-to-end clicks on the real program
    x11-xserver-utils                 # xmodmap: Czech letters on the virtual keyboard; xrandr: two monitors
    openbox                           # a window manager for the focus and screens tests
    xfwm4                             # XFCE's window manager, which keeps windows out of its panels' room
    weston qt6-wayland                # the game as a native Wayland client, as GNOME runs it
    pulseaudio pulseaudio-utils sox   # proving sounds are really heard
    dbus-daemon dbus-bin at-spi2-core # reading the texts of error boxes (accessibility bus)
    cups printer-driver-cups-pdf poppler-utils  # printing to a real print queue
    desktop-file-utils appstream lintian  # the checks distributions apply to the package
    autopkgtest                       # the package's own tests, as Debian's CI runs them
    debootstrap                       # a fresh Debian 12 root to install the package into
    samba smbclient smbnetfs iproute2 # a real school share (SMB on the loopback of the test's own network, mounted through FUSE) for the results
    python3-fusepy                    # a folder that stops answering, as a hung school share (FUSE)
)

case "${1:-build}" in
    build) wanted=("${build_packages[@]}" "${run_packages[@]}") ;;
    package) wanted=("${build_packages[@]}" "${package_packages[@]}") ;;
    test) wanted=("${build_packages[@]}" "${run_packages[@]}" "${package_packages[@]}" "${test_packages[@]}") ;;
    *) echo "usage: $0 build|package|test" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
