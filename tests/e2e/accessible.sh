#!/usr/bin/env bash
# A screen reader's view of the game screen, read from the accessibility bus
# as Orca reads it: the big picture, the four candidates and the buttons by
# their captions and purposes, then the verdict and the marks after an answer.
source "$(dirname "$0")/lib.sh"

start_xvfb
start_session_bus
make_app
start_program
start_game

TEXTS="$E2E_TMP/texts"
window_texts Mapovnik >"$TEXTS" || fail "the game's windows are not on the accessibility bus"
says() {
    grep -qxF -- "$1" "$TEXTS" || fail "the screen reader does not hear \"$1\"; it hears: $(tr '\n' '|' <"$TEXTS")"
}
for text in "Přerušit hru" "Nápověda" "Nápověda 50:50" "K velkému obrázku vyber další do dvojice:" \
    "Počet bodů:" "Zbývá kvartet: $QUARTETS_PER_GAME"; do
    says "$text"
done
# The big picture is named by its caption, which the caption's label says too.
big=$(sed -n 's/^Velký obrázek: //p' "$TEXTS")
[ -n "$big" ] || fail "the big picture has no name: $(tr '\n' '|' <"$TEXTS")"
says "$big"
# Each candidate's caption is said twice: by its picture and by its label.
candidates=$(sort "$TEXTS" | uniq -d | grep -vxF -- "$big" | wc -l)
((candidates >= 4)) || fail "only $candidates candidates are named twice: $(tr '\n' '|' <"$TEXTS")"
grep -qxF "Pokračovat" "$TEXTS" && fail "the hidden next button is heard before the answer"

click ${CANDIDATE_POINT[CORRECT]/,/ }
wait_answered
window_texts Mapovnik >"$TEXTS"
for text in "Správně" "správně" "Pokračovat"; do
    says "$text"
done
grep -qxF "Špatně" "$TEXTS" && fail "the hidden \"Špatně\" is heard after a right answer"
log "a screen reader hears: $(tr "\n" "|" <"$TEXTS")"
