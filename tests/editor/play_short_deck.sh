#!/usr/bin/env bash
# End to end: a table of 14 quartets, imported by the editor without a
# window into a new folder, makes a deck of 10-quartet games; packed into
# one deck file, the checker passes it, and the game plays 10 quartets on it,
# with 20 pips, to the results page with full marks, 20 points.
source "$(dirname "$0")/../e2e/lib.sh"

: "${EDITOR_PROGRAM:?EDITOR_PROGRAM must name the built editor}"
: "${CHECK_PROGRAM:?CHECK_PROGRAM must name the built checker}"
FIXTURE_DIR="$(dirname "$0")/fixture"

start_xvfb
make_app
TABLE_DIR="$E2E_TMP/tabulka"
mkdir -p "$TABLE_DIR"
cp "$FIXTURE_DIR"/*.png "$FIXTURE_DIR"/*.jpg "$FIXTURE_DIR"/*.bmp "$FIXTURE_DIR"/*.gif "$FIXTURE_DIR"/*.webp \
    "$FIXTURE_DIR"/*.svg "$TABLE_DIR/"
head -n 15 "$FIXTURE_DIR/kvarteta.csv" >"$TABLE_DIR/kraje.csv"
DECK_DIR="$E2E_TMP/deck"
log "the editor imports 14 quartets into a new deck folder and packs it"
"$EDITOR_PROGRAM" --import "$TABLE_DIR/kraje.csv" "$DECK_DIR" >"$E2E_TMP/import.log" 2>&1 ||
    { cat "$E2E_TMP/import.log" >&2; fail "the import failed"; }
grep -q "hotovo 14 kvartet" "$E2E_TMP/import.log" || fail "the import did not make 14 quartets: $(cat "$E2E_TMP/import.log")"
grep -q "Hra bude mít 10 kvartet" "$E2E_TMP/import.log" || fail "the import did not shorten the game: $(cat "$E2E_TMP/import.log")"
DECK_FILE="$E2E_TMP/Kraje.kvarteto"
"$EDITOR_PROGRAM" --pack "$DECK_DIR" "$DECK_FILE" || fail "the deck file was not written"
"$CHECK_PROGRAM" "$DECK_FILE" >"$E2E_TMP/check.log" || { cat "$E2E_TMP/check.log" >&2; fail "the checker found problems"; }
PROGRAM_ARGS=("$DECK_FILE")

source "$(dirname "$0")/fixture_colours.sh"

QUARTETS=10
BEST=$((2 * QUARTETS))
start_program
start_game
expect_pips 0 "$BEST"
SCORE=0
for ((q = 1; q <= QUARTETS; q++)); do
    click ${CANDIDATE_POINT[CORRECT]/,/ }
    wait_answered
    near "$RIGHT_LABEL" "$LIME" || fail "quartet $q: the partner of the big picture was not taken as right"
    SCORE=$((SCORE + 2))
    expect_pips "$SCORE" "$BEST"
    if ((q < QUARTETS)); then next_quartet; fi
done

finish_with_full_marks "$BEST"
log "passed"
