#!/usr/bin/env bash
# Hostile content files on the real program. Each case copies a good content
# folder, puts one kind of hostile file in place of one content file (or of
# every file of one kind, so the random draw cannot miss it), starts the
# program under a bound on its address space and its running time, and
# checks what a player meets: an error box for a deck or a picture, silence
# and a normal answer for a sound. In every case the program stays usable:
# after an error box a game starts once the good file is back, after a silent
# answer the game goes on and the other sound is heard; the program's
# resident memory stays small, and it ends by the exit question with status 0.
#
# Then a game start that fails part-way (the deck gone, then a button
# picture gone) between two games: the failed game screen and the good game
# after it count from the beginning, and the good game takes all twenty
# quartets to reach the results.
source "$(dirname "$0")/lib.sh"

# The program's address space is bounded, so a runaway read or decode fails
# before it takes the machine's memory. The bound leaves room for the 2 GiB
# sound to be read whole, so a program that tried would show it in its
# resident peak, which must stay far below. Each case has this many seconds.
ADDRESS_SPACE=$((5 << 30))
RESIDENT_PEAK_KB=$((256 << 10))
CASE_SECONDS=60

# The readers themselves meet every kind of special and oversized file in the
# widget and content tests (a link to /dev/zero, pictures claiming huge sizes,
# sounds that are FIFOs or devices); here one case of each kind of content
# file and of each outcome proves that the program reads through them.
#
# One case a line: name | content files replaced (globs) | hostile file |
# outcome | the error box's text (an extended regular expression).
#   start-error   starting a game shows the error box
#   refused       starting a game shows the error box, and the intro stays
#   intro-error   the program's start shows the error box, then the intro
#   silent        the answer whose sound the file is plays nothing
CASES=(
    "deck FIFO|obj/data.csv|fifo|start-error|Soubor „obj/data.csv“ nelze přečíst: není to obyčejný soubor, ale roura \(FIFO\)\."
    "deck of 5 quartets|obj/data.csv|short-deck|refused|Balíček má jen 5 kvartet se všemi obrázky a popisky, hra jich potřebuje aspoň $QUARTETS_PER_GAME\."
    "big deck pictures FIFOs|obj/velky*.jpg|fifo|start-error|Obrázek „obj/velky[0-9]\.jpg“ nelze načíst\. V balíčku už není jiné kvarteto, které by šlo ukázat celé, a tak hra nemůže pokračovat\."
    "teasers FIFOs|obj/v[0-9][0-9].jpg|fifo|intro-error|Obrázek „obj/v[0-9][0-9]\.jpg“ nelze načíst\."
    "right-answer sound a sparse 2 GiB WAV|snd/spravne.wav|wav-2g|silent|"
)

start_xvfb
start_pulse
start_session_bus
make_app "$E2E_TMP/good"
GOOD_DIR=$APP_DIR

# Puts hostile files of kind $1 at the paths $2... of the case's folder.
make_hostile() {
    local kind=$1
    shift
    rm -f "$@"
    case $kind in
        fifo) mkfifo "$@" ;;
        # Only the header is written: the rest is a hole in the file.
        wav-2g) "$E2E_TOOL" hostile wav "$1" $((2 << 30)) ;;
        # The first five lines of the good deck, in its CR LF line ends.
        short-deck) head -n 5 "$GOOD_DIR/obj/data.csv" >"$1" ;;
        *) fail "unknown hostile file $kind" ;;
    esac
}

# Starts the program of the case's folder with its bounds: the address
# space, and $1 seconds to live.
start_bounded() {
    local lifetime=$LIFETIME
    LIFETIME=$1
    start_program prlimit --as="$ADDRESS_SPACE"
    LIFETIME=$lifetime
}

# Checks that the error box is shown with the text $1 (an extended regular
# expression for the whole line), then closes it by its OK button (Enter).
expect_error_box() {
    local pattern=$1
    wait_window Mapovnik
    wait_for 5 window_says Mapovnik "$pattern" ||
        fail "the error box says: $(window_texts Mapovnik | tr '\n' '|'), expected: $pattern"
    press Return
    wait_window_gone Mapovnik
}

