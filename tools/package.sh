#!/usr/bin/env bash
# Builds the Debian packages from the source package in debian/:
#   mapovnik        the programs (any architecture)
#   mapovnik-data   the content (Architecture: all)
#   mapovnik-dbgsym the programs' debug symbols
# with dpkg-buildpackage on a clean copy of the source tree, and prints the
# path of the .changes file; the packages lie beside it in build-deb/, with
# the source package: the upstream tarball made from the tree (all of it but
# debian/), the debian/ tarball and the .dsc.
#
#   tools/package.sh                       build once (tests of the
#                                          window-free libraries included)
#   tools/package.sh --check-reproducible  build again in another folder,
#                                          later, as another user and with
#                                          another time zone, without tests,
#                                          and fail unless every .deb is
#                                          byte for byte the same
# DEB_BUILD_OPTIONS is passed on (nocheck skips the tests).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
tools/deps.sh package

check_reproducible=
case ${1:-} in
    "") ;;
    --check-reproducible) check_reproducible=1 ;;
    *) echo "usage: $0 [--check-reproducible]" >&2; exit 2 ;;
esac

version=$(dpkg-parsechangelog -l debian/changelog -S Version)
# The upstream version: without the epoch and the Debian revision.
upstream_of() { sed 's/^[0-9]*://; s/-[^-]*$//'; }
upstream=$(upstream_of <<<"$version")
# The upstream tarball's files carry the date of the oldest changelog entry
# of this upstream version, so that every packaging of a release (1.2-1,
# 1.2-2) has the same tarball.
upstream_date=$(dpkg-parsechangelog -l debian/changelog --all --format rfc822 |
    awk '/^Version:/ { v = $2; sub(/^[0-9]*:/, "", v); sub(/-[^-]*$/, "", v) }
         /^Timestamp:/ && v == up { t = $2 } END { print t }' up="$upstream")
[ -n "$upstream_date" ] || { echo "no date for version $upstream in debian/changelog" >&2; exit 1; }

# The files of the source tree, NUL-separated: in a Git work tree those Git
# tracks or would (nothing it ignores), elsewhere (an unpacked source
# package) all but build folders and node_modules.
source_files() {
    if git -C "$repo" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git -C "$repo" ls-files -z --cached --others --exclude-standard |
            while IFS= read -r -d '' file; do [ -e "$repo/$file" ] && printf '%s\0' "$file"; done
    else
        (cd "$repo" && find . \( -name node_modules -o -name .git -o -path ./debian/build -o -path './build' \
            -o -path './build-*' -o -path ./.pc \) -prune -o \( -type f -o -type l \) -printf '%P\0')
    fi
}

# Copies the files of the source tree (tracked or new, nothing ignored) into
# $1/mapovnik-$upstream, makes the upstream tarball of all but debian/ beside
# it, the same bytes wherever and whenever it is made, and builds there, as
# user $2 when given.
build_in() {
    local dir=$1 user=${2:-} tree
    tree=$dir/mapovnik-$upstream
    rm -rf "$dir"
    mkdir -p "$tree"
    source_files | (cd "$repo" && cpio --null --quiet -pdm "$tree")
    (cd "$dir" && tar --sort=name --format=posix \
        --pax-option=exthdr.name=%d/PaxHeaders/%f,delete=atime,delete=ctime \
        --mtime="@$upstream_date" --owner=0 --group=0 --numeric-owner \
        --mode=u+rw,go-w,a+rX --exclude="mapovnik-$upstream/debian" \
        -cf - "mapovnik-$upstream" | xz -6 -T1 >"mapovnik_$upstream.orig.tar.xz")
    if [ -n "$user" ]; then
        chown -R "$user" "$dir"
        (cd "$tree" && runuser -u "$user" -- env HOME="$dir" TZ=Pacific/Kiritimati \
            DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-} nocheck" dpkg-buildpackage -us -uc >"$dir/build.log" 2>&1) ||
            { tail -n 40 "$dir/build.log" >&2; echo "the package does not build as $user" >&2; exit 1; }
    else
        (cd "$tree" && dpkg-buildpackage -us -uc >"$dir/build.log" 2>&1) ||
            { tail -n 40 "$dir/build.log" >&2; echo "the package does not build (log: $dir/build.log)" >&2; exit 1; }
    fi
}

if [ -z "$check_reproducible" ]; then
    build_in "$repo/build-deb"
    changes=$(ls "$repo"/build-deb/mapovnik_"$version"_*.changes)
    echo "The packages: $changes"
    exit 0
fi

[ "$(id -u)" -eq 0 ] || { echo "the second build runs as another user: run as root" >&2; exit 1; }
ls "$repo"/build-deb/mapovnik_"$version"_*.changes >/dev/null 2>&1 || build_in "$repo/build-deb"
second=/var/tmp/mapovnik-reproducible
build_in "$second" nobody
status=0
for deb in "$repo"/build-deb/*.deb "$repo"/build-deb/*.orig.tar.xz; do
    other=$second/$(basename "$deb")
    if [ ! -f "$other" ]; then
        echo "not reproducible: the second build made no $(basename "$deb")" >&2
        status=1
    elif ! cmp -s "$deb" "$other"; then
        echo "not reproducible: $(basename "$deb") differs between $repo/build-deb and $second" \
            "(diffoscope shows how)" >&2
        status=1
    else
        echo "reproducible: $(basename "$deb") ($(sha256sum <"$deb" | cut -c1-16)…)"
    fi
done
((status == 0)) && rm -rf "$second"
exit "$status"
