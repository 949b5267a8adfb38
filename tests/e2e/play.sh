#!/usr/bin/env bash
# Two whole games of the built program as a player plays them, with no window
# manager: the intro, twenty quartets answered by clicks on what the screen
# shows (right, wrong and one after the 50:50 help), the score in pips, the
# results screen with a typed Czech name, the page file byte for byte, the
# print button, the closing music, back to the intro, and the exit question.
# The second game is played by keys alone.
source "$(dirname "$0")/lib.sh"

start_xvfb
czech_keyboard
start_pulse
make_app
start_program

log "intro over the backdrop, centred"
wait_window FormBg
wait_window FUvod
window_origin FUvod
[ "$WX $WY $WIDTH $HEIGHT" = "0 0 1280 1024" ] ||
    fail "intro at ($WX,$WY) ${WIDTH}x$HEIGHT, expected the whole 1280x1024 monitor"
[ "$(shown_screens)" = "FormBg FUvod" ] || fail "screens shown: $(shown_screens)"
TEASER_POINTS=(228,270 796,262 228,590 796,582)
read_intro() {
    shot
    mapfile -t TEASERS < <(pixels "${TEASER_POINTS[@]}")
}
intro_painted() {
    read_intro
    near "$(pixel 450 360)" "$ORANGE" && ! near "${TEASERS[3]}" "$WHITE"
}
wait_for 10 intro_painted || fail "the intro was not painted"
expect_pixel -100 -100 "$BLACK" "backdrop"
expect_pixel 1130 870 "$BLACK" "backdrop"
expect_pixel 300 50 "$COLOUR_LOGO" "logo"
expect_pixel 511 420 "$COLOUR_START" "start button"
expect_pixel 823 40 "$COLOUR_INFO" "info button"
expect_pixel 903 40 "$COLOUR_HELP" "help button"
expect_pixel ${CLOSE_POINT/,/ } "$COLOUR_CLOSE" "close button"
expect_pixel 444 400 "$BLACK" "outline of the orange square"
[ "$(printf '%s\n' "${TEASERS[@]}" | sort -u | wc -l)" = 4 ] || fail "four different teasers expected: ${TEASERS[*]}"
FIRST_TEASERS=("${TEASERS[@]}")

SCORE=0
# Plays the quartet on screen: R right, W wrong, F the 50:50 help then right.
# Checks the feedback the player sees.
play_quartet() {
    local action=$1 number=$2 chosen s
    local correct=$CORRECT
    local hidden=()
    if [ "$action" = F ]; then
        click ${FIFTY_POINT/,/ }
        fifty_used() {
            read_game
            near "$FIFTY" "$WHITE" || return 1
            hidden=()
            for s in 1 2 3 4; do
                near "${CANDIDATE[s]}" "$WHITE" && hidden+=("$s")
            done
            ((${#hidden[@]} == 2))
        }
        wait_for 5 fifty_used || fail "quartet $number: the 50:50 help did not hide two candidates (${CANDIDATE[*]:1})"
        for s in "${hidden[@]}"; do
            ((s != correct)) || fail "quartet $number: the 50:50 help hid the correct candidate"
            near "${FRAME[s]}" "$WHITE" || fail "quartet $number: frame $s of a hidden candidate is ${FRAME[s]}"
        done
        ((CORRECT == correct)) || fail "quartet $number: the correct candidate changed after the 50:50 help"
    fi
    case $action in
        R | F) chosen=$correct ;;
        W) chosen=$(wrong_slot) ;;
    esac
    click ${CANDIDATE_POINT[chosen]/,/ }
    wait_answered
    case $action in
        R) SCORE=$((SCORE + 2)) ;;
        F) SCORE=$((SCORE + 1)) ;;
    esac

    if [ "$action" = W ]; then
        near "$WRONG_LABEL" "$RED" && near "$RIGHT_LABEL" "$WHITE" ||
            fail "quartet $number: wrong answer shows ($RIGHT_LABEL / $WRONG_LABEL), expected \"Špatně\" on red"
        near "${FRAME[chosen]}" "$RED" 40 || fail "quartet $number: frame of the chosen slot is ${FRAME[chosen]}, expected red"
    else
        near "$RIGHT_LABEL" "$LIME" || fail "quartet $number: right answer shows $RIGHT_LABEL, expected \"Správně\" on lime"
    fi
    near "${FRAME[correct]}" "$LIME" 40 || fail "quartet $number: frame of the correct slot is ${FRAME[correct]}, expected lime"
    for s in 1 2 3 4; do
        ((s == correct || s == chosen)) && continue
        if [[ " ${hidden[*]} " == *" $s "* ]]; then
            near "${FRAME[s]}" "$WHITE" || fail "quartet $number: frame $s of a hidden candidate came back"
        else
            near "${FRAME[s]}" "$BLACK" 40 || fail "quartet $number: frame $s is ${FRAME[s]}, expected black"
        fi
    done
    near "${CANDIDATE[chosen]}" "$WHITE" && fail "quartet $number: the chosen picture vanished"
    near "$FIFTY" "$WHITE" || fail "quartet $number: the 50:50 button is still shown after the answer"
    ((EXPLANATION > 0)) || fail "quartet $number: no explanation line"
    expect_pips "$SCORE"
}

