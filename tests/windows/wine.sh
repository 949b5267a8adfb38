# shellcheck shell=bash
# Shared driver of the tests of the Windows build under Wine, sourced by each
# test script.
#
# Each test runs in a Wine prefix of its own: a private copy of a template
# prefix that is made once per Wine version and kept in
# ${MAPOVNIK_WIN_CACHE:-/var/cache/mapovnik-win}, on a virtual display of its
# own with a window manager. Every process a test starts runs under `timeout`
# and is stopped when the script ends, passing or failing; the Wine server of
# the private prefix is killed with it.
#
#   wine_prefix         gives the test its own prefix (WINEPREFIX, WINEDEBUG)
#   wine_start_display  starts its Xvfb (tools/xvfb.sh) and openbox
#   wine_run ARGS...    runs `wine ARGS...` in it, under timeout
#   wine_wait           waits until every program in the prefix has ended
#   wine_unix_path P    the Linux path of the Windows path P
#   wine_folder NAME    a folder of the Windows user or system, by its
#                       environment variable (LOCALAPPDATA, APPDATA, ...)
#   wine_reg_value KEY [NAME]  a value of the registry (the default value
#                       without NAME); fails when the key or value is missing
#   wine_reg_has_key KEY
set -euo pipefail

for needed in wine wineserver Xvfb xdpyinfo xprop xdotool openbox timeout flock iconv; do
    command -v "$needed" >/dev/null ||
        { echo "FAIL: $needed is not installed (apt-get install wine xvfb x11-utils xdotool openbox)" >&2; exit 1; }
done

# shellcheck source=../../tools/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/xvfb.sh"

TEST_NAME=$(basename "$0" .sh)
WINE_TMP=$(mktemp -d "${TMPDIR:-/tmp}/mapovnik-wine-$TEST_NAME.XXXXXX")
WINE_ARTIFACTS=${WINE_ARTIFACTS:-$PWD}
WINE_CACHE=${MAPOVNIK_WIN_CACHE:-/var/cache/mapovnik-win}
# Upper bound on the life of every process a test starts, should the script
# itself be killed before its cleanup runs.
LIFETIME=${WINE_LIFETIME:-600}
BACKGROUND=()
# No Mono and no Gecko: without them Wine asks to download them.
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
# Wine's own files for the Linux desktop (menu entries, file types) go to a
# home of the test's own, never to the user's.
export HOME="$WINE_TMP/home"
mkdir -p "$HOME"
unset WINEPREFIX WINESERVER WINELOADER WAYLAND_DISPLAY
# Wine reads file names and arguments in the locale's character set: Czech
# letters pass only in UTF-8.
[ "$(locale charmap 2>/dev/null)" = UTF-8 ] || export LC_ALL=C.UTF-8
# Wine hands the Linux environment to Windows programs: a Qt setting meant
# for Linux (QT_QPA_PLATFORM=xcb, say) would stop the Windows build's Qt.
while IFS= read -r variable; do
    unset "$variable"
done < <(compgen -e | grep '^QT_' || true)

background() {
    timeout -k 5 "$LIFETIME" "$@" &
    BACKGROUND+=($!)
}

