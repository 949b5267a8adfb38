# A virtual X display of one's own, sourced by the test scripts, tools/play.sh
# and the benchmark.
#
#   xvfb_start LOG [LAUNCHER...] -- [XVFB ARGUMENTS...]
#
# starts Xvfb on a free display number, with LAUNCHER (e.g. `timeout 300`)
# in front of it if given, and sets DISPLAY, XVFB_PID (the launched process)
# and XVFB_SERVER_PID (the X server itself). Returns 1 when no server could be
# started.
#
# The number is taken the way the X server itself guards it: `Xvfb :N` takes
# /tmp/.X<N>-lock atomically and refuses a number that another server holds,
# so two scripts starting displays at the same moment never share one. A
# server that exits at once lost the race for its number, and the next number
# is tried. The display counts as ours only when its lock names our own
# server, still running.
#
# The server runs with -noreset: by default an X server resets itself each
# time its last client leaves (here: the xdpyinfo that checks it), and a
# client that connects during the reset, such as a window manager started
# right after, is refused.

# The pid of the X server that holds display $1, or nothing.
xvfb_lock_owner() {
    local pid
    pid=$(tr -d ' \n' 2>/dev/null <"/tmp/.X$1-lock") || return 0
    [[ $pid =~ ^[0-9]+$ ]] && echo "$pid"
}

# True when process $1 is $2 or a child of $2.
xvfb_is_or_child_of() {
    [ "$1" = "$2" ] && return 0
    local parent
    parent=$(awk '{ print $4 }' "/proc/$1/stat" 2>/dev/null) || return 1
    [ "$parent" = "$2" ]
}

xvfb_start() {
    local log=$1
    shift
    local launcher=() arguments=()
    while (($#)) && [ "$1" != -- ]; do
        launcher+=("$1")
        shift
    done
    (($#)) && shift
    arguments=("$@")
    ((${#arguments[@]})) || arguments=(-screen 0 1280x1024x24)

    local attempt number tries owner
    for ((attempt = 0; attempt < 40; attempt++)); do
        # Far above the numbers desktops and -displayfd servers use, and
        # spread out so that scripts started together rarely even collide.
        number=$((200 + RANDOM % 9000))
        [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ] && continue
        "${launcher[@]}" Xvfb ":$number" -nolisten tcp -noreset "${arguments[@]}" >>"$log" 2>&1 &
        XVFB_PID=$!
        for ((tries = 0; tries < 200; tries++)); do
            kill -0 "$XVFB_PID" 2>/dev/null || break
            owner=$(xvfb_lock_owner "$number")
            if [ -n "$owner" ] && kill -0 "$owner" 2>/dev/null; then
                if ! xvfb_is_or_child_of "$owner" "$XVFB_PID"; then
                    # Another server took this number first; ours will give up.
                    break
                fi
                if DISPLAY=":$number" xdpyinfo >/dev/null 2>&1; then
                    XVFB_SERVER_PID=$owner
                    export DISPLAY=":$number"
                    return 0
                fi
            fi
            sleep 0.05
        done
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
    done
    XVFB_PID=
    return 1
}

