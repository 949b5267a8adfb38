#!/usr/bin/env bash
# Every version Debian makes of a release configures the project, and the
# programs, the manual pages and the AppStream metadata name the release:
# a revision, a binNMU (of a native and of a revised version), a
# non-maintainer upload, a stable update, a backport, a derivative's
# version and an epoch. A version with no number at its start stops the
# configuration with a message that names it.
#
# Usage: changelog-versions.sh SOURCE_DIR
set -euo pipefail
source_dir=$(realpath "${1:?usage: $0 SOURCE_DIR}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The release of the newest entry: its numbers, without epoch or revision.
head_version=$(sed -n '1s/^mapovnik (\([^)]*\)).*/\1/p' "$source_dir/debian/changelog")
release=$(sed 's/^[0-9]*://; s/-[^-]*$//; s/^\([0-9][0-9.]*[0-9]\).*/\1/' <<<"$head_version")
[[ $release =~ ^[0-9]+(\.[0-9]+)*$ ]] || { echo "FAIL: no release in \"$head_version\"" >&2; exit 1; }

# A copy of the source tree (by links) whose changelog begins with an entry
# of version $1.
tree_with_version() {
    local tree=$work/tree entry
    rm -rf "$tree"
    mkdir -p "$tree/debian"
    for entry in "$source_dir"/* "$source_dir"/.[!.]*; do
        [ -e "$entry" ] || continue
        case ${entry##*/} in debian | build | build-* | .git) continue ;; esac
        ln -s "$entry" "$tree/"
    done
    for entry in "$source_dir"/debian/*; do
        [ "${entry##*/}" = changelog ] || ln -s "$entry" "$tree/debian/"
    done
    {
        printf 'mapovnik (%s) unstable; urgency=medium\n\n  * Rebuild.\n\n' "$1"
        printf ' -- Debian Buildd <buildd@example.org>  Sun, 03 Jan 2027 10:00:00 +0000\n\n'
        cat "$source_dir/debian/changelog"
    } >"$tree/debian/changelog"
}

status=0
for version in "$release-1" "$release+b1" "$release-1+b1" "$release+nmu1" "$release+deb12u1" \
    "$release~bpo12+1" "${release}ubuntu1" "1:$release-1"; do
    tree_with_version "$version"
    if ! cmake -S "$work/tree" -B "$work/build" -G Ninja -DBUILD_TESTING=OFF >"$work/configure.log" 2>&1; then
        tail -n 20 "$work/configure.log" >&2
        echo "FAIL: version $version does not configure" >&2
        status=1
        continue
    fi
    configured=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$work/build/CMakeCache.txt")
    metainfo=$(cat "$work/build/packaging/io.github.mapovnik.Mapovnik.metainfo.xml")
    man=$(cat "$work/build/packaging/man-source/en/mapovnik.6")
    if [ "$configured" != "$release" ]; then
        echo "FAIL: version $version configures as $configured, not $release" >&2
        status=1
    elif ! grep -q "<release version=\"$release\"" <<<"$metainfo" || grep -q "<release version=\"[^\"]*[-+~:]" <<<"$metainfo"; then
        echo "FAIL: version $version: the AppStream releases are not upstream versions:" >&2
        grep '<release ' <<<"$metainfo" >&2
        status=1
    elif [ "$(grep -c "<release version=\"$release\"" <<<"$metainfo")" != 1 ]; then
        echo "FAIL: version $version: release $release is listed more than once in the AppStream metadata" >&2
        status=1
    elif ! grep -q "^\.TH .* \"Mapovník $release\" " <<<"$man"; then
        echo "FAIL: version $version: the manual page's header does not name $release" >&2
        status=1
    else
        echo "ok: $version configures as $release"
    fi
    rm -rf "$work/build"
done

tree_with_version "snapshot20270103"
if cmake -S "$work/tree" -B "$work/build" -G Ninja -DBUILD_TESTING=OFF >"$work/configure.log" 2>&1; then
    echo "FAIL: a version without a number at its start configures" >&2
    status=1
elif ! grep -q 'The version snapshot20270103 in ' "$work/configure.log"; then
    cat "$work/configure.log" >&2
    echo "FAIL: the refusal of a version without a number does not name it" >&2
    status=1
else
    echo "ok: a version without a number at its start is refused by name"
fi
exit "$status"
