#!/usr/bin/env bash
# Checks the Debian packages the way a distribution and a school's technician
# meet them:
#  1. desktop-file-validate, appstreamcli validate and lintian --pedantic on
#     the .changes (the packages' own overrides apply, each with its reason;
#     any other tag fails),
#  2. installs mapovnik and mapovnik-data into a fresh minimal Debian 12
#     root, where apt-get resolves their dependencies from the archive, and
#     starts the installed game there as an ordinary user, from another
#     working folder, with its menu entry's Exec line on a deck file (made
#     by the installed editor) that lies on a read-only noexec file system
#     under a name with spaces and Czech letters, on a virtual display: the
#     deck's own logo and four teasers, one quartet answered, the exit
#     question ends it; xdg-mime knows the deck file's type; the content
#     checker finds the installed content from another folder,
#  3. removes and purges both and checks that no file of them is left,
#  4. builds the source package in another fresh root that has only its
#     Build-Depends: the build draws data/ again, byte for byte, and runs
#     the tests that need no display,
#  5. runs autopkgtest (debian/tests) in a fresh root,
#  6. installs the previous version's package (built from the commit that
#     brought the second entry of debian/changelog, kept in the cache) and
#     upgrades it to these packages; the content checker finds the upgraded
#     content, and purging leaves nothing (in a Git work tree only: an
#     unpacked source package has no history to build it from, and the
#     test says it skips this).
#
# Usage: tools/package-test.sh PACKAGES.changes
#   E2E_TOOL   the e2e_tool helper of a build (default build/e2e_tool)
#
# Needs root (debootstrap, chroot, mounts). The fresh root is made once with
# debootstrap from the archive apt already uses and kept as a tarball in
# /var/cache/mapovnik-test (MAPOVNIK_ROOT_CACHE); delete it to make a new one.
# When the root cannot be made, the test says so and fails.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)

changes=${1:?usage: $0 PACKAGES.changes}
changes=$(realpath "$changes")
[ -f "$changes" ] || { echo "FAIL: no $changes" >&2; exit 1; }
if [ "$(id -u)" -ne 0 ]; then
    exec sudo --preserve-env=E2E_TOOL,MAPOVNIK_ROOT_CACHE "$0" "$changes"
fi
# The binary packages the .changes lists, beside it.
debs=()
while read -r name; do
    debs+=("$(dirname "$changes")/$name")
done < <(awk '/^Files:/ { files = 1; next } /^[^ ]/ { files = 0 } files && $NF ~ /\.deb$/ { print $NF }' "$changes")
game_deb= data_deb=
for deb in "${debs[@]}"; do
    case $(basename "$deb") in
        mapovnik_*.deb) game_deb=$deb ;;
        mapovnik-data_*.deb) data_deb=$deb ;;
    esac
done
[ -f "$game_deb" ] && [ -f "$data_deb" ] || { echo "FAIL: $changes lists no mapovnik and mapovnik-data packages" >&2; exit 1; }

export E2E_TOOL=${E2E_TOOL:-$repo/build/e2e_tool}
[ -x "$E2E_TOOL" ] || { echo "FAIL: no e2e_tool at $E2E_TOOL (build the tests first)" >&2; exit 1; }
# The game is started inside the fresh root, not from here.
export MAPOVNIK=/usr/games/mapovnik
source "$repo/tests/e2e/lib.sh"
for needed in desktop-file-validate appstreamcli lintian debootstrap dpkg-deb; do
    command -v "$needed" >/dev/null || fail "$needed is not installed (tools/deps.sh test)"
done

cache_dir=${MAPOVNIK_ROOT_CACHE:-/var/cache/mapovnik-test}
cache=$cache_dir/bookworm-minbase.tar.gz
app_id=io.github.mapovnik.Mapovnik
ROOT=
GAME_PID=

# --- cleanup: the game, the mounts, the root, then the e2e cleanup ------------

processes_in_root() {
    local p
    for p in /proc/[0-9]*; do
        [ "$(readlink "$p/root" 2>/dev/null)" = "$ROOT" ] && echo "${p#/proc/}"
    done
    return 0
}

mounted_under_root() {
    awk -v root="$ROOT" '$2 == root || index($2, root "/") == 1 {print $2}' /proc/mounts
}

