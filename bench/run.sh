#!/usr/bin/env bash
# Benchmark of the real program on a virtual display, side by side with a
# minimal Qt 6 program (bench/floor): start-up to the first painted screen,
# click on next to the next quartet painted, peak memory, idle CPU.
# See bench/README.md. Usage: bench/run.sh   (BENCH_RUNS=n start-ups each)
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh build >/dev/null
for needed in xdotool pulseaudio pactl soxi convert; do
    command -v "$needed" >/dev/null || { echo "$needed is missing: run tools/deps.sh test" >&2; exit 1; }
done

build=${BENCH_BUILD:-$PWD/build-bench}
runs=${BENCH_RUNS:-7}

echo "== building the program and the benchmark tools in $build"
cmake -S . -B "$build/app" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build/app" -j2 --target mapovnik content_folder shipped_deck_file mapovnik-speech-bench >/dev/null
cmake -S bench -B "$build/tools" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build/tools" -j2 >/dev/null
probe=$build/tools/probe
floor=$build/tools/floor
app=$build/app/mapovnik
[ -f "$build/app/obj/data.csv" ] || { echo "no content beside $app" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/mapovnik-bench.XXXXXX")
pids=()
cleanup() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

# A private virtual display of the layout's own size, 1024 x 768, and a
# PulseAudio null sink, so the sounds take the path they take on a desktop.
# The program chooses its scale as on any desktop (1 on this monitor), so the
# start-up includes asking the display for the monitor under the pointer.
source tools/xvfb.sh
xvfb_start "$work/xvfb.log" timeout -k 5 1800 -- -screen 0 1024x768x24 || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
pids+=("$XVFB_PID")
mkdir -p "$work/pulse" "$work/runtime" "$work/home"
chmod 700 "$work/runtime"
XDG_RUNTIME_DIR="$work/pulse" HOME="$work/home" timeout -k 5 1800 pulseaudio -n --daemonize=no \
    --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes \
    --load="module-null-sink sink_name=bench_sink rate=44100 channels=2" \
    --load="module-native-protocol-unix socket=$work/pulse/native auth-anonymous=1" >"$work/pulse/log" 2>&1 &
pids+=($!)
export PULSE_SERVER="unix:$work/pulse/native" XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home"
export QT_QPA_PLATFORM=xcb
unset MAPOVNIK_SCALE QT_SCALE_FACTOR
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
timeout 10 xdotool mousemove 4 4

# The floor shows a solid 400 x 300 JPEG at the place of the big picture.
convert -size 400x300 xc:'#3366cc' -quality 90 "$work/floor.jpg"

ox=0 oy=0
at() { echo "$((ox + $1)) $((oy + $2))"; }
at_point() { echo "$((ox + $1)),$((oy + $2))"; }

peak_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }
# "<ns on a CPU> <times it ran>" of every thread of process $1, one per line,
# from the scheduler's own accounting (exact, unlike the 10 ms ticks of
# /proc/<pid>/stat).
sched() {
    local task
    for task in /proc/"$1"/task/*; do
        echo "${task##*/} $(cat "$task/schedstat" 2>/dev/null)"
    done
}
# CPU used by process $1 over 5 s of doing nothing: "<per cent of one core>
# <ms> <wake-ups>".
idle_cpu() {
    sched "$1" >"$work/sched-before"
    sleep 5
    sched "$1" >"$work/sched-after"
    awk 'NR == FNR { ns[$1] = $2; runs[$1] = $4; next }
         { d_ns += $2 - ns[$1]; d_runs += $4 - runs[$1] }
         END { printf "%.2f %.1f %d\n", d_ns / 5e9 * 100, d_ns / 1e6, d_runs }' \
        "$work/sched-before" "$work/sched-after"
}
stop() {
    kill "$1" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
    kill -9 "$1" 2>/dev/null || true
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Start-up: from starting the process to the first painted screen: the floor's
# picture, the intro's orange square (with its teasers and buttons, all
# painted in the same frame). One unmeasured start of each warms the caches;
# then they take turns.
launch_floor() { timeout 20 "$probe" launch $(at 512 238) 3366cc 10000 "$floor" "$work/floor.jpg"; }
launch_app() { (cd "$work" && timeout 20 "$probe" launch $(at 450 360) ff9900 10000 "$app"); }
# The same deck as one deck file, unpacked at each start.
deck_file=$build/app/zemepis.kvarteto
launch_deck() { (cd "$work" && timeout 20 "$probe" launch $(at 450 360) ff9900 10000 "$app" "$deck_file"); }
echo "== start-up, $runs runs each"
read -r pid _ < <(launch_floor); stop "$pid"
read -r pid _ < <(launch_app); stop "$pid"
read -r pid _ < <(launch_deck); stop "$pid"
: >"$work/floor-ms"
: >"$work/app-ms"
: >"$work/deck-ms"
for ((i = 1; i <= runs; i++)); do
    read -r pid ms < <(launch_floor)
    echo "$ms" >>"$work/floor-ms"
    if ((i == runs)); then
        sleep 1
        floor_peak=$(peak_kb "$pid")
        floor_idle=$(idle_cpu "$pid")
    fi
    stop "$pid"
    read -r pid ms < <(launch_deck)
    echo "$ms" >>"$work/deck-ms"
    if ((i == runs)); then
        sleep 1
        deck_peak=$(peak_kb "$pid")
    fi
    stop "$pid"
    read -r pid ms < <(launch_app)
    echo "$ms" >>"$work/app-ms"
    ((i == runs)) || stop "$pid"
done
app_pid=$pid
sleep 1
intro_peak=$(peak_kb "$app_pid")
stop "$app_pid"

# The shelf: the game's own deck and the three beside it, and a teacher's
# deck in the school's decks folder set for the machine (decks/folder) --
# five decks. Then the same with the school's folder on a share that does not
# answer (a FUSE folder whose every request waits for ever; needs root,
# /dev/fuse and python3-fusepy), which the intro must not wait for.
echo "== start-up with five decks on the shelf, $runs runs"
mkdir -p "$work/share" "$work/xdg/Mapovnik" "$work/xdg-hung/Mapovnik" "$work/hung"
cp "$deck_file" "$work/share/Evropa od učitelky.kvarteto"
printf '[decks]\nfolder=%s\n' "$work/share" >"$work/xdg/Mapovnik/Mapovnik.conf"
printf '[decks]\nfolder=%s\n' "$work/hung" >"$work/xdg-hung/Mapovnik/Mapovnik.conf"
launch_shelf() { (cd "$work" && XDG_CONFIG_DIRS=$1 timeout 20 "$probe" launch $(at 450 360) ff9900 10000 "$app"); }
# The median start-up of $runs starts with the machine's settings in $1.
shelf_median() {
    local i pid ms
    : >"$work/shelf-ms"
    for ((i = 1; i <= runs; i++)); do
        read -r pid ms < <(launch_shelf "$1")
        echo "$ms" >>"$work/shelf-ms"
        stop "$pid"
    done
    median <"$work/shelf-ms"
}
read -r pid _ < <(launch_shelf "$work/xdg"); stop "$pid"
shelf_start=$(shelf_median "$work/xdg")
hung_start=
if [ "$(id -u)" = 0 ] && [ -c /dev/fuse ] && /usr/bin/python3 -c 'import fusepy' 2>/dev/null; then
    timeout -k 5 1800 /usr/bin/python3 tests/e2e/blocking-folder.py "$work/hung" >"$work/hung.log" 2>&1 &
    hung_pid=$!
    pids+=("$hung_pid")
    for _ in $(seq 100); do grep -q " $work/hung fuse" /proc/mounts && break; sleep 0.1; done
    hung_start=$(shelf_median "$work/xdg-hung")
    kill "$hung_pid" 2>/dev/null || true
    wait "$hung_pid" 2>/dev/null || true
    umount -l "$work/hung" 2>/dev/null || true
fi

# The game is played on the intro of a fresh start.
read -r pid _ < <(launch_app)
app_pid=$pid
sleep 1
floor_start=$(median <"$work/floor-ms")
app_start=$(median <"$work/app-ms")
deck_start=$(median <"$work/deck-ms")

echo "== a whole game on the shipped content"
intro_idle=$(idle_cpu "$app_pid")
# Start a game: the intro's orange square goes.
timeout 20 "$probe" click $(at 511 420) 10000 "$(at_point 450 360)" >/dev/null
sleep 0.5
# Each quartet: answer with the top-left candidate (its frame turns lime or
# red and next shows), then next, timed until the next quartet is painted:
# the next button gone and the frame black again.
# (a point on the button's disc: its centre is the white arrow)
next_point=$(at_point 680 457)
frame_point=$(at_point 65 188)
: >"$work/next-ms"
: >"$work/answer-ms"
for ((q = 1; q <= 20; q++)); do
    timeout 20 "$probe" click $(at 166 188) 10000 "$next_point" "$frame_point" >>"$work/answer-ms"
    if ((q < 20)); then
        timeout 20 "$probe" click $(at 680 477) 10000 "$next_point" "$frame_point" >>"$work/next-ms"
    fi
done
sleep 5
game_idle=$(idle_cpu "$app_pid")
game_peak=$(peak_kb "$app_pid")
# The results screen: its next button shows; then the page in the viewer
# with its frame.
timeout 20 "$probe" click $(at 680 477) 10000 "$(at_point 732 364)" >/dev/null
timeout 20 "$probe" click $(at 732 384) 10000 "$(at_point 211 300)" >/dev/null
sleep 1
app_peak=$(peak_kb "$app_pid")
# Idle once the closing music is over.
music=$(soxi -D "$build/app/snd/song.wav" "$build/app/snd/song0.wav" | sort -n | tail -n1)
sleep "$music"
results_idle=$(idle_cpu "$app_pid")
stop "$app_pid"

# The same game on a deck that asks for its captions to be read aloud: the
# shipped deck with readaloud=yes, each deal speaking its big caption.
echo "== a whole game read aloud"
speech_deck=$work/read-aloud
mkdir -p "$speech_deck/obj"
cp "$build/app/obj/data.csv" "$speech_deck/obj/"
printf '[deck]\ntitle=Zeměpis nahlas\nreadaloud=yes\n' >"$speech_deck/deck.ini"
read -r speech_pid _ < <(cd "$work" && timeout 20 "$probe" launch $(at 450 360) ff9900 10000 "$app" "$speech_deck")
timeout 20 "$probe" click $(at 511 420) 10000 "$(at_point 450 360)" >/dev/null
sleep 0.5
: >"$work/speech-next-ms"
for ((q = 1; q <= 20; q++)); do
    timeout 20 "$probe" click $(at 166 188) 10000 "$next_point" "$frame_point" >/dev/null
    if ((q < 20)); then
        timeout 20 "$probe" click $(at 680 477) 10000 "$next_point" "$frame_point" >>"$work/speech-next-ms"
    fi
done
speech_peak=$(peak_kb "$speech_pid")
stop "$speech_pid"
speech_next_median=$(median <"$work/speech-next-ms")
speech_next_range=$(sort -n "$work/speech-next-ms" | sed -n '1p;$p' | paste -sd-)
# The voice alone: every big caption and explanation line of the deck.
speech_times=$("$build/app/mapovnik-speech-bench" "$build/app/obj/data.csv")

next_median=$(median <"$work/next-ms")
next_range=$(sort -n "$work/next-ms" | sed -n '1p;$p' | paste -sd-)
answer_median=$(median <"$work/answer-ms")

verdict() { if awk "BEGIN { exit !($1) }"; then echo "met"; else echo "MISSED"; fi; }
start_ratio=$(awk -v a="$app_start" -v f="$floor_start" 'BEGIN { printf "%.2f", a / f }')
# The goal is for the program's own work: its deliberate 100 ms wait before
# the intro is left out.
work_ratio=$(awk -v a="$app_start" -v f="$floor_start" 'BEGIN { printf "%.2f", (a - 100) / f }')
peak_ratio=$(awk -v a="$app_peak" -v f="$floor_peak" 'BEGIN { printf "%.2f", a / f }')
echo
printf '%-36s %12s %12s %8s   %s\n' "" mapovnik floor ratio goal
printf '%-36s %12s %12s %8s   %s\n' "start-up to first screen (ms, median)" "$app_start" "$floor_start" \
    "$start_ratio" "(with the program's 100 ms wait)"
printf '%-36s %12s %12s %8s   %s\n' "  less the 100 ms wait (ms)" "$(awk -v a="$app_start" 'BEGIN { print a - 100 }')" "" \
    "$work_ratio" "<= 1.3x floor: $(verdict "$work_ratio <= 1.3")"
deck_work_ratio=$(awk -v a="$deck_start" -v f="$floor_start" 'BEGIN { printf "%.2f", (a - 100) / f }')
deck_peak_ratio=$(awk -v a="$deck_peak" -v f="$floor_peak" 'BEGIN { printf "%.2f", a / f }')
printf '%-36s %12s %12s %8s   %s\n' "start-up of zemepis.kvarteto (ms)" "$deck_start" "$floor_start" "" "(with the 100 ms wait)"
printf '%-36s %12s %12s %8s   %s\n' "  less the 100 ms wait (ms)" "$(awk -v a="$deck_start" 'BEGIN { print a - 100 }')" "" \
    "$deck_work_ratio" "<= 1.3x floor: $(verdict "$deck_work_ratio <= 1.3")"
printf '%-36s %12s %12s %8s   %s\n' "  peak RSS on its intro (MB)" "$(awk -v k="$deck_peak" 'BEGIN { printf "%.1f", k / 1024 }')" "" \
    "$deck_peak_ratio" "<= 1.6x floor: $(verdict "$deck_peak_ratio <= 1.6")"
shelf_line() {
    local name=$1 ms=$2
    printf '%-36s %12s %12s %8s   %s\n' "$name" "$ms" "$floor_start" "" "(with the 100 ms wait)"
    printf '%-36s %12s %12s %8s   %s\n' "  less the 100 ms wait (ms)" "$(awk -v a="$ms" 'BEGIN { print a - 100 }')" "" \
        "$(awk -v a="$ms" -v f="$floor_start" 'BEGIN { printf "%.2f", (a - 100) / f }')" \
        "<= 1.3x floor: $(verdict "($ms - 100) / $floor_start <= 1.3")"
}
shelf_line "start-up, five decks on the shelf (ms)" "$shelf_start"
if [ -n "$hung_start" ]; then
    shelf_line "  the school's share not answering" "$hung_start"
else
    echo "  (the school's share not answering: not measured, needs root, /dev/fuse and python3-fusepy)"
fi
printf '%-36s %12s %12s %8s   %s\n' "peak RSS over the run (MB)" "$(awk -v k="$app_peak" 'BEGIN { printf "%.1f", k / 1024 }')" \
    "$(awk -v k="$floor_peak" 'BEGIN { printf "%.1f", k / 1024 }')" "$peak_ratio" \
    "<= 1.6x floor: $(verdict "$peak_ratio <= 1.6")"
printf '%-36s %12s %12s %8s   %s\n' "  on the intro (MB)" "$(awk -v k="$intro_peak" 'BEGIN { printf "%.1f", k / 1024 }')" "" \
    "$(awk -v a="$intro_peak" -v f="$floor_peak" 'BEGIN { printf "%.2f", a / f }')" "(for comparison)"
printf '%-36s %12s %12s %8s   %s\n' "  after the last answer (MB)" "$(awk -v k="$game_peak" 'BEGIN { printf "%.1f", k / 1024 }')" "" \
    "$(awk -v a="$game_peak" -v f="$floor_peak" 'BEGIN { printf "%.2f", a / f }')" "(for comparison)"
printf '%-36s %12s %12s %8s   %s\n' "next quartet painted (ms, median)" "$next_median" "" "" \
    "<= 8 ms: $(verdict "$next_median <= 8")  (19 clicks, $next_range ms)"
printf '%-36s %12s\n' "answer painted (ms, median)" "$answer_median"
printf '%-36s %12s %12s %8s   %s\n' "  read aloud (ms, median)" "$speech_next_median" "" "" \
    "<= 8 ms: $(verdict "$speech_next_median <= 8")  (19 clicks, $speech_next_range ms)"
printf '%-36s %12s %12s %8s   %s\n' "  read aloud: peak RSS (MB)" "$(awk -v k="$speech_peak" 'BEGIN { printf "%.1f", k / 1024 }')" "" \
    "$(awk -v a="$speech_peak" -v f="$floor_peak" 'BEGIN { printf "%.2f", a / f }')" \
    "<= 1.6x floor: $(verdict "$speech_peak <= 1.6 * $floor_peak")"
while read -r what count rest; do
    case $what in
        setup) printf '%-36s %12s\n' "speech: setting the voice up (ms)" "$count" ;;
        captions | explanations) printf '%-36s %12s   %s\n' "speech: one of $count $what (ms)" \
            "$(awk '{ print $2 }' <<<"$rest")" "median; longest $(awk '{ print $4 }' <<<"$rest") ms" ;;
        audio) printf '%-36s %12s\n' "speech: seconds of it all" "$count" ;;
    esac
done <<<"$speech_times"
idle_line() {
    local name=$1 app=$2 floor=${3:-}
    read -r percent ms wakeups <<<"$app"
    printf '%-36s %12s %12s %8s   %s\n' "idle CPU over 5 s: $name (%)" "$percent" "${floor%% *}" "" \
        "0 %: $(verdict "$ms == 0")  ($ms ms on a CPU, $wakeups wake-ups)"
}
idle_line intro "$intro_idle" "$floor_idle"
idle_line game "$game_idle"
idle_line results "$results_idle"
echo "(start-ups include the program's own 100 ms wait before the intro)"
