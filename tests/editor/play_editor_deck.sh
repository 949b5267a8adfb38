#!/usr/bin/env bash
# End to end: the editor turns the fixture spreadsheet into the deck of a
# folder of its own (pictures in six formats and odd sizes) and packs it into
# one deck file, the checker passes it, and the game, started on the deck
# file in a write-protected folder whose path has spaces and Czech letters,
# plays a whole game on it, answered by clicks on what the screen shows, up
# to the results page with full marks, writing nothing beside the deck file.
source "$(dirname "$0")/../e2e/lib.sh"

: "${EDITOR_PROGRAM:?EDITOR_PROGRAM must name the built editor}"
: "${CHECK_PROGRAM:?CHECK_PROGRAM must name the built checker}"
FIXTURE="$(dirname "$0")/fixture/kvarteta.csv"

start_xvfb
make_app
DECK_DIR="$E2E_TMP/deck"
mkdir -p "$DECK_DIR/obj"
cp "$APP_DIR/obj/data.csv" "$DECK_DIR/obj/"
log "the editor imports the spreadsheet into a deck folder and packs it"
"$EDITOR_PROGRAM" --import "$FIXTURE" "$DECK_DIR" >"$E2E_TMP/import.log" 2>&1 ||
    { cat "$E2E_TMP/import.log" >&2; fail "the import failed"; }
grep -q "hotovo 89 kvartet" "$E2E_TMP/import.log" || fail "the import did not complete the deck: $(cat "$E2E_TMP/import.log")"
SHARED="$E2E_TMP/Sdílené balíčky"
DECK_FILE="$SHARED/Můj balíček.kvarteto"
mkdir -p "$SHARED"
"$EDITOR_PROGRAM" --pack "$DECK_DIR" "$DECK_FILE" || fail "the deck file was not written"
"$CHECK_PROGRAM" "$DECK_FILE" >"$E2E_TMP/check.log" || { cat "$E2E_TMP/check.log" >&2; fail "the checker found problems"; }
chmod 0444 "$DECK_FILE"
chmod 0555 "$SHARED"
before=$(stat -c "%n %s %.9Y" "$SHARED" "$SHARED"/*)
PROGRAM_ARGS=("$DECK_FILE")

source "$(dirname "$0")/fixture_colours.sh"

start_program
start_game
SCORE=0
for ((q = 1; q <= QUARTETS_PER_GAME; q++)); do
    click ${CANDIDATE_POINT[CORRECT]/,/ }
    wait_answered
    near "$RIGHT_LABEL" "$LIME" || fail "quartet $q: the partner of the big picture was not taken as right"
    SCORE=$((SCORE + 2))
    expect_pips "$SCORE"
    ((EXPLANATION > 0)) || fail "quartet $q: no explanation line"
    if ((q < QUARTETS_PER_GAME)); then next_quartet; fi
done

finish_with_full_marks
[[ "$(stat -c "%n %s %.9Y" "$SHARED" "$SHARED"/*)" == "$before" ]] || fail "the game wrote beside the deck file"
chmod 0755 "$SHARED"
log "passed"
