#!/usr/bin/env bash
# One whole game by keys for share.sh, with the machine's settings and the
# user's home that it names: the intro's start, twenty answers and nexts,
# the results screen with a typed name; then, at share.sh's word, Enter,
# and what became of the game's record: delivered to the results folder,
# or waiting on the computer with the calm line on the results screen.
#
#   GAME_NAME      the name typed
#   GAME_HOME      the user's home (the records waiting on the computer)
#   GAME_SETTINGS  the machine's configuration folder (XDG_CONFIG_DIRS)
#   GAME_BARRIER   a folder: the script leaves ready-$GAME_NAME there once
#                  the name is typed, and waits for "go" in it
#   GAME_EXPECT    delivered | waiting
source "$(dirname "$0")/lib.sh"

: "${GAME_NAME:?}" "${GAME_HOME:?}" "${GAME_SETTINGS:?}" "${GAME_BARRIER:?}" "${GAME_EXPECT:?}"
export HOME=$GAME_HOME XDG_CONFIG_DIRS=$GAME_SETTINGS
mkdir -p "$HOME"
OUTBOX="$HOME/.local/share/Mapovnik/vysledky"

start_xvfb
czech_keyboard
make_app
start_to_the_intro
play_by_keys_to_the_name
xdotool key ctrl+a
xdotool type --delay 40 "$GAME_NAME"
touch "$GAME_BARRIER/ready-$GAME_NAME"
wait_for 600 test -e "$GAME_BARRIER/go" || fail "share.sh never said go"
xdotool key Return

count() { find "$1" -maxdepth 1 -name '*.json' 2>/dev/null | wc -l; }
line_shown() {
    shot
    (($(ink 150 751 724 16) > 30))
}
case $GAME_EXPECT in
    delivered)
        delivered() { (($(count "$OUTBOX/neodeslane") == 0 && $(count "$OUTBOX/odeslane") >= 1)); }
        wait_for 120 delivered || fail "the record of $GAME_NAME was not delivered: $(ls -R "$OUTBOX" 2>&1)"
        ! line_shown || fail "the calm line is shown although the record was delivered"
        ;;
    waiting)
        wait_for 120 line_shown || fail "no calm line on the results screen of $GAME_NAME"
        (($(count "$OUTBOX/neodeslane") == 1)) || fail "the record of $GAME_NAME is not waiting: $(ls -R "$OUTBOX" 2>&1)"
        ;;
esac
log "passed"
