#!/usr/bin/env bash
# Help and information open the right pages in the desktop's viewer: a fake
# xdg-open first on PATH logs what the program hands it. The program lives
# in a folder whose name has a space and a Czech letter, as a teacher's
# folder may. When the launcher reports that no application opens the page,
# the program shows the page in its own window.
source "$(dirname "$0")/lib.sh"

mkdir -p "$E2E_TMP/bin"
OPEN_LOG="$E2E_TMP/xdg-open.log"
: >"$OPEN_LOG"
FAILING="$E2E_TMP/launcher-fails"
cat >"$E2E_TMP/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$*" >>"$OPEN_LOG"
# As xdg-open says it when no application is registered for the type.
if [ -e "$FAILING" ]; then echo "xdg-open: no method available for opening '\$1'" >&2; exit 3; fi
EOF
chmod +x "$E2E_TMP/bin/xdg-open"
export PATH="$E2E_TMP/bin:$PATH"

start_xvfb
start_session_bus
make_app "$E2E_TMP/Mapovník hra"
# The file URL of a page of the program's folder, percent-encoded as UTF-8.
APP_URL="file://${APP_DIR%/*}/Mapovn%C3%ADk%20hra"
start_program
wait_window FUvod
window_origin FUvod

opened() {
    (($(wc -l <"$OPEN_LOG") >= $1))
}
# Clicks (x, y) and checks that the $1-th page opened is $4.
expect_opened() {
    local count=$1 url
    click "$2" "$3"
    wait_for 10 opened "$count" || fail "nothing was opened after the click at ($2,$3); log: $(cat "$OPEN_LOG")"
    url=$(sed -n "${count}p" "$OPEN_LOG")
    [ "$url" = "$APP_URL/$4" ] || fail "opened \"$url\", expected \"$APP_URL/$4\""
}

log "intro: help and information"
expect_opened 1 ${HELP_POINT/,/ } help/help.htm
expect_opened 2 ${INFO_POINT/,/ } help/info.htm
log "game screen: help"
click ${START_POINT/,/ }
wait_window FKvarteto
wait_quartet
expect_opened 3 ${HELP_POINT/,/ } help/help.htm
# Opening a page changes nothing on the screen.
quartet_waiting || fail "the game screen changed after opening the help"
three_opened() {
    (($(wc -l <"$OPEN_LOG") == 3))
}
holds_for 1 three_opened || fail "more pages opened than clicked: $(cat "$OPEN_LOG")"
[ -f "$APP_DIR/help/help.htm" ] && [ -f "$APP_DIR/help/info.htm" ] || fail "the pages are not where the URLs point"
window_shown help.htm && fail "the program's own page window opened although the desktop opened the page"

log "no application for the page: the program's own window, over the game and then the intro"
touch "$FAILING"
# The test content's pages have no title of their own: the window is named
# after the file.
PAGE_TITLE=help.htm
page_window_shown() {
    window_shown "$PAGE_TITLE" && shot && near "$(pixel ${CLOSE_POINT/,/ })" "$COLOUR_CLOSE" &&
        (($(ink 32 83 960 667) > 40)) && (($(ink 32 32 900 25) > 40))
}
expect_opened 4 ${HELP_POINT/,/ } help/help.htm
wait_for 10 page_window_shown || fail "the page was not shown in the program's own window"
window_origin "$PAGE_TITLE"
[ "$WX $WY $WIDTH $HEIGHT" = "0 0 1280 1024" ] || fail "page window at ($WX,$WY) ${WIDTH}x$HEIGHT"
[ "$(shown_screens)" = "FormBg FUvod FKvarteto" ] || fail "screens shown with the page: $(shown_screens)"
click ${CLOSE_POINT/,/ }
wait_window_gone "$PAGE_TITLE"
quartet_waiting || fail "the game screen changed under the page window"
# F1 asks for the same page; Esc closes its window.
press F1
wait_for 10 opened 5 || fail "F1 did not ask for the help"
wait_for 10 page_window_shown || fail "F1: the page was not shown in the program's own window"
press Escape
wait_window_gone "$PAGE_TITLE"
window_shown FKvarteto || fail "Esc closed the game screen"
click ${CLOSE_POINT/,/ }
wait_window_gone FKvarteto
window_origin FUvod
PAGE_TITLE=info.htm
expect_opened 6 ${INFO_POINT/,/ } help/info.htm
wait_for 10 page_window_shown || fail "the information page was not shown in the program's own window"
click ${CLOSE_POINT/,/ }
wait_window_gone "$PAGE_TITLE"
[ "$(shown_screens)" = "FormBg FUvod" ] || fail "after closing the page window: $(shown_screens)"

log "a page too complex to lay out: refused at once, and the program goes on and ends when asked"
# A kilobyte of tables 500 deep kept a page viewer busy for minutes.
for ((i = 0; i < 500; i++)); do printf '<table><tr><td>'; done >"$APP_DIR/help/help.htm"
PAGE_TITLE=help.htm
expect_opened 7 ${HELP_POINT/,/ } help/help.htm
wait_window Mapovnik
wait_for 5 window_says Mapovnik "Stránku „$APP_DIR/help/help\.htm“ nejde ukázat: má tabulky vnořené do sebe ve více než 4 úrovních\." ||
    fail "the error box says: $(window_texts Mapovnik | tr '\n' '|')"
press Return
wait_window_gone Mapovnik
window_shown "$PAGE_TITLE" && fail "the page window opened on the refused page"
PAGE_TITLE=info.htm
expect_opened 8 ${INFO_POINT/,/ } help/info.htm
wait_for 10 page_window_shown || fail "after the refused page, the information page was not shown"
kill -TERM "$(program_process)"
wait_program_exit 10
[ "$PROGRAM_STATUS" = 0 ] || fail "SIGTERM: the program ended with status $PROGRAM_STATUS"
log "passed"