wine_cleanup() {
    local status=$?
    if ((status != 0)) && [ -n "${DISPLAY:-}" ] && command -v import >/dev/null; then
        timeout 10 import -window root "$WINE_ARTIFACTS/wine-$TEST_NAME-failure.png" 2>/dev/null &&
            echo "screen at the failure: $WINE_ARTIFACTS/wine-$TEST_NAME-failure.png" >&2
    fi
    if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
        timeout 30 wineserver -k 2>/dev/null || true
        timeout 30 wineserver -w 2>/dev/null || true
    fi
    local i
    for ((i = ${#BACKGROUND[@]} - 1; i >= 0; i--)); do
        kill "${BACKGROUND[i]}" 2>/dev/null || true
        wait "${BACKGROUND[i]}" 2>/dev/null || true
    done
    [ -n "${WINE_KEEP:-}" ] || { chmod -R u+w "$WINE_TMP" 2>/dev/null; rm -rf "$WINE_TMP"; }
    exit "$status"
}
trap wine_cleanup EXIT
trap 'exit 130' INT TERM

# fail, log, wait_for, holds_for
# shellcheck source=../common.sh
source "$(dirname "${BASH_SOURCE[0]}")/../common.sh"

# --- the prefix --------------------------------------------------------------

# The template prefix for the installed Wine, made when missing; sets
# WINE_TEMPLATE. It is made in a folder beside its final place and renamed
# there once complete, so a run killed on the way leaves no half prefix, and
# two runs that make it at once keep one of them.
wine_template() {
    local version
    version=$(wine --version 2>/dev/null) || fail "wine --version failed"
    version=${version#wine-}
    version=$(tr -c 'A-Za-z0-9.+~\n' '-' <<<"$version" | sed 's/-\{2,\}/-/g; s/-$//')
    WINE_TEMPLATE="$WINE_CACHE/wineprefix-$version"
    [ -f "$WINE_TEMPLATE/system.reg" ] && return 0

    mkdir -p "$WINE_CACHE" || fail "cannot make $WINE_CACHE"
    # One maker at a time; whoever waited finds the template made.
    exec {lock}>"$WINE_CACHE/.wineprefix.lock"
    timeout 900 flock "$lock" || fail "the Wine template is locked by another run for 15 minutes"
    if [ ! -f "$WINE_TEMPLATE/system.reg" ]; then
        log "making the Wine template prefix $WINE_TEMPLATE (once)"
        # Left by a run killed on the way (the lock is ours).
        rm -rf "$WINE_CACHE"/.wineprefix-new.*
        local work
        work=$(mktemp -d "$WINE_CACHE/.wineprefix-new.XXXXXX")
        # Only the prefix's own server: a test's private one is no business
        # of the template's.
        (
            export WINEPREFIX="$work/prefix" WINEDEBUG=-all
            timeout -k 5 600 wine wineboot --init >"$work/wineboot.log" 2>&1 &&
                timeout -k 5 120 wineserver -w
        ) || { cat "$work/wineboot.log" >&2; rm -rf "$work"; fail "wineboot --init failed"; }
        # Wine does not find fonts-wine's fonts by itself: without them every
        # dialog of Windows falls back to a serif face.
        local fonts=(/usr/share/wine/fonts/*.ttf)
        [ -f "${fonts[0]}" ] || { rm -rf "$work"; fail "fonts-wine is not installed"; }
        cp "${fonts[@]}" "$work/prefix/drive_c/windows/Fonts/"
        [ -f "$work/prefix/system.reg" ] || { rm -rf "$work"; fail "wineboot made no registry"; }
        # Wine links the user's Desktop, Documents, Music... to the Linux
        # home (here the maker's own temporary one): in the template they are
        # folders of the prefix itself, so each copy has its own.
        local link
        for link in "$work"/prefix/drive_c/users/*/*; do
            if [ -L "$link" ]; then
                rm "$link"
                mkdir "$link"
            fi
        done
        mv -T "$work/prefix" "$WINE_TEMPLATE" 2>/dev/null || true
        rm -rf "$work"
    fi
    exec {lock}>&-
    [ -f "$WINE_TEMPLATE/system.reg" ] || fail "no Wine template prefix in $WINE_TEMPLATE"
}

# Gives the test a private copy of the template prefix in its own folder and
# points Wine at it.
wine_prefix() {
    wine_template
    cp -a --reflink=auto "$WINE_TEMPLATE" "$WINE_TMP/prefix" || fail "cannot copy the Wine prefix"
    export WINEPREFIX="$WINE_TMP/prefix"
    export WINEDEBUG=-all
    # Wine would write menu entries and file types for the Linux desktop.
    export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
}

# --- the display -----------------------------------------------------------------

# Starts a virtual display of the test's own (its own number, held by its own
# server: tools/xvfb.sh), screen size $1 (default 1280x800), and openbox on
# it: without a window manager each window of Wine takes seconds to close.
wine_start_display() {
    xvfb_start "$WINE_TMP/xvfb.log" timeout -k 5 "$LIFETIME" -- -screen 0 "${1:-1280x800}x24" ||
        { cat "$WINE_TMP/xvfb.log" >&2; fail "Xvfb did not start"; }
    BACKGROUND+=("$XVFB_PID")
    background openbox --sm-disable >"$WINE_TMP/openbox.log" 2>&1
    wait_for 30 window_manager_running ||
        fail "openbox did not start: $(tr '\n' ' ' <"$WINE_TMP/openbox.log")"
}

window_manager_running() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# --- running programs ------------------------------------------------------------

# Runs `wine ARGS...` in the test's prefix and waits for it, for at most
# WINE_TIMEOUT seconds (default 120).
wine_run() {
    [ -n "${WINEPREFIX:-}" ] || fail "wine_run before wine_prefix"
    timeout -k 5 "${WINE_TIMEOUT:-120}" wine "$@"
}

# Waits until every program in the prefix has ended and its server has
# stopped (a program that starts another and returns, such as an
# uninstaller, is then done too).
wine_wait() {
    timeout "${1:-120}" wineserver -w || fail "programs in the Wine prefix still run after ${1:-120} s"
}

# Output of a Windows console program, without the carriage returns.
wine_output() {
    wine_run "$@" 2>/dev/null | tr -d '\r'
}

wine_unix_path() {
    local path
    path=$(wine_output winepath -u "$1") || fail "winepath cannot translate $1"
    [ -n "$path" ] || fail "winepath cannot translate $1"
    echo "$path"
}

# The value of a Windows environment variable naming a folder, such as
# LOCALAPPDATA, APPDATA, ProgramData, ProgramW6432.
wine_folder() {
    local value
    value=$(wine_output cmd /c echo "%$1%") || fail "cmd cannot tell %$1%"
    [ -n "$value" ] && [ "$value" != "%$1%" ] || fail "Wine has no %$1%"
    echo "$value"
}

# --- the registry ----------------------------------------------------------------

# Exports key $1 with its subkeys into $2 as UTF-8 text (reg export writes
# UTF-16, which keeps Czech letters intact, unlike the console output of reg
# query). Fails when the key does not exist.
wine_reg_export() {
    local raw="$WINE_TMP/reg-export.reg"
    rm -f "$raw"
    wine_run reg export "$1" 'Z:'"$(tr / '\\' <<<"$raw")" /y >/dev/null 2>&1 || return 1
    [ -s "$raw" ] || return 1
    iconv -f UTF-16 -t UTF-8 "$raw" | tr -d '\r' >"$2"
}

wine_reg_has_key() {
    wine_run reg query "$1" >/dev/null 2>&1
}

# Prints the string value $2 (the default value when $2 is empty or missing)
# of key $1 itself, unescaped; fails when there is none.
wine_reg_value() {
    local text="$WINE_TMP/reg-value.txt"
    wine_reg_export "$1" "$text" || return 1
    python3 - "$text" "${2:-}" <<'EOF'
import re, sys
lines = open(sys.argv[1], encoding='utf-8').read().split('\n')
want = sys.argv[2]
in_key = False
for line in lines:
    if line.startswith('['):
        # The first key of the export is the one asked for; its subkeys follow.
        if in_key:
            break
        in_key = True
        continue
    if not in_key:
        continue
    m = re.match(r'^(@|"((?:[^"\\]|\\.)*)")=(.*)$', line)
    if not m:
        continue
    name = '' if m.group(1) == '@' else re.sub(r'\\(.)', r'\1', m.group(2))
    if name.lower() != want.lower():
        continue
    value = m.group(3)
    s = re.match(r'^"((?:[^"\\]|\\.)*)"$', value)
    if s:
        print(re.sub(r'\\(.)', r'\1', s.group(1)))
    elif value.startswith('dword:'):
        print(int(value[6:], 16))
    else:
        print(value)
    sys.exit(0)
sys.exit(1)
EOF
}