# Closes the game screen by its close button; the intro is left.
close_game() {
    window_origin FKvarteto
    click ${CLOSE_POINT/,/ }
    wait_window_gone FKvarteto
    [ "$(shown_screens)" = "FormBg FUvod" ] || fail "after closing the game: $(shown_screens)"
    window_origin FUvod
}

# Starts a game from the intro and waits for its first quartet, with no
# point earned.
start_good_game() {
    start_game
    expect_pips 0
}

# Either the error box or a quartet waiting for its answer.
box_or_quartet() {
    window_shown Mapovnik || quartet_waiting
}

# Answers the quartet on screen, right (R) or wrong (W), while recording
# for $2 seconds after the answer shows: sets HEARD to the tones heard,
# "Hz from to" a line, silence left out.
answer_recorded() {
    local action=$1 slot
    record_start "$E2E_TMP/answer.wav"
    if [ "$action" = R ]; then slot=$CORRECT; else slot=$(wrong_slot); fi
    click ${CANDIDATE_POINT[slot]/,/ }
    wait_answered
    sleep "$2"
    record_stop
    HEARD=$(tone_runs "$E2E_TMP/answer.wav" "$TONE_RIGHT" "$TONE_WRONG" | awk '$1 != 0 && $3 - $2 >= 0.1')
    if [ "$action" = R ]; then
        near "$RIGHT_LABEL" "$LIME" || fail "a right answer shows no \"Správně\" ($RIGHT_LABEL)"
    else
        near "$WRONG_LABEL" "$RED" || fail "a wrong answer shows no \"Špatně\" ($WRONG_LABEL)"
    fi
}

# Ends the program by the exit question and checks its status.
exit_program() {
    window_origin FUvod
    click ${CLOSE_POINT/,/ }
    wait_window Dotaz
    press Return
    wait_program_exit 10
    [ "$PROGRAM_STATUS" = 0 ] || fail "the program ended with status $PROGRAM_STATUS"
}

run_case() {
    local name=$1 targets=$2 kind=$3 outcome=$4 message=$5
    local dir="$E2E_TMP/case" path pid peak started=$SECONDS
    rm -rf "$dir"
    cp -a "$GOOD_DIR" "$dir"
    APP_DIR=$dir
    local replaced=()
    for path in $dir/$targets; do
        [ -e "$path" ] || fail "$name: no content file $targets"
        replaced+=("${path#"$dir/"}")
    done
    (cd "$dir" && make_hostile "$kind" "${replaced[@]}")
    start_bounded "$CASE_SECONDS"

    if [ "$outcome" = intro-error ]; then
        expect_error_box "$message"
        wait_window FUvod
    else
        wait_window FUvod
    fi
    window_origin FUvod

    case $outcome in
        start-error | intro-error)
            [ "$outcome" = intro-error ] || {
                click ${START_POINT/,/ }
                expect_error_box "$message"
                # The game screen opens as far as it got; it closes as ever.
                wait_window FKvarteto
                close_game
            }
            ;;
        refused)
            click ${START_POINT/,/ }
            expect_error_box "$message"
            no_game_screen() { ! window_shown FKvarteto; }
            holds_for 2 no_game_screen || fail "$name: a game screen opened on the refused deck"
            ;;
        silent)
            local hostile_answer=R other_answer=W other_tone=$TONE_WRONG
            if [ "${replaced[0]}" = snd/spatne.wav ]; then
                hostile_answer=W other_answer=R other_tone=$TONE_RIGHT
            fi
            start_good_game
            answer_recorded "$hostile_answer" 1
            [ -z "$HEARD" ] || fail "$name: heard (Hz from to) $(echo $HEARD) instead of silence"
            window_shown Mapovnik && fail "$name: an error box for a sound"
            # The other sound still plays.
            next_quartet
            answer_recorded "$other_answer" 0.7
            awk -v tone="$other_tone" '$1 == tone { found = 1 } END { exit !found }' <<<"$HEARD" ||
                fail "$name: the other answer's sound ($other_tone Hz) was not heard: $(echo $HEARD)"
            close_game
            ;;
        *) fail "unknown outcome $outcome" ;;
    esac

    # With the good files back, a game starts as ever (after a sound, the
    # game went on as ever).
    if [ "$outcome" != silent ]; then
        # Removed first: a FIFO would take the copy and block.
        (cd "$GOOD_DIR" && cp --remove-destination --parents "${replaced[@]}" "$dir/")
        start_good_game
        close_game
    fi

    pid=$(program_process)
    [ -n "$pid" ] || fail "$name: the program is gone"
    peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
    ((peak <= RESIDENT_PEAK_KB)) || fail "$name: resident memory peaked at $peak kB"
    exit_program
    log "$name: passed in $((SECONDS - started)) s, resident peak $((peak >> 10)) MB"
}