log "game 1: right, wrong and 50:50 answers"
click ${START_POINT/,/ }
wait_window FKvarteto
window_origin FKvarteto
[ "$OX $OY" = "128 128" ] || fail "game screen at ($OX,$OY)"
wait_quartet
expect_pips 0
PLAN=(R R W R R R R F R R W R R R R R W R R R)
for ((q = 1; q <= QUARTETS_PER_GAME; q++)); do
    play_quartet "${PLAN[q - 1]}" "$q"
    if ((q == 1)); then
        # Once answered, the quartet takes no second answer.
        before=("${FRAME[@]}" "${PIP[@]}" "$RIGHT_LABEL" "$WRONG_LABEL")
        click ${CANDIDATE_POINT[$(wrong_slot)]/,/ }
        answer_unchanged() {
            read_game
            [ "${before[*]}" = "$(echo "${FRAME[@]}" "${PIP[@]}" "$RIGHT_LABEL" "$WRONG_LABEL")" ]
        }
        holds_for 1 answer_unchanged || fail "a second click after the answer changed the screen"
    fi
    if ((q < QUARTETS_PER_GAME)); then next_quartet; fi
done
((SCORE == 33)) || fail "score $SCORE, the plan gives 33"

log "results screen: a Czech name, the page, the print button, the music"
click ${NEXT_POINT/,/ }
wait_window FHra
window_origin FHra
[ "$OX $OY" = "128 128" ] || fail "results screen at ($OX,$OY)"
[ "$(shown_screens)" = "FormBg FUvod FKvarteto FHra" ] || fail "screens shown: $(shown_screens)"
name_entry_shown() {
    shot
    near "$(pixel 732 384)" "$COLOUR_NEXT" && (($(ink 351 374 321 24) > 0))
}
wait_for 10 name_entry_shown || fail "the name entry was not shown"
expect_pixel 511 716 "$WHITE" "print button (hidden before the page)"
expect_pixel 343 384 "$BLACK" "frame of the name field" 40
# Under Wine a capital letter with a caron typed by xdotool is lost on the
# way from the X keyboard to the Windows program (Wine's keyboard mapping;
# a real keyboard on Windows is no part of it): small Czech letters there.
PLAYER_NAME='Žofie Nováková'
[ -z "$E2E_WINE" ] || PLAYER_NAME='Zdeňka Nováková'
xdotool type --delay 80 "$PLAYER_NAME"
sleep 0.3
record_start "$E2E_TMP/song.wav"
click 732 384
page_shown() {
    shot
    near "$(pixel 211 300)" "$BLACK" 40 && (($(colour_count 212 55 600 603 "$COLOUR_RESULT") >= 160 * 120 - 400))
}
wait_for 10 page_shown || fail "the results page was not shown with its picture"
[ -f "$RESULTS_PAGE" ] || fail "no results page at $RESULTS_PAGE"
"$E2E_TOOL" page "$RESULTS_PAGE" "$PLAYER_NAME" 33 "$PROGRAM_APP_DIR/" >/dev/null ||
    fail "the results page is not the page for \"$PLAYER_NAME\" with 33 points"
