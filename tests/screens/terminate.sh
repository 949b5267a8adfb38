#!/usr/bin/env bash
# The game (or the editor) asked to end by the system (SIGTERM at log-off or shut-down,
# SIGHUP, Ctrl+C's SIGINT) ends as by its own ending: exit status 0, and the
# private folder of the deck file it plays (or edits) is gone.
# Usage: terminate.sh PROGRAM DECK.kvarteto
set -euo pipefail
program=$1
deck=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work/tmp HOME=$work XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=offscreen MAPOVNIK_SCALE=1
mkdir -p "$TMPDIR" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
folders() { find "$TMPDIR" -maxdepth 1 -name 'mapovnik-deck-*' | wc -l; }
for signal in TERM INT HUP; do
    "$program" "$deck" >"$work/log" 2>&1 &
    pid=$!
    for _ in $(seq 200); do
        (($(folders) == 1)) && [ -f "$(find "$TMPDIR" -maxdepth 1 -name 'mapovnik-deck-*')/obj/data.csv" ] && break
        sleep 0.1
    done
    (($(folders) == 1)) || { cat "$work/log"; echo "SIG$signal: the deck file was never opened" >&2; exit 1; }
    kill -"$signal" "$pid"
    status=0
    wait "$pid" || status=$?
    ((status == 0)) || { cat "$work/log"; echo "SIG$signal: exit status $status, not 0" >&2; exit 1; }
    (($(folders) == 0)) || { echo "SIG$signal: the deck file's private folder is left behind" >&2; exit 1; }
    echo "SIG$signal: ended with 0, nothing left"
done
