#!/usr/bin/env bash
# Captions read aloud are heard: with the machine's setting speech/enabled
# on, a deal speaks its big caption on the null sink, a right answer plays
# its tone to the end and then the explanation is spoken, and the player's
# F2 cannot switch off what the machine switched on.
source "$(dirname "$0")/lib.sh"

command -v sox >/dev/null || fail "sox is not installed (tools/deps.sh test)"
mkdir -p "$E2E_TMP/xdg/Mapovnik"
printf '[speech]\nenabled=true\n' >"$E2E_TMP/xdg/Mapovnik/Mapovnik.conf"
export XDG_CONFIG_DIRS="$E2E_TMP/xdg"

start_xvfb
start_pulse
make_app
start_program
wait_window FUvod
window_origin FUvod
record_start "$E2E_TMP/deal.wav"
click ${START_POINT/,/ }
wait_window FKvarteto
window_origin FKvarteto
wait_quartet
sleep 2.5
record_stop

# The loudness of a recording between $2 and $3 s (RMS of the samples, 0 to 1).
loudness() {
    sox "$1" -n trim "$2" "=$3" stat 2>&1 | awk '/RMS +amplitude/ { print $3 }'
}
heard=$(loudness "$E2E_TMP/deal.wav" 0 2.5)
awk -v rms="$heard" 'BEGIN { exit !(rms > 0.01) }' || fail "the deal's caption was not heard (RMS $heard)"
# Speech, not one of the game's tones.
tones=$(tone_runs "$E2E_TMP/deal.wav" "$TONE_RIGHT" "$TONE_WRONG" | awk -v r="$TONE_RIGHT" -v w="$TONE_WRONG" '($1 == r || $1 == w) && $3 - $2 > 0.3')
[ -z "$tones" ] || fail "a game tone was played at the deal: $tones"

log "a right answer: its tone whole, then the explanation"
press F2 # the machine's setting holds: nothing changes
record_start "$E2E_TMP/answer.wav"
click ${CANDIDATE_POINT[CORRECT]/,/ }
wait_answered
sleep "$(awk -v l="$LENGTH_RIGHT" 'BEGIN { print l + 3 }')"
record_stop
runs=$(tone_runs "$E2E_TMP/answer.wav" "$TONE_RIGHT" "$TONE_WRONG")
tone_end=$(awk -v r="$TONE_RIGHT" '$1 == r && $3 - $2 > 0.3 { print $3; exit }' <<<"$runs")
[ -n "$tone_end" ] || fail "the right answer's tone was not heard: $(echo $runs)"
length=$(awk -v r="$TONE_RIGHT" '$1 == r && $3 - $2 > 0.3 { print $3 - $2; exit }' <<<"$runs")
awk -v l="$length" -v want="$LENGTH_RIGHT" 'BEGIN { exit !(l > want - 0.15) }' ||
    fail "the right answer's tone was cut after $length s (the file is $LENGTH_RIGHT s)"
after=$(loudness "$E2E_TMP/answer.wav" "$tone_end" "$(awk -v t="$tone_end" 'BEGIN { print t + 2 }')")
awk -v rms="$after" 'BEGIN { exit !(rms > 0.01) }' || fail "the explanation was not heard after the tone (RMS $after)"
log "passed: deal $heard, explanation $after"