for line in "${CASES[@]}"; do
    IFS='|' read -r name targets kind outcome message <<<"$line"
    log "case: $name"
    run_case "$name" "$targets" "$kind" "$outcome" "$message"
done

log "a game start that fails part-way, then a good game"
APP_DIR=$GOOD_DIR
start_bounded $((2 * CASE_SECONDS))
wait_window FUvod
start_good_game
# The counters as a game starts ("Zbývá kvartet: $QUARTETS_PER_GAME", 0 points).
REMAINING_RECT=(720 648 217 23)
POINTS_RECT=(272 648 49 25)
counters() {
    shot
    local rect
    for rect in REMAINING_RECT POINTS_RECT; do
        local -n r=$rect
        convert "$SHOT" -crop "${r[2]}x${r[3]}+$((OX + r[0]))+$((OY + r[1]))" +repage rgb:- | md5sum
    done
}
FRESH=$(counters)
for q in 1 2 3; do
    click ${CANDIDATE_POINT[CORRECT]/,/ }
    wait_answered
    next_quartet
done
[ "$(counters)" != "$FRESH" ] || fail "the counters look the same after three answers"
close_game

for missing in "obj/data.csv|Soubor „obj/data.csv“ nelze otevřít: soubor neexistuje\." \
    "img/bnext.bmp|Obrázek „img/bnext\.bmp“ nelze načíst\."; do
    IFS='|' read -r missing message <<<"$missing"
    mv "$APP_DIR/$missing" "$E2E_TMP/aside"
    click ${START_POINT/,/ }
    expect_error_box "$message"
    wait_window FKvarteto
    window_origin FKvarteto
    [ "$(counters)" = "$FRESH" ] || fail "without $missing: the game screen does not show 20 quartets to come and 0 points"
    close_game
    mv "$E2E_TMP/aside" "$APP_DIR/$missing"
done

start_good_game
[ "$(counters)" = "$FRESH" ] || fail "the good game does not start at 20 quartets to come and 0 points"
for ((q = 1; q <= QUARTETS_PER_GAME; q++)); do
    click ${CANDIDATE_POINT[CORRECT]/,/ }
    wait_answered
    expect_pips $((2 * q))
    if ((q < QUARTETS_PER_GAME)); then
        click ${NEXT_POINT/,/ }
        wait_for 10 quartet_waiting || fail "no quartet after $q answers (the results came early?)"
        window_shown FHra && fail "the results after $q answers"
    fi
done
click ${NEXT_POINT/,/ }
wait_window FHra
window_origin FHra
click ${CLOSE_POINT/,/ }
wait_window_gone FHra
wait_window_gone FKvarteto
exit_program

# A deck file that is no deck file: one box naming it and why, then the
# shipped deck's intro, which plays.
broken="$E2E_TMP/Rozbitý balíček.kvarteto"
printf 'obrázek;popisek\r\n' >"$broken"
PROGRAM_ARGS=("$broken")
start_program
expect_error_box "Balíček „.*Rozbitý balíček\.kvarteto“ nejde otevřít: není to balíček kvartet, nebo je poškozený\."
wait_window FUvod
start_good_game
close_game
exit_program
PROGRAM_ARGS=()