package_cleanup() {
    local status=$?
    # Everything below runs whatever fails, down to the e2e cleanup.
    set +e
    # The screen as the failure left it, before the game is stopped (the
    # common cleanup's screenshot comes after, on a screen without it).
    if ((status != 0)) && [ -n "$GAME_PID" ] && [ -n "${DISPLAY:-}" ]; then
        timeout 10 import -window root "$E2E_ARTIFACTS/e2e-$TEST_NAME-game.png" 2>/dev/null &&
            echo "screen with the game at the failure: $E2E_ARTIFACTS/e2e-$TEST_NAME-game.png" >&2
    fi
    if [ -n "$GAME_PID" ]; then
        kill -- "-$GAME_PID" 2>/dev/null || true
        wait "$GAME_PID" 2>/dev/null || true
    fi
    release_root || status=1
    (exit "$status")
    cleanup
}

# Ends what runs in the root, unmounts and removes it; fails when something
# stays mounted there (the root is then left in place).
release_root() {
    [ -n "$ROOT" ] || return 0
    # Whatever still runs inside the root was started by this test.
    local pid
    for pid in $(processes_in_root); do kill -KILL "$pid" 2>/dev/null || true; done
    local mount
    for mount in $(mounted_under_root | sort -r); do
        umount "$mount" 2>/dev/null || umount -l "$mount" || true
    done
    if [ -n "$(mounted_under_root)" ]; then
        echo "still mounted under $ROOT, left in place" >&2
        return 1
    fi
    rm -rf --one-file-system "$ROOT"
    ROOT=
}
trap package_cleanup EXIT

# --- 1. the distribution's checks ----------------------------------------------

log "packages: $(basename "$game_deb") $(basename "$data_deb")"
contents="$E2E_TMP/contents"
dpkg-deb -x "$game_deb" "$contents"
dpkg-deb -x "$data_deb" "$contents"

