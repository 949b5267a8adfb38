#!/usr/bin/env bash
# The answer sounds are really heard: recorded from a PulseAudio null sink,
# a right answer plays the right-answer tone to its end, a wrong answer the
# other tone, and a new sound cuts the one still playing.
source "$(dirname "$0")/lib.sh"

start_xvfb
start_pulse
make_app
start_program
start_game

record_start "$E2E_TMP/answers.wav"
log "a right answer, heard to its end"
click ${CANDIDATE_POINT[CORRECT]/,/ }
wait_answered
sleep "$(awk -v l="$LENGTH_RIGHT" 'BEGIN { print l + 0.6 }')"
next_quartet
log "a wrong answer (a $LENGTH_WRONG s tone), cut short by a right one"
click ${CANDIDATE_POINT[$(wrong_slot)]/,/ }
wait_answered
sleep 0.5
next_quartet
click ${CANDIDATE_POINT[CORRECT]/,/ }
wait_answered
sleep "$(awk -v l="$LENGTH_RIGHT" 'BEGIN { print l + 0.6 }')"
record_stop

runs=$(tone_runs "$E2E_TMP/answers.wav" "$TONE_RIGHT" "$TONE_WRONG")
# Expected runs of sound: right (whole), wrong (cut short), right (whole),
# the first two apart by silence, the last two back to back.
awk -v right="$TONE_RIGHT" -v wrong="$TONE_WRONG" -v right_length="$LENGTH_RIGHT" \
    -v wrong_length="$LENGTH_WRONG" '
    $1 != 0 && $3 - $2 >= 0.1 { tone[++n] = $1; from[n] = $2; to[n] = $3 }
    END {
        if (n != 3 || tone[1] != right || tone[2] != wrong || tone[3] != right) {
            print "expected the tones " right ", " wrong ", " right; exit 1
        }
        for (i = 1; i <= 3; i += 2)
            if (to[i] - from[i] < right_length - 0.15 || to[i] - from[i] > right_length + 0.15) {
                print "a right-answer tone lasted " to[i] - from[i] " s, the file " right_length " s"; exit 1
            }
        if (from[2] - to[1] < 0.2) { print "no silence between the first two answers"; exit 1 }
        if (to[2] - from[2] > wrong_length - 1.5) { print "the wrong-answer tone was not cut: " to[2] - from[2] " s"; exit 1 }
        if (from[3] - to[2] > 0.1) { print "silence of " from[3] - to[2] " s before the new sound"; exit 1 }
    }' <<<"$runs" || fail "answer sounds; heard (Hz from to): $(echo $runs)"
log "passed"
