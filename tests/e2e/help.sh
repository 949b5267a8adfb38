#!/usr/bin/env bash
# Help and information open the right pages in the desktop's viewer: a fake
# xdg-open first on PATH logs what the program hands it. The program lives
# in a folder whose name has a space and a Czech letter, as a teacher's
# folder may.
source "$(dirname "$0")/lib.sh"

mkdir -p "$E2E_TMP/bin"
OPEN_LOG="$E2E_TMP/xdg-open.log"
: >"$OPEN_LOG"
cat >"$E2E_TMP/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$*" >>"$OPEN_LOG"
EOF
chmod +x "$E2E_TMP/bin/xdg-open"
export PATH="$E2E_TMP/bin:$PATH"

start_xvfb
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
sleep 0.5
(($(wc -l <"$OPEN_LOG") == 3)) || fail "more pages opened than clicked: $(cat "$OPEN_LOG")"
[ -f "$APP_DIR/help/help.htm" ] && [ -f "$APP_DIR/help/info.htm" ] || fail "the pages are not where the URLs point"
log "passed"