log "desktop-file-validate"
for desktop in "$contents"/usr/share/applications/*.desktop; do
    out=$(desktop-file-validate "$desktop" 2>&1) || { echo "$out"; fail "desktop-file-validate: $(basename "$desktop")"; }
    [ -z "$out" ] || echo "$out"
    [ -z "$out" ] || fail "desktop-file-validate has something to say about $(basename "$desktop")"
done

log "appstreamcli validate"
metainfo="$contents/usr/share/metainfo/$app_id.metainfo.xml"
[ -f "$metainfo" ] || fail "no AppStream metainfo in the package"
out=$(appstreamcli validate --no-net --pedantic --explain "$metainfo" 2>&1) || { echo "$out"; fail "appstreamcli validate"; }
echo "$out"
# Pedantic notes only: the id's capitals (cid-contains-uppercase-letter) are
# the reverse-DNS form of the project's name.
! grep -E '^[EWI]: ' <<<"$out" || fail "appstreamcli reports errors, warnings or infos"
# Every screenshot is one the project made (packaging/make-screenshots.sh).
while read -r url; do
    [ -f "$repo/packaging/screenshots/$(basename "$url")" ] || fail "screenshot $url is not in packaging/screenshots"
done < <(sed -n 's:.*<image>\(.*\)</image>.*:\1:p' "$metainfo")

log "lintian --pedantic"
# Overridden tags are shown with O:, each override in the packages says why;
# any other tag, experimental ones included, fails.
lintian --pedantic --display-info --display-experimental --show-overrides "$changes" || true
lintian --pedantic --display-info --display-experimental --fail-on error,warning,info,pedantic \
    "$changes" >"$E2E_TMP/lintian.log" 2>&1 || { cat "$E2E_TMP/lintian.log" >&2; fail "lintian finds errors"; }
! grep -E '^[EWIPX]: ' "$E2E_TMP/lintian.log" || fail "lintian shows tags the packages do not override"

# --- 2. a fresh Debian 12 root ---------------------------------------------------

# The archive apt already uses: "URI SUITE" for each Debian 12 suite of
# /etc/apt/sources.list and /etc/apt/sources.list.d (one-line and deb822).
archive_suites() {
    {
        cat /etc/apt/sources.list 2>/dev/null | awk '$1 == "deb" && $2 !~ /^\[/ {print $2, $3}'
        local f
        for f in /etc/apt/sources.list.d/*.list; do
            [ -f "$f" ] && awk '$1 == "deb" && $2 !~ /^\[/ {print $2, $3}' "$f"
        done
        for f in /etc/apt/sources.list.d/*.sources; do
            [ -f "$f" ] || continue
            awk 'function flush() { if (deb) for (i = 1; i <= nu; i++) for (j = 1; j <= ns; j++) print u[i], s[j]; deb = 0; nu = ns = 0 }
                 /^[ \t]*$/ { flush(); next }
                 /^Types:/ { deb = ($0 ~ /[ \t]deb([ \t]|$)/) }
                 /^URIs:/ { nu = split(substr($0, 6), u, " ") }
                 /^Suites:/ { ns = split(substr($0, 8), s, " ") }
                 /^Enabled:[ \t]*no/ { deb = 0 }
                 END { flush() }' "$f"
        done
    } | awk '$2 ~ /^bookworm(-updates|-security)?$/' | sort -u
}

make_root_cache() {
    local suites mirror tmp
    suites=$(archive_suites)
    mirror=$(awk '$2 == "bookworm" {print $1; exit}' <<<"$suites")
    [ -n "$mirror" ] || fail "cannot make a fresh Debian 12 root: no bookworm archive in /etc/apt/sources.list*"
    log "making a fresh Debian 12 root with debootstrap from $mirror (kept in $cache)"
    mkdir -p "$cache_dir"
    tmp=$(mktemp -d /var/tmp/mapovnik-debootstrap.XXXXXX)
    if ! debootstrap --variant=minbase bookworm "$tmp" "$mirror" >"$E2E_TMP/debootstrap.log" 2>&1; then
        tail -n 20 "$E2E_TMP/debootstrap.log" >&2
        rm -rf --one-file-system "$tmp"
        fail "cannot make a fresh Debian 12 root: debootstrap failed (log above)"
    fi
    # The same suites as the host (updates and security too), no more.
    awk '{print "deb", $1, $2, "main"}' <<<"$suites" >"$tmp/etc/apt/sources.list"
    chmod 755 "$tmp"
    tar -C "$tmp" --numeric-owner -czf "$cache.part" . && mv "$cache.part" "$cache"
    rm -rf --one-file-system "$tmp"
}

[ -s "$cache" ] || make_root_cache

# A fresh root from the cache in $ROOT (the one before is removed), with
# /proc, /dev, the kept downloads and the host's name service.
fresh_root() {
    release_root || fail "cannot remove the root before"
    ROOT=$(mktemp -d /var/tmp/mapovnik-root.XXXXXX)
    # Owners by number: the root's users (_apt) are not the host's.
    tar -C "$ROOT" --numeric-owner -xzf "$cache" || fail "cannot unpack the cached root $cache (delete it to make a new one)"
    # The root's "/" as in any system (mktemp made it private).
    chmod 755 "$ROOT"
    mount -t proc proc "$ROOT/proc"
    mount --bind /dev "$ROOT/dev"
    # Downloaded packages are kept between runs too.
    mkdir -p "$cache_dir/archives/partial"
    mount --bind "$cache_dir/archives" "$ROOT/var/cache/apt/archives"
    cp /etc/resolv.conf "$ROOT/etc/resolv.conf"
    in_root chown _apt:root /var/cache/apt/archives/partial
    in_root apt-get update -qq || fail "apt-get update in the fresh root failed"
}

in_root() {
    chroot "$ROOT" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8 "$@"
}

fresh_root
log "installing into the fresh root (dependencies from the archive, no recommended packages)"
cp "$game_deb" "$data_deb" "$ROOT/tmp/"
install_new() {
    in_root apt-get install -y -qq --no-install-recommends "/tmp/$(basename "$game_deb")" \
        "/tmp/$(basename "$data_deb")" >"$E2E_TMP/apt.log" 2>&1 ||
        { tail -n 30 "$E2E_TMP/apt.log" >&2; fail "the packages do not install into a Debian 12 root ($1)"; }
    local package
    for package in mapovnik mapovnik-data; do
        in_root dpkg-query -W -f='${Status} ${Version}\n' "$package" | grep -qx "install ok installed $NEW_VERSION" ||
            fail "$package $NEW_VERSION is not installed ($1)"
    done
}
NEW_VERSION=$(dpkg-deb -f "$game_deb" Version)
install_new "fresh root"
{ in_root dpkg -L mapovnik; in_root dpkg -L mapovnik-data; } >"$E2E_TMP/files"
echo "-- installed files:"
cat "$E2E_TMP/files"

# A pupil's account in the root, with a runtime folder and ~/Dokumenty.
add_pupil() {
    in_root useradd --create-home --shell /bin/bash pupil
    in_root install -d -o pupil -g pupil -m 700 /tmp/runtime-pupil
    in_root install -d -o pupil -g pupil /home/pupil/Dokumenty
}

log "the content checker through its link on the PATH, from another folder"
add_pupil
check_out=$(XDG_RUNTIME_DIR=/tmp/runtime-pupil chroot "$ROOT" su --login pupil \
    --whitelist-environment=XDG_RUNTIME_DIR --command 'cd /tmp && mapovnik-check') ||
    { echo "$check_out" >&2; fail "mapovnik-check does not pass the installed content"; }
grep -q '/usr/share/games/mapovnik' <<<"$check_out" || fail "mapovnik-check checked another folder: $check_out"

log "a deck file on a read-only noexec file system, made by the installed editor"
usb=/media/usb
deck_file="$usb/Zeměpis z USB.kvarteto"
mkdir -p "$ROOT$usb"
mount -t tmpfs -o noexec,nosuid,nodev,size=64m tmpfs "$ROOT$usb"
in_root sh -c 'mkdir -p /tmp/deck/obj && cp /usr/share/games/mapovnik/obj/* /tmp/deck/obj/ &&
    printf "[deck]\ntitle=Balíček z USB\n" >/tmp/deck/deck.ini' || fail "cannot make the deck folder in the root"
in_root /usr/games/mapovnik-editor --pack /tmp/deck "$deck_file" >"$E2E_TMP/pack.log" 2>&1 ||
    { cat "$E2E_TMP/pack.log" >&2; fail "the installed editor does not pack a deck file"; }
mount -o remount,ro,noexec,nosuid,nodev "$ROOT$usb"
log "xdg-mime in the root (with the desktop's MIME tools)"
in_root apt-get install -y -qq --no-install-recommends xdg-utils libfile-mimeinfo-perl shared-mime-info \
    >"$E2E_TMP/apt-mime.log" 2>&1 || { tail -n 30 "$E2E_TMP/apt-mime.log" >&2; fail "cannot install xdg-utils"; }
mime_type=$(in_root xdg-mime query filetype "$deck_file") || true
[ "$mime_type" = application/x-mapovnik-deck ] || fail "xdg-mime gives the deck file the type \"$mime_type\""
grep -q '^MimeType=.*application/x-mapovnik-deck;' "$ROOT/usr/share/applications/$app_id.desktop" ||
    fail "the game's menu entry does not take deck files"

# --- the installed game on a virtual display --------------------------------------

start_xvfb
mkdir -p "$ROOT/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$ROOT/tmp/.X11-unix"

desktop_file="$ROOT/usr/share/applications/$app_id.desktop"
exec_line=$(sed -n 's/^Exec=//p' "$desktop_file")
[[ "$exec_line" == *%f* ]] || fail "the menu entry's Exec line takes no file: $exec_line"
exec_line=${exec_line//%f/\"$deck_file\"}
log "starting the menu entry's Exec line on the deck file, $exec_line, as a user, from ~/Dokumenty"
DISPLAY=$DISPLAY XDG_RUNTIME_DIR=/tmp/runtime-pupil \
    setsid timeout -k 5 "$LIFETIME" chroot "$ROOT" su --login pupil \
    --whitelist-environment=DISPLAY,XDG_RUNTIME_DIR,MAPOVNIK_SCALE --command "cd ~/Dokumenty && exec $exec_line" \
    >"$E2E_TMP/program.log" 2>&1 &
GAME_PID=$!

wait_window FormBg 20
wait_window FUvod 20
window_origin FUvod
TEASER_RECTS=(28,120 596,112 28,440 596,432)
# Nine points of each teaser, to tell the four apart.
teaser_signature() {
    local x=${1%,*} y=${1#*,} points=() i j
    for i in 1 2 3; do
        for j in 1 2 3; do points+=("$((x + 100 * i)),$((y + 75 * j))"); done
    done
    pixels "${points[@]}" | tr '\n' ' '
}
teasers_shown() {
    shot
    local rect white
    SIGNATURES=()
    for rect in "${TEASER_RECTS[@]}"; do
        # A teaser is a map: nearly no white, unlike an empty slot.
        white=$(colour_count "${rect%,*}" "${rect#*,}" 400 300 "$WHITE")
        ((white < 400 * 300 / 2)) || return 1
        SIGNATURES+=("$(teaser_signature "$rect")")
    done
    [ "$(printf '%s\n' "${SIGNATURES[@]}" | sort -u | wc -l)" = 4 ]
}
wait_for 15 teasers_shown || fail "the intro does not show four different teasers"
log "the intro shows four different teasers"
# The deck's own logo, drawn from its title, has no globe at the left.
near "$(pixel 58 88)" "$WHITE" || fail "the intro does not show the deck file's own logo"
# The windows carry the installed icon (found in the hicolor theme).
icon=$(xprop -id "$(window_id FUvod)" _NET_WM_ICON)
grep -q '^_NET_WM_ICON(CARDINAL) = .*Icon' <<<"$icon" || fail "the game's windows have no icon"

click ${START_POINT/,/ }
wait_window FKvarteto 10
window_origin FKvarteto
# The shipped deck has pictures of every colour, white included; a quartet
# is shown when the big picture and the four candidates are painted (not
# left black) and no answer is shown yet.
painted() {
    (($(colour_count "$1" "$2" "$3" "$4" "$BLACK") < $3 * $4 / 2))
}
quartet_shown() {
    shot
    painted 312 88 400 300 || return 1
    local point
    for point in "${CANDIDATE_POINT[@]:1}"; do
        painted $((${point%,*} - 90)) $((${point#*,} - 90)) 180 180 || return 1
    done
    read_game
    near "$RIGHT_LABEL" "$WHITE" && near "$WRONG_LABEL" "$WHITE"
}
wait_for 20 quartet_shown || {
    xwininfo -root -tree >&2 || true
    fail "the first quartet was not shown"
}
click ${CANDIDATE_POINT[1]/,/ }
answer_shown() {
    read_game
    near "$RIGHT_LABEL" "$LIME" || near "$WRONG_LABEL" "$RED"
}
wait_for 10 answer_shown || fail "the answer was not shown (labels $RIGHT_LABEL / $WRONG_LABEL)"
if near "$RIGHT_LABEL" "$LIME"; then log "quartet answered: Správně"; else log "quartet answered: Špatně"; fi

click ${CLOSE_POINT/,/ }
wait_window_gone FKvarteto
window_origin FUvod
click ${CLOSE_POINT/,/ }
wait_window Dotaz
xdotool key Return
game_status=running
for _ in $(seq 100); do
    kill -0 "$GAME_PID" 2>/dev/null || { game_status=0; wait "$GAME_PID" || game_status=$?; break; }
    sleep 0.1
done
[ "$game_status" = 0 ] || fail "the installed game did not end with status 0 after the exit question ($game_status)"
GAME_PID=
log "the exit question ended the game"
umount "$ROOT/tmp/.X11-unix"
umount "$ROOT$usb"

# --- 3. removal and purge leave nothing behind -----------------------------------

log "dpkg --purge mapovnik mapovnik-data"
in_root dpkg --purge mapovnik mapovnik-data >"$E2E_TMP/remove.log" 2>&1 || { cat "$E2E_TMP/remove.log" >&2; fail "dpkg --purge failed"; }
for package in mapovnik mapovnik-data; do
    ! in_root dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q 'ok installed' || fail "$package is still installed"
done
left=()
while read -r path; do
    [ -e "$ROOT$path" ] || [ -L "$ROOT$path" ] || continue
    # Folders other packages share (/usr/share/man ...) stay; the packages'
    # own folders and every file must go.
    if [ -d "$ROOT$path" ] && [ ! -L "$ROOT$path" ] && [[ "$path" != *mapovnik* ]]; then
        continue
    fi
    left+=("$path")
done <"$E2E_TMP/files"
((${#left[@]} == 0)) || fail "left behind after dpkg --purge: ${left[*]}"
log "nothing of the packages is left"

# --- 4. the source package in a fresh root with only its Build-Depends -------------

# The files of a .dsc or .changes: its own and those its Files: lists.
listed_files() {
    awk '/^Files:/ { files = 1; next } /^[^ ]/ { files = 0 } files { print $NF }' "$1"
}
dsc=$(dirname "$changes")/$(listed_files "$changes" | grep '\.dsc$' || true)
[ -f "$dsc" ] || fail "$changes lists no source package (.dsc)"
fresh_root
log "building $(basename "$dsc") in a fresh root that has only its Build-Depends"
mkdir -p "$ROOT/tmp/source"
cp "$dsc" "$ROOT/tmp/source/"
while read -r file; do cp "$(dirname "$dsc")/$file" "$ROOT/tmp/source/"; done < <(listed_files "$dsc")
in_root apt-get build-dep -y -qq "/tmp/source/$(basename "$dsc")" >"$E2E_TMP/build-dep.log" 2>&1 ||
    { tail -n 30 "$E2E_TMP/build-dep.log" >&2; fail "the Build-Depends do not install into a fresh root"; }
in_root useradd --create-home --shell /bin/bash builder
in_root chown -R builder: /tmp/source
chroot "$ROOT" su --login builder --command "cd /tmp/source && dpkg-source -x $(basename "$dsc") tree &&
    cd tree && DEB_BUILD_OPTIONS='${DEB_BUILD_OPTIONS:-}' dpkg-buildpackage -us -uc -b" \
    >"$E2E_TMP/clean-build.log" 2>&1 ||
    { tail -n 60 "$E2E_TMP/clean-build.log" >&2; fail "the source package does not build in a fresh root with its Build-Depends"; }
# The build drew the content again and compared it; the tests ran.
grep -q '^diff -r data debian/build/regenerated/data$' "$E2E_TMP/clean-build.log" ||
    fail "the build in the fresh root did not compare the content it drew with data/"
tests_line=$(grep -E '^[0-9]+% tests passed, 0 tests failed out of [0-9]+$' "$E2E_TMP/clean-build.log" | tail -n 1)
[ -n "$tests_line" ] || { tail -n 60 "$E2E_TMP/clean-build.log" >&2; fail "the build in the fresh root ran no tests"; }
log "the fresh root with only the Build-Depends draws data/ byte for byte again and passes the tests: $tests_line"

# --- 5. autopkgtest ------------------------------------------------------------------

# The tests of debian/tests, as Debian's CI runs them, in a fresh root
# (autopkgtest's chroot backend). A chroot starts no container: the package
# test (isolation-container, which is this script) is skipped there.
fresh_root
log "autopkgtest in a fresh root"
command -v autopkgtest >/dev/null || fail "autopkgtest is not installed (tools/deps.sh test)"
autopkgtest_status=0
# In an environment of its own, as Debian's CI gives it: none of this
# test's display, sound or Qt settings.
env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
    autopkgtest --output-dir "$E2E_TMP/autopkgtest" "$changes" -- chroot "$ROOT" >"$E2E_TMP/autopkgtest.log" 2>&1 ||
    autopkgtest_status=$?
summary=$(cat "$E2E_TMP/autopkgtest/summary" 2>/dev/null || true)
echo "$summary"
# 0: every test passed; 2: some were skipped.
if { [ "$autopkgtest_status" != 0 ] && [ "$autopkgtest_status" != 2 ]; } ||
    ! grep -qE '^smoke +PASS' <<<"$summary" || grep -qE ' (FAIL|FLAKY)' <<<"$summary"; then
    grep -v '^Get:\|^Setting up\|^Selecting\|^Preparing\|^Unpacking' "$E2E_TMP/autopkgtest.log" | tail -n 60 >&2
    fail "autopkgtest fails (status $autopkgtest_status)"
fi
log "autopkgtest passes"

# --- 6. an upgrade from the previous version ----------------------------------------

if ! git -C "$repo" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    # An unpacked source package (as autopkgtest gives it) has no history
    # to build the previous version from.
    log "SKIPPED: the upgrade from the previous version (built from the Git history; $repo is no Git work tree)"
    exit 0
fi

# The previous version is the second entry of debian/changelog, as the
# source was when that entry was written (the package that version first
# was); with a single entry, the source before it. Its package is built once
# and kept in the cache.
previous_package() {
    local newest previous previous_version dir top tree
    previous_version=$(sed -n 's/^mapovnik (\([^)]*\)).*/\1/p' "$repo/debian/changelog" | sed -n 2p)
    if [ -n "$previous_version" ]; then
        previous=$(git -C "$repo" log --format=%H -S"mapovnik ($previous_version)" -- debian/changelog 2>/dev/null | tail -n 1) || true
        [ -n "$previous" ] || fail "cannot find the commit that brought version $previous_version (a shallow clone?)"
    else
        newest=$(git -C "$repo" log -1 --format=%H -S"mapovnik ($NEW_VERSION)" -- debian/changelog 2>/dev/null) || true
        [ -n "$newest" ] || fail "cannot find the commit that brought version $NEW_VERSION (a shallow clone?)"
        previous=$(git -C "$repo" rev-parse "$newest^") || fail "the commit of version $NEW_VERSION has no parent"
    fi
    dir=$cache_dir/previous-$previous
    mapfile -t PREVIOUS_DEBS < <(ls "$dir"/*.deb 2>/dev/null | grep -v -- '-dbgsym_')
    ((${#PREVIOUS_DEBS[@]} > 0)) && return 0
    log "building the previous version's package from $previous (kept in $dir)"
    top=$(mktemp -d /var/tmp/mapovnik-previous.XXXXXX)
    tree=$top/source
    # A clone, not an export: the build copies the tree by what git tracks.
    git clone -q --shared --no-checkout "$repo" "$tree" && git -C "$tree" checkout -q --detach "$previous" ||
        { rm -rf "$top"; fail "cannot check out $previous"; }
    (cd "$tree" && tools/package.sh) >"$E2E_TMP/previous.log" 2>&1 ||
        { tail -n 30 "$E2E_TMP/previous.log" >&2; rm -rf "$top"; fail "the previous version does not build"; }
    mkdir -p "$dir"
    cp "$tree"/build-deb/*.deb "$dir/"
    rm -rf "$top"
    mapfile -t PREVIOUS_DEBS < <(ls "$dir"/*.deb | grep -v -- '-dbgsym_')
}
previous_package
fresh_root
add_pupil
cp "$game_deb" "$data_deb" "$ROOT/tmp/"
previous_names=()
for deb in "${PREVIOUS_DEBS[@]}"; do
    cp "$deb" "$ROOT/tmp/"
    previous_names+=("/tmp/$(basename "$deb")")
done
log "installing the previous version ${previous_names[*]}, then upgrading"
in_root apt-get install -y -qq --no-install-recommends "${previous_names[@]}" >"$E2E_TMP/apt.log" 2>&1 ||
    { tail -n 30 "$E2E_TMP/apt.log" >&2; fail "the previous version does not install"; }
install_new "upgrade from ${previous_names[*]}"
check_out=$(XDG_RUNTIME_DIR=/tmp/runtime-pupil chroot "$ROOT" su --login pupil \
    --whitelist-environment=XDG_RUNTIME_DIR --command 'cd /tmp && mapovnik-check') ||
    { echo "$check_out" >&2; fail "after the upgrade, mapovnik-check does not pass the installed content"; }
in_root dpkg --purge mapovnik mapovnik-data >"$E2E_TMP/remove.log" 2>&1 || { cat "$E2E_TMP/remove.log" >&2; fail "dpkg --purge after the upgrade failed"; }
[ ! -e "$ROOT/usr/share/games/mapovnik" ] && [ ! -e "$ROOT/usr/lib/games/mapovnik" ] && [ ! -e "$ROOT/usr/games/mapovnik" ] ||
    fail "after the upgrade and purge, files of the packages are left"
log "passed: the upgrade from the previous version works, and nothing is left after purging"
