#!/usr/bin/env bash
# A laptop with a projector beside it: the game opens on the monitor that
# holds the mouse pointer, and every screen of the chain stays there. When
# monitors change while a game runs (the projector unplugged and plugged in
# again, the laptop's monitor given a larger mode), the backdrop, the intro
# and the game screen move together, and a screen opened afterwards opens
# where they are. The two monitors are RandR monitors on one virtual display:
# a 1024 x 768 one on the left and a 1280 x 1024 one on the right.
source "$(dirname "$0")/lib.sh"

command -v xrandr >/dev/null || fail "xrandr is not installed (tools/deps.sh test)"
start_xvfb 2304x1024
xrandr --setmonitor left 1024/270x768/203+0+0 screen >/dev/null || fail "cannot make the left monitor"
xrandr --setmonitor right 1280/338x1024/270+1024+0 none >/dev/null || fail "cannot make the right monitor"
start_openbox
make_app

# True when screen $1 lies at ($2, $3) with size $4 x $5.
placed() {
    window_origin "$1"
    [ "$WX $WY $WIDTH $HEIGHT" = "$2 $3 $4 $5" ]
}
# Waits for screen $1 to lie at ($2, $3) with size $4 x $5: the window
# manager places a window a moment after it is mapped.
expect_window() {
    wait_for 10 placed "$@" ||
        fail "$1 at ($WX,$WY) ${WIDTH}x$HEIGHT, expected ($2,$3) $4x$5 ($MONITOR monitor)"
}

# Pointer at ($1, $2); the backdrop expected over ($3, $4) $5 x $6.
play_on() {
    local px=$1 py=$2 mx=$3 my=$4 mw=$5 mh=$6
    xdotool mousemove --sync "$px" "$py"
    start_program
    wait_window FormBg
    wait_window FUvod
    expect_window FormBg "$mx" "$my" "$mw" "$mh"
    expect_window FUvod "$mx" "$my" "$mw" "$mh"
    # The game screen opens over the intro, on the same monitor, even with
    # the pointer moved to the other one in the meantime.
    xdotool mousemove --sync "$((2303 - px))" "$py"
    xdotool key Return
    wait_window FKvarteto
    expect_window FKvarteto "$mx" "$my" "$mw" "$mh"
    kill "$PROGRAM_PID"
    wait_program_exit 10
}

MONITOR=right
log "pointer on the right monitor: the game opens there"
play_on 1500 500 1024 0 1280 1024
MONITOR=left
log "pointer on the left monitor: the game opens there"
play_on 300 300 0 0 1024 768

# The chain of screens lies on the monitor at ($1, $2) with size $3 x $4: the
# backdrop, the intro and the game screen cover it.
chain_on() {
    expect_window FormBg "$1" "$2" "$3" "$4"
    expect_window FUvod "$1" "$2" "$3" "$4"
    expect_window FKvarteto "$1" "$2" "$3" "$4"
}
# The game screen is closed and a new one opened from the intro: it opens
# where the chain is now.
new_game_on() {
    window_origin FKvarteto
    click ${CLOSE_POINT/,/ }
    wait_window_gone FKvarteto
    press Return
    wait_window FKvarteto
    chain_on "$@"
}

log "monitors change while a game runs: the whole chain moves together"
xdotool mousemove --sync 1500 500
start_program
wait_window FUvod
press Return
wait_window FKvarteto
MONITOR=right
chain_on 1024 0 1280 1024
# The projector is unplugged: the chain moves to the monitor that is left.
xrandr --delmonitor right >/dev/null || fail "cannot remove the right monitor"
MONITOR="left, the right one removed"
chain_on 0 0 1024 768
new_game_on 0 0 1024 768
# Plugged in again: the chain stays where the player now has it.
xrandr --setmonitor right 1280/338x1024/270+1024+0 none >/dev/null || fail "cannot make the right monitor again"
MONITOR="left, the right one back"
holds_for 2 placed FormBg 0 0 1024 768 || fail "the backdrop left the left monitor for ($WX,$WY) ${WIDTH}x$HEIGHT"
chain_on 0 0 1024 768
# The monitor the game is on gets a larger mode: the chain takes its new size
# and its page the new centre.
xrandr --delmonitor right >/dev/null || fail "cannot remove the right monitor"
xrandr --delmonitor left >/dev/null || fail "cannot remove the left monitor"
xrandr --setmonitor left 1280/338x1024/270+0+0 screen >/dev/null || fail "cannot make the left monitor larger"
MONITOR="left, now 1280 x 1024"
chain_on 0 0 1280 1024
new_game_on 0 0 1280 1024
kill "$PROGRAM_PID"
wait_program_exit 10
log "passed"
