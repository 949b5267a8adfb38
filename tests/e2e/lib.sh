# Shared driver of the end-to-end tests, sourced by each test script.
#
# Each test runs the built program ($MAPOVNIK) as a player meets it: copied
# into a folder of its own beside a small generated content folder, started
# from another working folder on a private virtual display, clicked with
# xdotool at screen coordinates and read back from screenshots. Every process
# a test starts runs under `timeout` and is stopped when the script ends,
# passing or failing.
#
# With E2E_WINE set to the portable folder of the Windows build (and
# E2E_WINE_TEMPLATE to a Wine prefix to copy), the same test plays the
# Windows build under Wine (tools/windows-test.sh): the program's folder is
# the portable folder's programs and libraries beside the test content, the
# test has a Wine prefix of its own, and the screens, all titled "Mapovnik"
# with no window role under Wine, are told apart by the window manager's
# stacking order (the backdrop the size of the display, then the intro, the
# game, the results).
set -euo pipefail

E2E_WINE=${E2E_WINE:-}
[ -n "$E2E_WINE" ] && MAPOVNIK=${MAPOVNIK:-$E2E_WINE/mapovnik.exe}
: "${MAPOVNIK:?MAPOVNIK must name the built program}"
: "${E2E_TOOL:?E2E_TOOL must name the e2e_tool helper}"
for needed in Xvfb xdotool xwininfo xdpyinfo import timeout; do
    command -v "$needed" >/dev/null || { echo "FAIL: $needed is not installed (tools/deps.sh test)" >&2; exit 1; }
done

# shellcheck source=../../tools/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/xvfb.sh"

TEST_NAME=$(basename "$0" .sh)
E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/mapovnik-e2e-$TEST_NAME.XXXXXX")
E2E_ARTIFACTS=${E2E_ARTIFACTS:-$PWD}
# Upper bound on the life of every process a test starts, should the script
# itself be killed before its cleanup runs.
LIFETIME=${E2E_LIFETIME:-300}
BACKGROUND=()
PROGRAM_PID=
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
if [ -n "$E2E_WINE" ]; then
    : "${E2E_WINE_TEMPLATE:?E2E_WINE_TEMPLATE must name the Wine prefix to copy}"
    # The Windows build has its own platform plugin.
    unset QT_QPA_PLATFORM
    cp -a --reflink=auto "$E2E_WINE_TEMPLATE" "$E2E_TMP/prefix"
    export WINEPREFIX="$E2E_TMP/prefix" WINEDEBUG=-all WINEARCH=win64
    # No Mono, no Gecko, no menu entries for the Linux desktop.
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
fi
# The scripts click at layout coordinates: one layout pixel per screen pixel,
# whatever the size of the display (a script about scaling unsets it).
export MAPOVNIK_SCALE=1
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS
# No audio server unless the test starts its own (start_pulse).
export PULSE_SERVER="unix:$E2E_TMP/no-audio-server"
export HOME="$E2E_TMP/home"
mkdir -p "$HOME"

# Runs a command in the background under timeout and remembers it for the
# cleanup.
background() {
    timeout -k 5 "$LIFETIME" "$@" &
    BACKGROUND+=($!)
}

