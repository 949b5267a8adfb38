#!/usr/bin/env bash
# End to end: a teacher's table of 25 pairs (big picture, caption, partner,
# caption; no wrong candidates) and her pictures become a new deck through
# the editor's --import, and the game plays it: twenty quartets dealt from
# the 25, each with its partner and three wrong candidates the deck filled
# from the other pairs, answered by clicks up to full marks.
source "$(dirname "$0")/../e2e/lib.sh"

: "${EDITOR_PROGRAM:?EDITOR_PROGRAM must name the built editor}"
: "${CHECK_PROGRAM:?CHECK_PROGRAM must name the built checker}"

start_xvfb
make_app

# Each pair has a colour of its own: the big picture (a JPEG photo) and its
# partner (an SVG drawing) share it.
TABLE_DIR="$E2E_TMP/tabulka"
mkdir -p "$TABLE_DIR/obrázky"
QUARTET_COLOURS=0
rows="obrázek;název;dvojice;název dvojice"$'\n'
for r in 50 150 250; do
    for g in 50 150 250; do
        for b in 50 150 250; do
            [[ "$r$g$b" == 505050 || "$r$g$b" == 250250250 ]] && continue
            c=$QUARTET_COLOURS
            printf -v "QUARTET_COLOUR_$c" '%s' "$r $g $b"
            convert -size 900x600 "xc:rgb($r,$g,$b)" -quality 95 "$TABLE_DIR/obrázky/velky$c.jpg"
            printf '<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30"><rect width="40" height="30" fill="rgb(%s,%s,%s)"/></svg>\n' \
                "$r" "$g" "$b" >"$TABLE_DIR/obrázky/dvojice$c.svg"
            rows+="obrázky/velky$c.jpg;Barva $c;obrázky/dvojice$c.svg;Dvojice $c"$'\n'
            QUARTET_COLOURS=$((c + 1))
        done
    done
done
((QUARTET_COLOURS == 25)) || fail "expected 25 pairs, made $QUARTET_COLOURS"
printf '%s' "$rows" >"$TABLE_DIR/dvojice.csv"

DECK_DIR="$E2E_TMP/Kraje a barvy"
log "the editor makes a new deck of the 25 pairs"
"$EDITOR_PROGRAM" --import "$TABLE_DIR/dvojice.csv" "$DECK_DIR" >"$E2E_TMP/import.log" 2>&1 ||
    { cat "$E2E_TMP/import.log" >&2; fail "the import failed"; }
grep -q "hotovo 25 kvartet" "$E2E_TMP/import.log" || fail "the import did not make 25 quartets: $(cat "$E2E_TMP/import.log")"
[ "$(wc -l <"$DECK_DIR/obj/data.csv")" = 25 ] || fail "the deck file has not 25 lines"
"$CHECK_PROGRAM" "$DECK_DIR" >"$E2E_TMP/check.log" || { cat "$E2E_TMP/check.log" >&2; fail "the checker found problems"; }
PROGRAM_ARGS=("$DECK_DIR")

start_program
start_game
SCORE=0
DEALT=()
for ((q = 1; q <= QUARTETS_PER_GAME; q++)); do
    for seen in "${DEALT[@]}"; do
        if near "$BIG" "$seen"; then fail "quartet $q: the pair of colour $BIG was dealt twice"; fi
    done
    DEALT+=("$BIG")
    for s in 1 2 3; do
        for ((t = s + 1; t <= 4; t++)); do
            if near "${CANDIDATE[s]}" "${CANDIDATE[t]}"; then
                fail "quartet $q: a candidate is there twice (${CANDIDATE[*]:1})"
            fi
        done
    done
    click ${CANDIDATE_POINT[CORRECT]/,/ }
    wait_answered
    near "$RIGHT_LABEL" "$LIME" || fail "quartet $q: the partner of the big picture was not taken as right"
    SCORE=$((SCORE + 2))
    expect_pips "$SCORE"
    if ((q < QUARTETS_PER_GAME)); then next_quartet; fi
done

finish_with_full_marks
log "passed"
