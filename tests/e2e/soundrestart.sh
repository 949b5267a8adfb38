#!/usr/bin/env bash
# Sound comes back after the audio server restarts: the PulseAudio server is
# stopped and started again while an answer's sound plays, and the next
# answer, as soon as the new server is up, is heard to its end;
# first with the same output as before, then with an output of a new name.
source "$(dirname "$0")/lib.sh"

start_xvfb
start_pulse
make_app
start_program
start_game

# Fails with $2 unless the recording $1 holds exactly one tone, of $3 Hz,
# lasting from $4 to $5 s.
expect_one_tone() {
    local runs
    runs=$(tone_runs "$1" "$TONE_RIGHT" "$TONE_WRONG")
    awk -v tone="$3" -v shortest="$4" -v longest="$5" '
        $1 != 0 && $3 - $2 >= 0.1 { heard[++n] = $1; from[n] = $2; to[n] = $3 }
        END { exit !(n == 1 && heard[1] == tone && to[1] - from[1] >= shortest && to[1] - from[1] <= longest) }
        ' <<<"$runs" || fail "$2; heard (Hz from to): $(echo $runs)"
}

# A wrong answer whose tone is cut by a restart of the audio server (with
# its sink named $1), then a right answer on the new server.
answers_around_a_restart() {
    log "a wrong answer (a $LENGTH_WRONG s tone); the audio server restarts while it plays (sink $1)"
    record_start "$E2E_TMP/before-$1.wav"
    click ${CANDIDATE_POINT[$(wrong_slot)]/,/ }
    wait_answered
    sleep 1
    restart_pulse "$1"
    record_stop
    expect_one_tone "$E2E_TMP/before-$1.wav" "the wrong-answer tone was not playing when the server stopped" \
        "$TONE_WRONG" 0.5 "$LENGTH_WRONG"
    # The next sound finds the new server, though the program has not
    # played anything since the old one went away.
    log "a right answer on the new server, at once"
    next_quartet
    record_start "$E2E_TMP/after-$1.wav"
    click ${CANDIDATE_POINT[CORRECT]/,/ }
    wait_answered
    sleep "$(awk -v l="$LENGTH_RIGHT" 'BEGIN { print l + 0.6 }')"
    record_stop
    expect_one_tone "$E2E_TMP/after-$1.wav" "the answer after the restart was not heard to its end" \
        "$TONE_RIGHT" "$(awk -v l="$LENGTH_RIGHT" 'BEGIN { print l - 0.15 }')" \
        "$(awk -v l="$LENGTH_RIGHT" 'BEGIN { print l + 0.15 }')"
}

answers_around_a_restart e2e_sink
next_quartet
answers_around_a_restart e2e_sink_after
log "passed"