cleanup() {
    local status=$?
    if ((status != 0)); then
        if [ -n "${DISPLAY:-}" ]; then
            timeout 10 import -window root "$E2E_ARTIFACTS/e2e-$TEST_NAME-failure.png" 2>/dev/null &&
                echo "screen at the failure: $E2E_ARTIFACTS/e2e-$TEST_NAME-failure.png" >&2
        fi
        if [ -s "$E2E_TMP/program.log" ]; then
            echo "--- program output" >&2
            cat "$E2E_TMP/program.log" >&2
        fi
    fi
    if [ -n "$PROGRAM_PID" ] && kill -0 "$PROGRAM_PID" 2>/dev/null; then
        kill "$PROGRAM_PID" 2>/dev/null || true
        wait "$PROGRAM_PID" 2>/dev/null || true
    fi
    local i
    for ((i = ${#BACKGROUND[@]} - 1; i >= 0; i--)); do
        kill "${BACKGROUND[i]}" 2>/dev/null || true
        wait "${BACKGROUND[i]}" 2>/dev/null || true
    done
    if [ -n "$E2E_WINE" ]; then
        timeout 30 wineserver -k 2>/dev/null || true
        timeout 30 wineserver -w 2>/dev/null || true
    fi
    [ -n "${E2E_KEEP:-}" ] || { chmod -R u+w "$E2E_TMP" 2>/dev/null; rm -rf "$E2E_TMP"; }
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# fail, log, wait_for, holds_for
# shellcheck source=../common.sh
source "$(dirname "${BASH_SOURCE[0]}")/../common.sh"

# --- the virtual display, the window manager, the audio server ------------

# Starts a virtual display of the test's own (its own number, held by its own
# server: tools/xvfb.sh), screen size $1 (default 1280x1024).
start_xvfb() {
    xvfb_start "$E2E_TMP/xvfb.log" timeout -k 5 "$LIFETIME" -- -screen 0 "${1:-1280x1024}x24" ||
        { cat "$E2E_TMP/xvfb.log" >&2; fail "Xvfb did not start"; }
    BACKGROUND+=("$XVFB_PID")
    # Under Wine the screens are told apart by the window manager's stacking
    # order, and without one each window takes seconds to close.
    [ -z "$E2E_WINE" ] || start_openbox
    # The pointer rests over the backdrop, away from every screen.
    park_pointer
}

# Puts the Czech letters on keys of the display's keyboard, as a Czech
# keyboard has them. Without them xdotool types such a letter by binding it
# to a spare key for a moment, and a program that is slow to read the new
# binding loses the letter.
czech_keyboard() {
    command -v xmodmap >/dev/null || fail "xmodmap is not installed (tools/deps.sh test)"
    local letters=(aacute ccaron dcaron eacute ecaron iacute ncaron oacute rcaron scaron tcaron uacute uring yacute zcaron)
    local free=() expressions=() i
    mapfile -t free < <(xmodmap -pke | awk 'NF == 3 && $2 > 8 { print $2 }')
    ((${#free[@]} >= ${#letters[@]})) || fail "the display's keyboard has too few free keys for the Czech letters"
    for i in "${!letters[@]}"; do
        local upper=${letters[i]^}
        expressions+=(-e "keycode ${free[i]} = ${letters[i]} $upper")
    done
    xmodmap "${expressions[@]}" || fail "cannot put the Czech letters on the keyboard"
}

start_openbox() {
    command -v openbox >/dev/null || fail "openbox is not installed"
    background openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1
    # A deadline, not a pause: on a loaded machine (every test side by side
    # on two cores) the window manager may take a while to claim the screen.
    wait_for 30 window_manager_running ||
        fail "openbox did not start: $(tr '\n' ' ' <"$E2E_TMP/openbox.log")"
}

# XFCE's window manager with its default settings, without its compositor
# and the session manager. It reads its settings from XFCE's settings
# service, which a session bus of its own starts.
start_xfwm4() {
    command -v xfwm4 >/dev/null || fail "xfwm4 is not installed (tools/deps.sh test)"
    background dbus-run-session -- xfwm4 --compositor=off --sm-client-disable >"$E2E_TMP/xfwm4.log" 2>&1
    wait_for 30 window_manager_running ||
        fail "xfwm4 did not start: $(tr '\n' ' ' <"$E2E_TMP/xfwm4.log")"
}

window_manager_running() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

PULSE_PID=
# The null sink the audio server plays into; the recordings listen to it.
PULSE_SINK=e2e_sink
start_pulse() {
    local dir="$E2E_TMP/pulse"
    mkdir -p "$dir"
    XDG_RUNTIME_DIR="$dir" background pulseaudio -n --daemonize=no --exit-idle-time=-1 \
        --use-pid-file=no --disable-shm=yes \
        --load="module-null-sink sink_name=$PULSE_SINK rate=44100 channels=2 norewinds=1" \
        --load="module-native-protocol-unix socket=$dir/native auth-anonymous=1" >>"$dir/log" 2>&1
    PULSE_PID=$!
    export PULSE_SERVER="unix:$dir/native"
    wait_for 10 pactl info >/dev/null 2>&1 || { cat "$dir/log" >&2; fail "PulseAudio did not start"; }
}

# Stops the audio server that start_pulse started, as a restart of the
# desktop's audio service does, and starts a new one on the same socket,
# with its sink named $1 (default: as before).
restart_pulse() {
    PULSE_SINK=${1:-$PULSE_SINK}
    local old=$PULSE_PID i
    kill "$old"
    wait "$old" 2>/dev/null || true
    for i in "${!BACKGROUND[@]}"; do
        [ "${BACKGROUND[i]}" != "$old" ] || unset 'BACKGROUND[i]'
    done
    BACKGROUND=("${BACKGROUND[@]}")
    ! pactl info >/dev/null 2>&1 || fail "PulseAudio did not stop"
    start_pulse
}

# A session bus of the test's own, with the accessibility bus (AT-SPI) it
# starts on demand, through which `e2e_tool texts` reads what windows say.
start_session_bus() {
    local address_file="$E2E_TMP/session-bus"
    : >"$address_file"
    background dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$address_file"
    wait_for 10 test -s "$address_file" || fail "the session bus did not start"
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$address_file")
    export DBUS_SESSION_BUS_ADDRESS
    # The accessibility bus is up before the program starts, and Qt's
    # programs show themselves on it.
    timeout 10 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null || fail "the accessibility bus did not start"
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

# The texts of the program's windows titled $1, one a line.
window_texts() {
    "$E2E_TOOL" texts "$1" 2>/dev/null
}

# True when a window titled $1 says exactly $2 (an extended regular
# expression) on one line.
window_says() {
    window_texts "$1" | grep -qxE -- "$2"
}

RECORDER_PID=
# Records what is played into the null sink, mono 44.1 kHz, into $1.
record_start() {
    timeout -k 5 120 parec -d "$PULSE_SINK.monitor" --file-format=wav --channels=1 --rate=44100 "$1" </dev/null &
    RECORDER_PID=$!
    BACKGROUND+=("$RECORDER_PID")
    # The stream is up once the recorder has written its header.
    wait_for 5 test -s "$1" || fail "the recorder did not start"
    sleep 0.2
}

record_stop() {
    kill -INT "$RECORDER_PID" 2>/dev/null || true
    wait "$RECORDER_PID" 2>/dev/null || true
}

# Prints the runs of tones in a recording: "<Hz or 0> <start s> <end s>".
tone_runs() {
    local file=$1
    shift
    "$E2E_TOOL" tones "$file" "$@"
}

# --- the program -------------------------------------------------------------

# Puts a copy of the program beside a freshly generated test content folder
# in $1 (default: $E2E_TMP/app) and sets APP_DIR to its real path.
make_app() {
    local dir=${1:-$E2E_TMP/app}
    mkdir -p "$dir"
    if [ -n "$E2E_WINE" ]; then
        # The programs, libraries and plugins; the content is the test's.
        (cd "$E2E_WINE" && find . -maxdepth 1 ! -name . ! -name img ! -name obj ! -name snd ! -name help \
            ! -name '*.kvarteto' -exec cp -r {} "$dir/" \;)
    else
        cp "$MAPOVNIK" "$dir/mapovnik"
    fi
    "$E2E_TOOL" content "$dir" || fail "cannot write the test content"
    APP_DIR=$(realpath "$dir")
    # The folder as the program names it (on Wine's drive Z: under Wine).
    PROGRAM_APP_DIR=$APP_DIR
    [ -z "$E2E_WINE" ] || PROGRAM_APP_DIR=Z:$APP_DIR
    eval "$("$E2E_TOOL" palette)"
}

# Starts the program from another working folder, with its own private
# runtime folder for the results page. Arguments, if any, are a command that
# runs the program (e.g. prlimit with its limits), the program's path last;
# the program's own arguments are PROGRAM_ARGS.
PROGRAM_ARGS=()
start_program() {
    mkdir -p "$E2E_TMP/elsewhere" "$E2E_TMP/runtime"
    chmod 700 "$E2E_TMP/runtime"
    RESULTS_PAGE="$E2E_TMP/runtime/mapovnik/0.htm"
    if [ -n "$E2E_WINE" ]; then
        # %LOCALAPPDATA%/Mapovnik of the prefix's user.
        RESULTS_PAGE="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Mapovnik/0.htm"
        (cd "$E2E_TMP/elsewhere" && exec timeout -k 5 "$LIFETIME" "$@" wine "$APP_DIR/mapovnik.exe" \
            "${PROGRAM_ARGS[@]}") >"$E2E_TMP/program.log" 2>&1 &
        PROGRAM_PID=$!
        return
    fi
    (cd "$E2E_TMP/elsewhere" && XDG_RUNTIME_DIR="$E2E_TMP/runtime" \
        exec timeout -k 5 "$LIFETIME" "$@" "$APP_DIR/mapovnik" "${PROGRAM_ARGS[@]}") >"$E2E_TMP/program.log" 2>&1 &
    PROGRAM_PID=$!
}

# The process id of the program itself (PROGRAM_PID is the timeout that runs
# it); empty when it is not running.
program_process() {
    local children
    children=$(cat "/proc/$PROGRAM_PID/task/$PROGRAM_PID/children" 2>/dev/null) || return 0
    echo "${children%% *}"
}

# Waits up to $1 seconds for the program to end and sets PROGRAM_STATUS to
# its exit status ("running" when it did not end).
wait_program_exit() {
    local tries=$(($1 * 10))
    PROGRAM_STATUS=running
    while kill -0 "$PROGRAM_PID" 2>/dev/null; do
        ((--tries > 0)) || return 0
        sleep 0.1
    done
    PROGRAM_STATUS=0
    wait "$PROGRAM_PID" || PROGRAM_STATUS=$?
    PROGRAM_PID=
}

# --- windows -------------------------------------------------------------------

# The form name (window role) of window $1, or nothing.
window_role() {
    xprop -id "$1" WM_WINDOW_ROLE 2>/dev/null | sed -n 's/^WM_WINDOW_ROLE(STRING) = "\(.*\)"$/\1/p'
}

# The id of the program's mapped screen with the form name $1 (the screens
# are titled "Mapovnik", the form name is their window role), else of the
# mapped window titled exactly $1 that is none of the four screens (a dialog
# such as the error box "Mapovnik", a page window); or nothing.
window_id() {
    local id
    if [ -n "$E2E_WINE" ]; then
        wine_window_id "$1"
        return
    fi
    for id in $(xdotool search --onlyvisible --name '^Mapovnik$' 2>/dev/null); do
        if [ "$(window_role "$id")" = "$1" ]; then
            echo "$id"
            return
        fi
    done
    for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
        if [[ ! $(window_role "$id") =~ ^(FormBg|FUvod|FKvarteto|FHra)$ ]]; then
            echo "$id"
            return
        fi
    done
}

# The same under Wine: the program's visible windows titled "Mapovnik",
# bottom to top in the window manager's stacking order; the backdrop is the
# one as large as the display, the screens above it follow in the order the
# chain opens them. A window with another title is found by its title.
wine_window_id() {
    local ids=() id screens=() display_size size
    case $1 in
        FormBg | FUvod | FKvarteto | FHra) ;;
        *)
            xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1
            return
            ;;
    esac
    read -r -a ids < <(xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null | sed -n 's/.*# //p' | tr -d ',')
    display_size=$(xdpyinfo | awk '/dimensions:/ { print $2; exit }')
    local backdrop=
    for id in "${ids[@]}"; do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
        [ "$(xprop -id "$id" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p')" = Mapovnik ] ||
            continue
        size=$(xwininfo -id "$id" | awk '/Width:/ { w = $NF } /Height:/ { h = $NF } END { print w "x" h }')
        if [ "$size" = "$display_size" ] && [ -z "$backdrop" ]; then
            backdrop=$((id))
        else
            screens+=("$((id))")
        fi
    done
    case $1 in
        FormBg) [ -z "$backdrop" ] || echo "$backdrop" ;;
        FUvod) [ "${#screens[@]}" -lt 1 ] || echo "${screens[0]}" ;;
        FKvarteto) [ "${#screens[@]}" -lt 2 ] || echo "${screens[1]}" ;;
        FHra) [ "${#screens[@]}" -lt 3 ] || echo "${screens[2]}" ;;
    esac
}

window_shown() {
    [ -n "$(window_id "$1")" ]
}

window_gone() {
    [ -z "$(window_id "$1")" ]
}

wait_window() {
    wait_for "${2:-10}" window_shown "$1" || fail "window \"$1\" did not appear"
}

wait_window_gone() {
    wait_for "${2:-10}" window_gone "$1" || fail "window \"$1\" did not go away"
}

# The program's screens that are shown, bottom to top, by form name.
shown_screens() {
    local title list=()
    for title in FormBg FUvod FKvarteto FHra; do
        window_shown "$title" && list+=("$title")
    done
    echo "${list[*]}"
}

# The size of a screen's page on the display: its 1024 x 768 layout at the
# scale the tests set.
PAGE_WIDTH=1024
PAGE_HEIGHT=768

# Sets WX, WY, WIDTH, HEIGHT to the place and size of the client area of
# window $1, and OX, OY to the screen position of its page: the page
# centred in the window (a screen covers its monitor), from the window's
# top-left corner where the window is the smaller.
window_origin() {
    local info
    info=$(xwininfo -id "$(window_id "$1")")
    WX=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
    WY=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
    WIDTH=$(awk '/Width:/ {print $NF}' <<<"$info")
    HEIGHT=$(awk '/Height:/ {print $NF}' <<<"$info")
    OX=$((WX + (WIDTH > PAGE_WIDTH ? (WIDTH - PAGE_WIDTH) / 2 : 0)))
    OY=$((WY + (HEIGHT > PAGE_HEIGHT ? (HEIGHT - PAGE_HEIGHT) / 2 : 0)))
}

# --- mouse and keyboard ----------------------------------------------------------

park_pointer() {
    xdotool mousemove --sync 4 4
}

# Clicks at (x, y) of the screens' client area (origin OX, OY), then moves
# the pointer back over the backdrop so no tooltip covers the screen.
click() {
    xdotool mousemove --sync $((OX + $1)) $((OY + $2)) click 1
    sleep 0.05
    # Wine may take the button's release from where the pointer is by the
    # time it reads it: the pointer stays until the program has the release.
    [ -z "$E2E_WINE" ] || sleep 0.3
    park_pointer
}

# Presses a key (an xdotool key name) on the window with the keyboard focus.
press() {
    xdotool key "$1"
    sleep 0.05
}

# --- reading the screen -------------------------------------------------------

# Uncompressed, so taking and reading it is quick.
SHOT="$E2E_TMP/shot.ppm"

shot() {
    local try
    for try in 1 2 3; do
        timeout 20 import -window root "$SHOT" 2>"$E2E_TMP/import.log" && return
        sleep 0.2
    done
    cat "$E2E_TMP/import.log" >&2
    fail "cannot take a screenshot"
}

# Prints "r g b" for each point "x,y" of the client area and the number of
# dark (ink) pixels for each rectangle "x,y,w,h", one per line.
pixels() {
    local items=() item x y rest
    for item in "$@"; do
        IFS=, read -r x y rest <<<"$item"
        items+=("$((OX + x)),$((OY + y))${rest:+,$rest}")
    done
    "$E2E_TOOL" pixels "$SHOT" "${items[@]}"
}

pixel() {
    pixels "$1,$2"
}

# True when two "r g b" colours differ by at most $3 (default 24) per channel.
near() {
    local a b i d tolerance=${3:-24}
    read -r -a a <<<"$1"
    read -r -a b <<<"$2"
    for i in 0 1 2; do
        d=$((a[i] - b[i]))
        ((d < 0)) && d=$((-d))
        ((d <= tolerance)) || return 1
    done
}

WHITE='255 255 255'
BLACK='0 0 0'
LIME='0 255 0'
RED='255 0 0'
ORANGE='255 153 0'

# Checks that the pixel at (x, y) of the last screenshot has colour $3.
expect_pixel() {
    local actual
    actual=$(pixel "$1" "$2")
    near "$actual" "$3" "${5:-24}" || fail "${4:-pixel} at ($1,$2): expected $3, got $actual"
}

# Number of dark (ink) pixels in the rectangle x y w h of the client area.
ink() {
    pixels "$1,$2,$3,$4"
}

# --- the game screen ---------------------------------------------------------------
# Points inside the pictures and on the frames of the slots (1 top left,
# 2 top right, 3 bottom left, 4 bottom right), on the buttons (the close and
# help buttons lie at the same place on the intro screen), in the verdict
# labels, on the pips, and the explanation line: BIG_POINT, CANDIDATE_POINT,
# FRAME_POINT, NEXT_POINT, FIFTY_POINT, RIGHT_POINT, WRONG_POINT, CLOSE_POINT,
# HELP_POINT, PIP_POINTS, EXPLANATION_RECT, from the game screen's layout
# table (content/GameLayout.h), and the shipped game's QUARTETS_PER_GAME,
# BEST_SCORE and PIP_COUNT (content/Rules.h).
GAME_LAYOUT=$("$E2E_TOOL" layout) || fail "e2e_tool layout failed"
eval "$GAME_LAYOUT"
INFO_POINT=823,40        # BInfo, intro
START_POINT=511,420      # BStart, intro

# Reads the game screen from a new screenshot into BIG, CANDIDATE[1..4],
# FRAME[1..4], NEXT, FIFTY, RIGHT_LABEL, WRONG_LABEL, PIP[1..PIP_COUNT], EXPLANATION
# (ink in the explanation line) and CORRECT (the slot whose picture has the
# big picture's colour, 0 when not exactly one has).
read_game() {
    shot
    local values
    mapfile -t values < <(pixels "$BIG_POINT" "${CANDIDATE_POINT[@]:1}" "${FRAME_POINT[@]:1}" "$NEXT_POINT" \
        "$FIFTY_POINT" "$RIGHT_POINT" "$WRONG_POINT" "${PIP_POINTS[@]}" "$EXPLANATION_RECT")
    ((${#values[@]} == 14 + PIP_COUNT)) || fail "cannot read the game screen"
    BIG=${values[0]}
    CANDIDATE=(- "${values[@]:1:4}")
    FRAME=(- "${values[@]:5:4}")
    NEXT=${values[9]}
    FIFTY=${values[10]}
    RIGHT_LABEL=${values[11]}
    WRONG_LABEL=${values[12]}
    PIP=(- "${values[@]:13:PIP_COUNT}")
    EXPLANATION=${values[13 + PIP_COUNT]}
    CORRECT=0
    local s matches=0
    for s in 1 2 3 4; do
        if near "${CANDIDATE[s]}" "$BIG"; then
            CORRECT=$s
            matches=$((matches + 1))
        fi
    done
    ((matches == 1)) || CORRECT=0
}

is_quartet_colour() {
    local c
    for ((c = 0; c < QUARTET_COLOURS; c++)); do
        local name="QUARTET_COLOUR_$c"
        near "$1" "${!name}" && return 0
    done
    return 1
}

# A quartet waits for its answer: a big picture of the deck, exactly one
# candidate of its colour, the three others of other deck colours, all
# frames black, the 50:50 button shown, the next button, both feedback
# labels and the explanation hidden.
quartet_waiting() {
    read_game
    is_quartet_colour "$BIG" && ((CORRECT != 0)) || return 1
    local s
    for s in 1 2 3 4; do
        is_quartet_colour "${CANDIDATE[s]}" && near "${FRAME[s]}" "$BLACK" 40 || return 1
    done
    near "$FIFTY" "$COLOUR_FIFTY" && near "$NEXT" "$WHITE" && near "$RIGHT_LABEL" "$WHITE" &&
        near "$WRONG_LABEL" "$WHITE" && ((EXPLANATION == 0))
}

wait_quartet() {
    wait_for 10 quartet_waiting || fail "no quartet waiting for its answer (big $BIG, candidates ${CANDIDATE[*]:1}, frames ${FRAME[*]:1}, 50:50 $FIFTY, next $NEXT)"
}

# Starts a game from the intro shown and waits for its first quartet.
start_game() {
    wait_window FUvod
    window_origin FUvod
    click ${START_POINT/,/ }
    wait_window FKvarteto
    window_origin FKvarteto
    wait_quartet
}

answered() {
    read_game
    near "$NEXT" "$COLOUR_NEXT"
}

wait_answered() {
    wait_for 10 answered || fail "the answer was not shown (next button $NEXT)"
}

# Checks that pips 1..$1 are earned, the rest up to the game's best score
# ($2, the shipped game's by default) not, and those past it not shown.
expect_pips() {
    local k want best=${2:-$BEST_SCORE}
    for ((k = 1; k <= PIP_COUNT; k++)); do
        if ((k <= $1)); then want=$COLOUR_PIP_ON; elif ((k <= best)); then want=$COLOUR_PIP_OFF; else want=$WHITE; fi
        near "${PIP[k]}" "$want" || fail "score $1: pip $k is ${PIP[k]}, expected $want"
    done
}

# A wrong slot still shown, other than the correct one.
wrong_slot() {
    local s
    for s in 1 2 3 4; do
        if ((s != CORRECT)) && ! near "${CANDIDATE[s]}" "$WHITE"; then
            echo "$s"
            return
        fi
    done
}

# Clicks BNext on an answered quartet and waits for the next one.
next_quartet() {
    click ${NEXT_POINT/,/ }
    wait_quartet
}

# Number of pixels of colour $5 ("r g b") in the rectangle x y w h of the
# client area.
colour_count() {
    "$E2E_TOOL" colour "$SHOT" $((OX + $1)) $((OY + $2)) "$3" "$4" $5
}

# After the last right answer of a game: the results screen with the default
# name, its page for full marks ($1, the shipped game's best score by
# default), then its close button, which closes the results and the game
# screen.
finish_with_full_marks() {
    local best=${1:-$BEST_SCORE}
    log "results: full marks, $best"
    click ${NEXT_POINT/,/ }
    wait_window FHra
    window_origin FHra
    results_name_entry_shown() {
        shot
        near "$(pixel 732 384)" "$COLOUR_NEXT"
    }
    wait_for 10 results_name_entry_shown || fail "the name entry was not shown"
    click 732 384
    wait_for 10 test -f "$RESULTS_PAGE" || fail "no results page"
    "$E2E_TOOL" page "$RESULTS_PAGE" 'Jan Novák' "$best" "$APP_DIR/" "$best" >/dev/null ||
        fail "the results page is not the page for \"Jan Novák\" with $best points"
    click ${CLOSE_POINT/,/ }
    wait_window_gone FHra
    wait_window_gone FKvarteto
}

# Starts the program and waits until its intro is painted.
start_to_the_intro() {
    start_program
    wait_window FUvod
    window_origin FUvod
    intro_is_painted() {
        shot
        near "$(pixel 450 360)" "$ORANGE"
    }
    wait_for 20 intro_is_painted || fail "the intro was not painted"
}

# From the intro, a whole game by keys as fast as a keyboard gives them
# (every answer the top-left candidate, then Enter; the game takes each key
# in turn), up to the results screen's name entry.
play_by_keys_to_the_name() {
    window_origin FUvod
    click ${START_POINT/,/ }
    wait_window FKvarteto
    window_origin FKvarteto
    wait_for 20 quartet_waiting || fail "no first quartet"
    local keys=() q
    for ((q = 1; q <= QUARTETS_PER_GAME; q++)); do keys+=(1 Return); done
    xdotool key --delay 40 "${keys[@]}"
    wait_window FHra 20
    window_origin FHra
    name_entry_has_text() {
        shot
        (($(ink 351 374 321 24) > 0))
    }
    wait_for 20 name_entry_has_text || fail "the name entry was not shown"
}
