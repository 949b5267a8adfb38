#!/usr/bin/env bash
# Two whole games by keys with a class list and a results folder set for
# the machine: in the first the pupil types part of a name and picks it from
# the offered names with the arrow keys, in the second types a name the list
# does not have. The teacher's program reads both records back by its
# command-line export.
source "$(dirname "$0")/lib.sh"

: "${MAPOVNIK_VYSLEDKY:?MAPOVNIK_VYSLEDKY must name the teacher program, mapovnik-vysledky}"
RESULTS=$E2E_TMP/vysledky
mkdir -p "$RESULTS" "$E2E_TMP/etc/Mapovnik"
printf 'třída\tjméno\n3.A\tJan Novák\n3.B\tJana Nováková\n3.B\tPetr Svoboda\n' >"$E2E_TMP/trida.txt"
printf '[results]\nfolder=%s\nclassList=%s\n' "$RESULTS" "$E2E_TMP/trida.txt" >"$E2E_TMP/etc/Mapovnik/Mapovnik.conf"
export XDG_CONFIG_DIRS=$E2E_TMP/etc

start_xvfb
czech_keyboard
make_app
start_to_the_intro

records_are() { (($(find "$RESULTS" -name '*.json' | wc -l) == $1)); }
# The offered names: a list window below the name field.
popup_shown() {
    shot
    (($(ink 351 400 321 60) > 50))
}

log "game 1: part of a name, picked from the class list"
play_by_keys_to_the_name
xdotool type --delay 60 "nov"
wait_for 10 popup_shown || fail "no names offered for \"nov\""
xdotool key Down Return Return
wait_for 30 records_are 1 || fail "no record of game 1 in the results folder"
click ${CLOSE_POINT/,/ }
wait_window_gone FHra

log "game 2: a name the list does not have"
play_by_keys_to_the_name
xdotool type --delay 60 "Karel"
xdotool key Return
wait_for 30 records_are 2 || fail "no record of game 2 in the results folder"

log "the teacher's export reads both"
summary=$("$MAPOVNIK_VYSLEDKY" --results "$RESULTS" --export "$E2E_TMP/trida.csv") || fail "the export failed: $summary"
[ "$summary" = "Her: 2, žáků: 2, přeskočených souborů: 0, her nalezených dvakrát: 0." ] || fail "the export read: $summary"
grep -q $'^3.A;Jan Novák;1;' "$E2E_TMP/trida.csv" || fail "no row of Jan Novák of 3.A: $(cat "$E2E_TMP/trida.csv")"
grep -q $'^;Karel;1;' "$E2E_TMP/trida.csv" || fail "no row of Karel without a class: $(cat "$E2E_TMP/trida.csv")"
# Each quartet of the games has its row: the deck (the content that came
# with the program, "Zeměpis") and its line.
(($(grep -cE '^Zeměpis;[0-9]+;' "$E2E_TMP/trida.csv") >= 20)) || fail "the quartets' rows are missing"
log "passed"
