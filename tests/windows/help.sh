#!/usr/bin/env bash
# Help and information of the Windows build under Wine, by clicks and by F1.
# Wine has no program for a page of the player's folder, so the game shows
# each page in its own window over the screen it was asked from; the close
# button and Esc close it again. Runs the driver of the end-to-end tests in
# its Wine mode (E2E_WINE, E2E_WINE_TEMPLATE, E2E_TOOL: tools/windows-test.sh).
source "$(dirname "$0")/../e2e/lib.sh"
[ -n "$E2E_WINE" ] || fail "E2E_WINE must name the Windows build's portable folder"

start_xvfb
make_app
start_program
wait_window FUvod 60
window_origin FUvod

# The test content's pages have no title of their own: the window is named
# after the file.
page_window_shown() {
    window_shown "$PAGE_TITLE" && shot && near "$(pixel ${CLOSE_POINT/,/ })" "$COLOUR_CLOSE" &&
        (($(ink 32 83 960 667) > 40)) && (($(ink 32 32 900 25) > 40))
}
# Asks for page $1 by a click at ($2, $3) or by the key $2, checks its window
# over the screens $4, and closes it by the close button or by Esc ($5).
show_page() {
    PAGE_TITLE=$1
    if [ -n "${3:-}" ]; then click "$2" "$3"; else press "$2"; fi
    wait_for 20 page_window_shown || fail "$1 was not shown in the program's own window"
    window_origin "$PAGE_TITLE"
    [ "$WX $WY $WIDTH $HEIGHT" = "0 0 1280 1024" ] || fail "$1 window at ($WX,$WY) ${WIDTH}x$HEIGHT"
    [ "$(shown_screens)" = "$4" ] || fail "screens shown with $1: $(shown_screens)"
    if [ "$5" = close ]; then click ${CLOSE_POINT/,/ }; else press Escape; fi
    wait_window_gone "$PAGE_TITLE"
}

log "intro: help and information"
show_page help.htm ${HELP_POINT/,/ } "FormBg FUvod" close
window_origin FUvod
show_page info.htm ${INFO_POINT/,/ } "FormBg FUvod" close
log "game screen: help by a click and by F1"
window_origin FUvod
click ${START_POINT/,/ }
wait_window FKvarteto
window_origin FKvarteto
wait_quartet
show_page help.htm ${HELP_POINT/,/ } "FormBg FUvod FKvarteto" close
window_origin FKvarteto
quartet_waiting || fail "the game screen changed under the page window"
show_page help.htm F1 "" "FormBg FUvod FKvarteto" escape
window_shown FKvarteto || fail "Esc closed the game screen"
log "passed"
