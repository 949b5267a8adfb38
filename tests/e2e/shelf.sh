#!/usr/bin/env bash
# The shelf of decks as a pupil meets it: a second deck installed beside the
# game, a broken one in the pupil's own folder, and the teacher's deck in the
# school's decks folder, set for the whole machine. The intro offers the
# shelf; the second deck is chosen by keys, one quartet of it is played, then
# back to the shelf by mouse, where the broken deck takes no click and the
# game's own deck is chosen by a click; then the teacher's deck by its
# number. Then the school's folder is a share that no longer answers: the
# intro still comes, and the shelf still works.
source "$(dirname "$0")/lib.sh"

DECKS_POINT=743,40          # the intro's decks button
CARD_X=500                  # a point inside a shelf card, left of its texts
card_y() { echo $((104 + ($1 - 1) * 110 + 53)); }
LOGO_POINT=600,50           # inside the logo, clear of the button row
SECOND_LOGO='0 150 0'

start_xvfb
make_app

# The second deck: a content folder of the test deck with a logo and a title
# of its own, installed beside the game.
second="$APP_DIR/decks/Druhý balíček"
mkdir -p "$second/obj" "$second/img"
cp "$APP_DIR/obj/data.csv" "$second/obj/"
convert -size 630x100 "xc:rgb(${SECOND_LOGO// /,})" "BMP3:$second/img/logo.bmp"
printf '[deck]\ntitle=Druhý balíček\nauthor=Mgr. Jana Nováková\n' >"$second/deck.ini"
own="$HOME/Documents/Kvarteta"
mkdir -p "$own"
printf 'PK\003\004 to není balíček' >"$own/rozbitý.kvarteto"
# The school's folder, as the technician sets it for the machine.
school="$E2E_TMP/share/kvarteta"
teacher="$school/Evropa"
TEACHER_LOGO='0 0 200'
mkdir -p "$teacher/obj" "$teacher/img" "$E2E_TMP/xdg/Mapovnik"
cp "$APP_DIR/obj/data.csv" "$teacher/obj/"
convert -size 630x100 "xc:rgb(${TEACHER_LOGO// /,})" "BMP3:$teacher/img/logo.bmp"
printf '[decks]\nfolder=%s\n' "$school" >"$E2E_TMP/xdg/Mapovnik/Mapovnik.conf"
export XDG_CONFIG_DIRS="$E2E_TMP/xdg"

logo_is() {
    shot
    near "$(pixel ${LOGO_POINT/,/ })" "$1"
}

start_program
wait_window FUvod
window_origin FUvod
wait_for 10 logo_is "$COLOUR_LOGO" || fail "the game's own intro did not show"
decks_button_shown() {
    shot
    near "$(pixel ${DECKS_POINT/,/ })" "$COLOUR_DECKS"
}
wait_for 10 decks_button_shown || fail "the intro offers no shelf with a second deck beside the game"

log "by keys: B, the arrow down, Enter"
press b
wait_window FBalicky
window_origin FBalicky
press Down
press Return
wait_window_gone FBalicky
wait_window FUvod
window_origin FUvod
wait_for 10 logo_is "$SECOND_LOGO" || fail "the second deck's intro did not follow (logo $(pixel ${LOGO_POINT/,/ }))"
[ "$(shown_screens)" = "FormBg FUvod" ] || fail "after choosing a deck: $(shown_screens)"

log "one quartet of the second deck"
start_game
click ${CANDIDATE_POINT[CORRECT]/,/ }
wait_answered
click ${CLOSE_POINT/,/ }
wait_window_gone FKvarteto
window_origin FUvod
wait_for 10 logo_is "$SECOND_LOGO" || fail "the game did not end on the second deck's intro"

log "by mouse: back to the shelf, the broken deck takes no click, the game's own deck does"
wait_for 10 decks_button_shown || fail "no decks button on the second deck's intro"
click ${DECKS_POINT/,/ }
wait_window FBalicky
window_origin FBalicky
# The cards: the game's own deck, the second deck, the broken one.
click $CARD_X "$(card_y 3)"
holds_for 1 window_shown FBalicky || fail "a click on the broken deck closed the shelf"
click $CARD_X "$(card_y 1)"
wait_window_gone FBalicky
window_origin FUvod
wait_for 10 logo_is "$COLOUR_LOGO" || fail "the game's own intro did not follow the click"

log "the teacher's deck from the school's folder, by its number"
press b
wait_window FBalicky
press 4
wait_window_gone FBalicky
window_origin FUvod
wait_for 10 logo_is "$TEACHER_LOGO" || fail "the teacher's deck from the school's folder was not played"

log "ending through the exit question"
click ${CLOSE_POINT/,/ }
wait_window Dotaz
press Return
wait_program_exit 10
[ "$PROGRAM_STATUS" = 0 ] || fail "the program did not end after \"Ano\" (status $PROGRAM_STATUS)"

# --- a folder that does not answer --------------------------------------------
if [ "$(id -u)" != 0 ] || [ ! -c /dev/fuse ] || ! /usr/bin/python3 -c 'import fusepy' 2>/dev/null; then
    fail "a folder that does not answer needs root, /dev/fuse and python3-fusepy (tools/deps.sh test)"
fi
log "the school's share stops answering"
rm -rf "$school"
mkdir -p "$school"
background /usr/bin/python3 "$(dirname "$0")/blocking-folder.py" "$school"
share_pid=${BACKGROUND[-1]}
# The share goes before the test's folder is removed.
trap 'status=$?; kill "$share_pid" 2>/dev/null; umount -l "$school" 2>/dev/null; (exit $status); cleanup' EXIT
mounted() { grep -q " $school fuse" /proc/mounts; }
wait_for 10 mounted || fail "the blocking folder was not mounted"
! timeout 1 ls "$school" >/dev/null 2>&1 || fail "the blocking folder answers"

start_program
wait_window FUvod
window_origin FUvod
wait_for 10 logo_is "$COLOUR_LOGO" || fail "no intro while a folder of the shelf does not answer"
wait_for 10 decks_button_shown || fail "the decks beside the game are not offered while another folder hangs"
press b
wait_window FBalicky
press 2
wait_window_gone FBalicky
window_origin FUvod
wait_for 10 logo_is "$SECOND_LOGO" || fail "the second deck was not played while a folder of the shelf hangs"
start_game
log "a game plays while the folder hangs"

log "the program still ends at once"
window_origin FKvarteto
click ${CLOSE_POINT/,/ }
wait_window_gone FKvarteto
window_origin FUvod
click ${CLOSE_POINT/,/ }
wait_window Dotaz
press Return
wait_program_exit 10
[ "$PROGRAM_STATUS" = 0 ] || fail "the program did not end while a folder hangs (status $PROGRAM_STATUS)"
log "PASS"