# A deck file whose pictures obj/velky3.jpg (the big picture of every eighth
# quartet) and obj/maly6.jpg (a candidate of four quartets in eight) fail
# their check sums: 44 of its 89 quartets cannot be shown whole. The player
# is told once, never sees a quartet in part or over the one before, and the
# game of twenty quartets all shown whole ends with full marks.
log "a deck file with two damaged pictures: a whole game"
damaged="$E2E_TMP/Poškozené obrázky.kvarteto"
"$E2E_TOOL" deckfile "$GOOD_DIR" "$damaged" obj/velky3.jpg obj/maly6.jpg || fail "cannot make the deck file"
SET_ASIDE_MESSAGE="Obrázek „obj/(velky3|maly6)\.jpg“ nelze načíst\. Hra toto kvarteto vynechá a rozdá místo něj jiné\."
SET_ASIDE_BOXES=0
take_set_aside_box() {
    window_shown Mapovnik || return 0
    expect_error_box "$SET_ASIDE_MESSAGE"
    SET_ASIDE_BOXES=$((SET_ASIDE_BOXES + 1))
    window_origin FKvarteto
}
# The palette index of colour $1, or nothing.
colour_index() {
    local c
    for ((c = 0; c < QUARTET_COLOURS; c++)); do
        local name="QUARTET_COLOUR_$c"
        if near "$1" "${!name}"; then
            echo "$c"
            return
        fi
    done
}
# The quartet on screen is one of the deck, whole: quartet k shows colour
# k mod 8 big and the colours k, k + 1, k + 2, k + 3 (mod 8) as candidates;
# the damaged pictures belong to the quartets of colours 3 to 6.
quartet_whole() {
    local big s c want=" " got=" "
    big=$(colour_index "$BIG")
    [ -n "$big" ] && ((big < 3 || big > 6)) || return 1
    for s in 0 1 2 3; do want+="$(((big + s) % QUARTET_COLOURS)) "; done
    for s in 1 2 3 4; do
        c=$(colour_index "${CANDIDATE[s]}")
        [ -n "$c" ] && [[ $want == *" $c "* ]] && [[ $got != *" $c "* ]] || return 1
        got+="$c "
    done
}
# Waits for the next quartet, taking the box that tells of one set aside.
next_whole_quartet() {
    wait_for 10 box_or_quartet || fail "neither a quartet nor a box"
    take_set_aside_box
    wait_quartet
    quartet_whole || fail "a quartet not shown whole: big $BIG, candidates ${CANDIDATE[*]:1}"
}
# Answers right; a box shown late takes the click, which is then made again.
answer_right() {
    local tries
    for tries in 1 2; do
        click ${CANDIDATE_POINT[CORRECT]/,/ }
        answered_or_box() { window_shown Mapovnik || answered; }
        wait_for 10 answered_or_box || fail "the answer was not shown"
        window_shown Mapovnik || return 0
        take_set_aside_box
        wait_quartet
    done
    fail "the answer was not taken"
}
PROGRAM_ARGS=("$damaged")
start_bounded $((2 * CASE_SECONDS))
wait_window FUvod
window_origin FUvod
click ${START_POINT/,/ }
# A first quartet set aside is told before the game screen shows.
box_or_game() { window_shown Mapovnik || window_shown FKvarteto; }
wait_for 10 box_or_game || fail "no game screen"
window_shown Mapovnik && expect_error_box "$SET_ASIDE_MESSAGE" && SET_ASIDE_BOXES=1
wait_window FKvarteto
window_origin FKvarteto
next_whole_quartet
for ((q = 1; q <= 20; q++)); do
    answer_right
    expect_pips $((2 * q))
    if ((q < 20)); then
        click ${NEXT_POINT/,/ }
        next_whole_quartet
    fi
done
# Drawing 20 of 89 quartets without meeting one of the 44 damaged ones
# happens less than once in ten million games.
((SET_ASIDE_BOXES == 1)) || fail "told $SET_ASIDE_BOXES times of a quartet set aside"
finish_with_full_marks
exit_program
PROGRAM_ARGS=()
log "passed"
