#!/usr/bin/env bash
# The deck editor's import (mapovnik-editor --import TABLE FOLDER), the real
# program, saving onto a full disk and past a file size limit: it must say
# why in Czech, exit with a failure, never print "Uloženo", and leave the
# folder's old deck file whole and no empty or half-written picture.
#
# The file size limit (prlimit --fsize) runs anywhere; the full disk is a
# small tmpfs in a mount namespace of its own and needs root (skipped
# otherwise).
set -euo pipefail
: "${EDITOR_PROGRAM:?path of mapovnik-editor}" "${SOURCE_DIR:?the source tree}"

table=$SOURCE_DIR/tests/editor/fixture/kvarteta.csv
work=$(mktemp -d /tmp/mapovnik-fulldisk.XXXXXX)
trap 'rm -rf "$work"' EXIT
failed=0

fail() { echo "FAIL: $*" >&2; failed=1; }

# check_result CASE DECK STATUS OUT ERR EXPECTED_REASON
check_result() {
    local name=$1 deck=$2 status=$3 out=$4 err=$5 reason=$6
    [ "$status" -ne 0 ] || fail "$name: exit status 0"
    ! grep -q 'Uloženo' "$out" || fail "$name: reported as saved: $(cat "$out")"
    grep -q "$reason" "$err" || fail "$name: no \"$reason\" in: $(cat "$err")"
    grep -q 'zůstal beze změny' "$err" || fail "$name: does not say the old deck is kept: $(cat "$err")"
    cmp -s "$SOURCE_DIR/data/obj/data.csv" "$deck/obj/data.csv" || fail "$name: the old deck file changed"
    local file
    for file in "$deck"/obj/*; do
        case $file in
            */data.csv) ;;
            *.jpg) [ -s "$file" ] && [ "$(head -c 2 "$file" | od -An -tx1 | tr -d ' ')" = ffd8 ] \
                       || fail "$name: $(basename "$file") is not a whole JPEG" ;;
            *) fail "$name: $(basename "$file") left in obj/" ;;
        esac
    done
    echo "ok: $name"
}

new_deck() {
    mkdir -p "$1/obj"
    cp "$SOURCE_DIR/data/obj/data.csv" "$1/obj/data.csv"
}

# 1. The file size limit: the candidates' pictures fit, the big pictures and
#    the deck file do not.
deck=$work/limit
new_deck "$deck"
status=0
prlimit --fsize=2000 "$EDITOR_PROGRAM" --import "$table" "$deck" >"$work/out" 2>"$work/err" || status=$?
check_result "file size limit" "$deck" "$status" "$work/out" "$work/err" "větší, než systém dovoluje"

# 2. A full disk, and one with room for a few pictures.
if [ "$(id -u)" -eq 0 ] && unshare --mount true 2>/dev/null; then
    for room in 0 24; do
        deck=$work/tmpfs$room/deck
        mkdir -p "$work/tmpfs$room"
        status=0
        unshare --mount --propagation private bash -c '
            set -e
            disk=$1 deck=$2 room=$3 source=$4
            mount -t tmpfs -o size=1m tmpfs "$disk"
            mkdir -p "$deck/obj"
            cp "$source/data/obj/data.csv" "$deck/obj/data.csv"
            dd if=/dev/zero of="$disk/filler" bs=4k 2>/dev/null || true
            truncate -s "-${room}K" "$disk/filler"
            shift 4
            status=0
            "$@" || status=$?
            # What the run left, for the checks outside the namespace.
            rm -f "$disk/filler"
            cp -a "$deck" "$disk.kept"
            exit $status
        ' sh "$work/tmpfs$room" "$deck" "$room" "$SOURCE_DIR" \
            "$EDITOR_PROGRAM" --import "$table" "$deck" >"$work/out" 2>"$work/err" || status=$?
        check_result "tmpfs with ${room} KiB left" "$work/tmpfs$room.kept" "$status" "$work/out" "$work/err" \
            "na disku není dost místa"
    done
else
    echo "skipped: a full tmpfs needs root"
fi

exit $failed