(($(ink 212 55 600 603) > 200)) || fail "no text in the page viewer"
expect_pixel 511 716 "$COLOUR_PRINT" "print button (score 33)"
expect_pixel ${CLOSE_POINT/,/ } "$COLOUR_CLOSE" "close button"
# Let the music play a second, then close: it stops with the results screen.
sleep 1
click ${CLOSE_POINT/,/ }
wait_window_gone FHra
wait_window_gone FKvarteto
[ "$(shown_screens)" = "FormBg FUvod" ] || fail "after closing the results: $(shown_screens)"
window_origin FUvod
read_intro
[ "${TEASERS[*]}" = "${FIRST_TEASERS[*]}" ] || fail "the teasers changed after a game"
sleep 1.5
record_stop
runs=$(tone_runs "$E2E_TMP/song.wav" "$TONE_SONG_HIGH" "$TONE_SONG_LOW" "$TONE_RIGHT" "$TONE_WRONG")
check_music() {
    local tone=$1 other=$2 runs=$3
    # The song (the file lasts $LENGTH_SONG s) is heard from the page on until
    # the close, then only silence: empty.wav cut it. The recording goes on
    # for 1.5 s after the close.
    awk -v tone="$tone" -v other="$other" '
        { last = $1; last_length = $3 - $2 }
        $1 == other { print "the other song was heard"; bad = 1 }
        $1 == tone { song++; length_ = $3 - $2; after = 1; next }
        after && $1 != 0 { print "heard " $1 " Hz after the song"; bad = 1 }
        END {
            if (song != 1) { print song + 0 " runs of the song"; bad = 1 }
            else if (length_ < 0.5) { print "the song lasted only " length_ " s"; bad = 1 }
            else if (last != 0 || last_length < 1) { print "the song was not cut by the close"; bad = 1 }
            exit bad
        }' <<<"$runs" || fail "closing music: expected $tone Hz cut by the close; heard (Hz from to): $(echo $runs)"
}
check_music "$TONE_SONG_HIGH" "$TONE_SONG_LOW" "$runs"

log "game 2 by keys: every answer wrong, the 50:50 help by H, next by Enter and Space, the default name by Enter"
click ${START_POINT/,/ }
wait_window FKvarteto
window_origin FKvarteto
wait_quartet
# The keypad's digits as Num Lock off gives them: End, Down, Page Down, Left.
KEYPAD=(- KP_End KP_Down KP_Next KP_Left)
for ((q = 1; q <= QUARTETS_PER_GAME; q++)); do
    if ((q == 3)); then
        press h
        fifty_by_key() {
            read_game
            near "$FIFTY" "$WHITE" && (($(for s in 1 2 3 4; do near "${CANDIDATE[s]}" "$WHITE" && echo; done | wc -l) == 2))
        }
        wait_for 5 fifty_by_key || fail "game 2: H did not use the 50:50 help"
    fi
    slot=$(wrong_slot)
    if ((q % 2)); then press "$slot"; else press "${KEYPAD[slot]}"; fi
    wait_answered
    near "$WRONG_LABEL" "$RED" || fail "game 2, quartet $q: no \"Špatně\""
    near "${FRAME[slot]}" "$RED" 40 || fail "game 2, quartet $q: key $slot did not answer slot $slot"
    expect_pips 0
    if ((q < QUARTETS_PER_GAME)); then
        if ((q % 2)); then press Return; else press space; fi
        wait_quartet
    fi
done
press Return
wait_window FHra
wait_for 10 name_entry_shown || fail "the name entry was not shown"
record_start "$E2E_TMP/song0.wav"
press Return
wait_for 10 page_shown || fail "the results page was not shown"
"$E2E_TOOL" page "$RESULTS_PAGE" 'Jan Novák' 0 "$PROGRAM_APP_DIR/" >/dev/null ||
    fail "the results page is not the page for \"Jan Novák\" with 0 points"
expect_pixel 511 716 "$WHITE" "print button (score 0)"
sleep 1
click ${CLOSE_POINT/,/ }
wait_window_gone FHra
wait_window_gone FKvarteto
sleep 1.5
record_stop
runs=$(tone_runs "$E2E_TMP/song0.wav" "$TONE_SONG_HIGH" "$TONE_SONG_LOW" "$TONE_RIGHT" "$TONE_WRONG")
check_music "$TONE_SONG_LOW" "$TONE_SONG_HIGH" "$runs"

log "the exit question: Esc keeps the program, Enter ends it"
click ${CLOSE_POINT/,/ }
wait_window Dotaz
xdotool key Escape
wait_window_gone Dotaz
[ "$(shown_screens)" = "FormBg FUvod" ] || fail "after \"Ne\": $(shown_screens)"
click ${CLOSE_POINT/,/ }
wait_window Dotaz
xdotool key Return
wait_program_exit 10
[ "$PROGRAM_STATUS" = 0 ] || fail "the program ended with status $PROGRAM_STATUS"
# No pupil's name outlives the program: its page and the page's folder are gone.
[ ! -e "$RESULTS_PAGE" ] || fail "the results page is left at $RESULTS_PAGE"
# The folder stays only where it also holds the computer's copies of the
# games' records (on Windows both lie in %LOCALAPPDATA%\Mapovnik).
if [ -e "${RESULTS_PAGE%/*}" ]; then
    left=$(ls -A "${RESULTS_PAGE%/*}")
    [ "$left" = vysledky ] || fail "the results page's folder is left: $left"
fi
log "passed"
