#!/bin/bash
# The Windows installer under Wine, as a player and a school's administrator
# meet it:
#
#   tests/windows/installer.sh SETUP.exe [DEPLOY]
#
# SETUP.exe is the installer made by makensis from packaging/windows/mapovnik.nsi;
# DEPLOY, if given, is the portable folder it was made from, and the installed
# folder must then hold exactly its files. In a Wine prefix and on a display
# of the test's own:
#
#  1. a silent installation for the player alone (no switch: the default),
#     its files, its two Start-menu shortcuts (each read back from the .lnk
#     file), the game started from the shortcut's target until its window
#     shows, the deck file type and the entry in the list of installed
#     programs; then its silent uninstallation, after which none of that is
#     left;
#  2. the same for all users (/AllUsers), in Program Files and the machine's
#     registry, where a deck file also opens in the game through the file
#     type (Wine's file types see only the machine's registry);
#  3. an installation through the installer's pages, each taken with Enter
#     (its defaults: for the player alone, into the offered folder), whose
#     last page starts the game;
#  4. an installation over an earlier one into a folder where the teacher has
#     put a deck of her own, whose file type another program then takes over:
#     the uninstaller leaves her deck, its folder and the other program's file
#     type alone, and removes all else;
#  5. an installation for all users into a folder of the administrator's
#     choice (/D=), removed by its uninstaller started with /S alone, as from
#     its folder: it finds the installation it belongs to;
#  6. what must fail, fails, with its exit code and nothing half done: on
#     Windows 7 (Wine's own default) the installer refuses; with the game
#     running, neither the installer nor the uninstaller touches a file; a
#     folder that cannot be written to, or one on a drive that is not there,
#     leaves no entry, shortcut or file type; a player's own installation
#     beside one for all users is refused;
#  7. the command-line tools from the installed folder, with no Qt setting
#     in the environment and no display: the checker's and the editor's
#     messages, Czech letters intact, and their exit codes.
#
# Every uninstallation goes through the registered QuietUninstallString,
# and the files must be gone when it returns.
#
# Needs: wine, fonts-wine, xvfb, x11-utils, xdotool, openbox, python3 (and
# imagemagick for a screenshot at a failure).
source "$(dirname "${BASH_SOURCE[0]}")/wine.sh"

(($# >= 1 && $# <= 2)) || fail "usage: $0 SETUP.exe [DEPLOY]"
command -v python3 >/dev/null || fail "python3 is not installed"
SETUP=$(realpath -e "$1") || fail "no installer $1"
DEPLOY=
if (($# == 2)); then
    DEPLOY=$(realpath -e "$2") || fail "no folder $2"
    [ -f "$DEPLOY/mapovnik.exe" ] || fail "$DEPLOY holds no mapovnik.exe"
fi
LNK="python3 $(dirname "${BASH_SOURCE[0]}")/lnk.py"
UNINSTALL_KEY='Software\Microsoft\Windows\CurrentVersion\Uninstall\Mapovnik'
PROGID=Mapovnik.Kvarteto
WINDOW_TIMEOUT=${WINE_WINDOW_TIMEOUT:-90}

# Windows paths compare without regard to case.
same_path() {
    [ "${1,,}" = "${2,,}" ]
}

expect_path() {
    same_path "$1" "$2" || fail "$3: expected $2, got ${1:-nothing}"
}

expect_value() {
    [ "$1" = "$2" ] || fail "$3: expected \"$2\", got \"$1\""
}

reg_value() {
    wine_reg_value "$1" "${2:-}" || fail "no value ${2:-(default)} in $1"
}

# Sets, for install mode $1 (CurrentUser or AllUsers): SWITCHES, HIVE and
# OTHER_HIVE, INSTDIR (Windows) and INSTDIR_UNIX, MENU (Windows) and
# MENU_UNIX.
mode() {
    case $1 in
    CurrentUser)
        SWITCHES=(/S)
        HIVE=HKCU OTHER_HIVE=HKLM
        INSTDIR="$LOCALAPPDATA_WIN\\Programs\\Mapovnik"
        MENU="$APPDATA_WIN\\Microsoft\\Windows\\Start Menu\\Programs"
        ;;
    AllUsers)
        SWITCHES=(/S /AllUsers)
        HIVE=HKLM OTHER_HIVE=HKCU
        INSTDIR="$PROGRAMFILES_WIN\\Mapovnik"
        MENU="$PROGRAMDATA_WIN\\Microsoft\\Windows\\Start Menu\\Programs"
        ;;
    esac
    INSTDIR_UNIX=$(wine_unix_path "$INSTDIR")
    MENU_UNIX=$(wine_unix_path "$MENU")
}

install() {
    log "installing: ${SWITCHES[*]}"
    wine_run "$SETUP" "${SWITCHES[@]}" >"$WINE_TMP/setup.log" 2>&1 ||
        fail "the installer ended with status $? ($(grep -v wine32 "$WINE_TMP/setup.log" | tr '\n' ' '))"
    # Whatever the installer started has ended too.
    wine_wait
}

# The player's own files in the installation folder, not the installer's.
OWN_FILES=()

# True when $1 (./name) is one of OWN_FILES.
own_file() {
    local own
    for own in "${OWN_FILES[@]}"; do
        [ "$1" != "./$own" ] || return 0
    done
    return 1
}

# The installer's files in the installation folder, sorted, as ./path.
installed_files() {
    local file
    (cd "$INSTDIR_UNIX" && find . -type f ! -path ./uninstall.exe ! -path ./uninstall-nsis.exe | LC_ALL=C sort) |
        while IFS= read -r file; do
            own_file "$file" || echo "$file"
        done
}

check_files() {
    log "files in $INSTDIR"
    [ -d "$INSTDIR_UNIX" ] || fail "no folder $INSTDIR"
    local file
    for file in mapovnik.exe mapovnik-editor.exe mapovnik-editor.com mapovnik-check.exe mapovnik.ico \
        mapovnik-deck.ico zemepis.kvarteto platforms/qwindows.dll platforms/qoffscreen.dll uninstall.exe \
        uninstall-nsis.exe; do
        [ -s "$INSTDIR_UNIX/$file" ] || fail "$file was not installed into $INSTDIR"
    done
    if [ -n "$DEPLOY" ]; then
        diff <(cd "$DEPLOY" && find . -type f | LC_ALL=C sort) \
            <(installed_files) >&2 ||
            fail "the installed files are not those of $DEPLOY"
        (cd "$DEPLOY" && find . -type f -print0 | xargs -0 -I{} cmp -s {} "$INSTDIR_UNIX/{}") ||
            fail "an installed file differs from its original in $DEPLOY"
    fi
}

# Sets LINK_TARGET, LINK_ICON, LINK_WORKDIR of the Start-menu shortcut $1.
read_link() {
    local file="$MENU_UNIX/$1.lnk" fields
    [ -f "$file" ] || fail "no Start-menu shortcut \"$1\" in $MENU"
    fields=$($LNK "$file") || fail "cannot read the shortcut \"$1\""
    LINK_TARGET=$(sed -n 's/^target=//p' <<<"$fields")
    LINK_ICON=$(sed -n 's/^icon=//p' <<<"$fields")
    LINK_WORKDIR=$(sed -n 's/^workdir=//p' <<<"$fields")
}

check_shortcuts() {
    log "Start-menu shortcuts in $MENU"
    read_link 'Editor kvartet'
    expect_path "$LINK_TARGET" "$INSTDIR\\mapovnik-editor.exe" "the target of \"Editor kvartet\""
    read_link 'Mapovník'
    expect_path "$LINK_TARGET" "$INSTDIR\\mapovnik.exe" "the target of \"Mapovník\""
    expect_path "$LINK_ICON" "$INSTDIR\\mapovnik.ico" "the icon of \"Mapovník\""
    expect_path "$LINK_WORKDIR" "$INSTDIR" "the working folder of \"Mapovník\""
    GAME_TARGET=$LINK_TARGET
}

# Starts `wine ARGS...` in the background and waits for the game's window;
# then closes it with Alt+F4, and ends the program when that does not.
expect_game_window() {
    local what=$1
    shift
    timeout -k 5 "$LIFETIME" wine "$@" >"$WINE_TMP/game.log" 2>&1 &
    local pid=$!
    BACKGROUND+=("$pid")
    local window
    window=$(timeout "$WINDOW_TIMEOUT" xdotool search --sync --onlyvisible --name '^Mapovnik$' 2>/dev/null | head -n1) ||
        fail "$what: no window \"Mapovnik\" within $WINDOW_TIMEOUT s"
    log "$what: the game's window is shown"
    timeout 10 xdotool windowactivate --sync "$window" key alt+F4 2>/dev/null || true
    if ! wait_for 10 no_game_window; then
        log "$what: the window did not close on Alt+F4; ending the program"
    fi
    timeout 30 wineserver -k 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    wine_wait
}

no_game_window() {
    [ -z "$(xdotool search --onlyvisible --name '^Mapovnik$' 2>/dev/null)" ]
}

check_file_type() {
    log "the deck file type in $HIVE"
    local classes="$HIVE\\Software\\Classes"
    expect_value "$(reg_value "$classes\\.kvarteto")" "$PROGID" ".kvarteto in $classes"
    expect_value "$(reg_value "$classes\\$PROGID")" "Balíček kvartet pro Mapovník" "the name of the file type"
    expect_path "$(reg_value "$classes\\$PROGID\\DefaultIcon")" "$INSTDIR\\mapovnik-deck.ico" "the icon of the file type"
    expect_path "$(reg_value "$classes\\$PROGID\\shell\\open\\command")" "\"$INSTDIR\\mapovnik.exe\" \"%1\"" \
        "the command that opens a deck"
    expect_value "$(reg_value "$classes\\$PROGID\\shell\\edit")" "Upravit v Editoru kvartet" "the name of the second verb"
    expect_path "$(reg_value "$classes\\$PROGID\\shell\\edit\\command")" "\"$INSTDIR\\mapovnik-editor.exe\" \"%1\"" \
        "the command of the second verb"
    ! wine_reg_has_key "$OTHER_HIVE\\Software\\Classes\\$PROGID" || fail "the file type was also written to $OTHER_HIVE"
}

check_uninstall_entry() {
    log "the entry in the installed programs ($HIVE)"
    local key="$HIVE\\$UNINSTALL_KEY"
    expect_value "$(reg_value "$key" DisplayName)" "Mapovník" DisplayName
    [ -n "$(reg_value "$key" DisplayVersion)" ] || fail "an empty DisplayVersion"
    [ -n "$(reg_value "$key" Publisher)" ] || fail "an empty Publisher"
    expect_path "$(reg_value "$key" DisplayIcon)" "$INSTDIR\\mapovnik.ico" DisplayIcon
    expect_path "$(reg_value "$key" InstallLocation)" "$INSTDIR" InstallLocation
    expect_value "$(reg_value "$key" NoModify)" 1 NoModify
    expect_value "$(reg_value "$key" NoRepair)" 1 NoRepair
    local uninstall quiet
    uninstall=$(reg_value "$key" UninstallString)
    quiet=$(reg_value "$key" QuietUninstallString)
    [[ ${uninstall,,} == "\"${INSTDIR,,}\\uninstall.exe\""* ]] || fail "UninstallString runs no $INSTDIR\\uninstall.exe: $uninstall"
    [[ ${quiet,,} == "\"${INSTDIR,,}\\uninstall.exe\""*" /s"* ]] || fail "QuietUninstallString is not silent: $quiet"
    QUIET_UNINSTALL=$quiet
    # The size in KiB of the files installed (uninstall.exe among them; not
    # the uninstaller the installer writes), each rounded up.
    local size files kib
    size=$(reg_value "$key" EstimatedSize)
    read -r files kib < <({ installed_files; echo ./uninstall.exe; } | (cd "$INSTDIR_UNIX" && xargs -d '\n' stat -c %s) |
        awk '{ n++; k += int(($1 + 1023) / 1024) } END { print n, k }')
    ((size >= kib - files && size <= kib + 1)) || fail "EstimatedSize $size KiB for $kib KiB of files"
    ! wine_reg_has_key "$OTHER_HIVE\\$UNINSTALL_KEY" || fail "an entry in the installed programs also in $OTHER_HIVE"
}

# Runs the QuietUninstallString as the list of installed programs does; it
# returns once the uninstallation is done (check_removed right after it).
uninstall() {
    log "uninstalling: $QUIET_UNINSTALL"
    [[ $QUIET_UNINSTALL =~ ^\"([^\"]+)\"(.*)$ ]] || fail "cannot read the QuietUninstallString"
    local program=${BASH_REMATCH[1]} arguments
    read -r -a arguments <<<"${BASH_REMATCH[2]}"
    wine_run "$program" "${arguments[@]}" >"$WINE_TMP/uninstall.log" 2>&1 ||
        fail "the uninstaller ended with status $?"
}

check_removed() {
    log "nothing of the installation left"
    [ ! -e "$INSTDIR_UNIX" ] || fail "the folder $INSTDIR is left: $(find "$INSTDIR_UNIX" | tr '\n' ' ')"
    check_rest_removed
    wine_wait
}

# All but the folder.
check_rest_removed() {
    local link
    for link in 'Mapovník' 'Editor kvartet' 'Výsledky třídy'; do
        [ ! -e "$MENU_UNIX/$link.lnk" ] || fail "the shortcut \"$link\" is left"
    done
    ! wine_reg_has_key "$HIVE\\Software\\Classes\\$PROGID" || fail "the file type $PROGID is left"
    ! wine_reg_has_key "$HIVE\\$UNINSTALL_KEY" || fail "the entry in the installed programs is left"
}

wine_start_display
wine_prefix
LOCALAPPDATA_WIN=$(wine_folder LOCALAPPDATA)
APPDATA_WIN=$(wine_folder APPDATA)
PROGRAMFILES_WIN=$(wine_folder ProgramW6432)
PROGRAMDATA_WIN=$(wine_folder ProgramData)

# Runs `wine ARGS...` and expects exit code $1 ($2 says what is run).
expect_exit() {
    local want=$1 what=$2 status=0
    shift 2
    wine_run "$@" >"$WINE_TMP/run.log" 2>&1 || status=$?
    ((status == want)) || fail "$what: exit code $status, expected $want ($(grep -v wine32 "$WINE_TMP/run.log" | tr '\n' ' '))"
}

log "== on Windows 7, which Wine stands for unless told otherwise"
mode CurrentUser
expect_exit 4 "the installer on Windows 7" "$SETUP" /S
[ ! -e "$INSTDIR_UNIX" ] || fail "the installer refused Windows 7, yet made $INSTDIR"
# From here on, Windows 10.
wine_run winecfg -v win10 >/dev/null 2>&1 || fail "cannot make Wine stand for Windows 10"
wine_wait

log "== for the player alone"
mode CurrentUser
install
check_files
check_shortcuts
expect_game_window "started from the shortcut's target" "$GAME_TARGET"
check_file_type
check_uninstall_entry
[[ $QUIET_UNINSTALL == *" /CurrentUser "* ]] || fail "the uninstaller is not told the installation is the player's"
uninstall
check_removed
! wine_reg_has_key "HKCU\\Software\\Classes\\.kvarteto" || fail "the .kvarteto file type is left"

log "== for all users"
mode AllUsers
install
check_files
check_shortcuts
check_file_type
check_uninstall_entry
expect_path "$(wine_reg_value 'HKCR\.kvarteto')" "$PROGID" "the file type seen by the shell"
mkdir -p "$WINE_TMP/decks"
cp "$INSTDIR_UNIX/zemepis.kvarteto" "$WINE_TMP/decks/třída 5.kvarteto"
expect_game_window "a deck opened through its file type" start /unix "$WINE_TMP/decks/třída 5.kvarteto"
uninstall
check_removed
! wine_reg_has_key "HKLM\\Software\\Classes\\.kvarteto" || fail "the .kvarteto file type is left"

log "== through the installer's pages"
mode CurrentUser
timeout -k 5 "$LIFETIME" wine "$SETUP" >"$WINE_TMP/setup.log" 2>&1 &
SETUP_PID=$!
BACKGROUND+=("$SETUP_PID")
SETUP_WINDOW=$(timeout "$WINDOW_TIMEOUT" xdotool search --sync --onlyvisible --name '^Instalace Mapovník$' 2>/dev/null |
    head -n1) || fail "no installer window \"Instalace Mapovník\" within $WINDOW_TIMEOUT s"
# Enter takes the default button of each page: Další, Další, Instalovat,
# and on the last page, once the files are in, Dokončit with "Spustit
# Mapovník" ticked. While the files go in, no button takes it.
next_page() {
    if no_game_window; then
        timeout 10 xdotool windowactivate --sync "$SETUP_WINDOW" key Return 2>/dev/null || true
        return 1
    fi
}
wait_for "$WINDOW_TIMEOUT" next_page || fail "Enter on each page of the installer did not end in the game's window"
log "the last page started the game"
timeout 30 wineserver -k 2>/dev/null || true
wait "$SETUP_PID" 2>/dev/null || true
wine_wait
check_files
check_shortcuts
check_file_type
check_uninstall_entry
uninstall
check_removed

log "== over an earlier installation, beside a deck of the teacher's"
mode CurrentUser
install
cp "$INSTDIR_UNIX/zemepis.kvarteto" "$INSTDIR_UNIX/moje.kvarteto"
OWN_FILES=(moje.kvarteto)
install
check_files
check_shortcuts
check_uninstall_entry
[ -f "$INSTDIR_UNIX/moje.kvarteto" ] || fail "the installation over the earlier one removed the teacher's deck"
wine_run reg add 'HKCU\Software\Classes\.kvarteto' /ve /d Jiny.Program /f >/dev/null 2>&1 ||
    fail "cannot give the file type to another program"
uninstall
check_rest_removed
[ -f "$INSTDIR_UNIX/moje.kvarteto" ] || fail "the uninstaller removed the teacher's deck"
left=$(cd "$INSTDIR_UNIX" && find . -mindepth 1 | LC_ALL=C sort | tr '\n' ' ')
expect_value "$left" "./moje.kvarteto " "what is left in $INSTDIR"
expect_value "$(reg_value 'HKCU\Software\Classes\.kvarteto')" Jiny.Program \
    "the file type that another program took over"

log "== for all users into a folder of one's choice, uninstalled without telling the uninstaller"
OWN_FILES=()
mode AllUsers
# (Without a space: wine quotes an argument with one, and the installer
# takes /D= only unquoted, as it comes from a Windows command line.)
INSTDIR='C:\Hry\Mapovník'
INSTDIR_UNIX=$(wine_unix_path "$INSTDIR")
SWITCHES+=("/D=$INSTDIR")
install
check_files
check_shortcuts
check_file_type
check_uninstall_entry
QUIET_UNINSTALL="\"$INSTDIR\\uninstall.exe\" /S"
uninstall
check_removed

# Starts the installed game and waits for its window; stop_game ends it.
start_game() {
    timeout -k 5 "$LIFETIME" wine "$INSTDIR\\mapovnik.exe" >"$WINE_TMP/game.log" 2>&1 &
    GAME_PID=$!
    BACKGROUND+=("$GAME_PID")
    timeout "$WINDOW_TIMEOUT" xdotool search --sync --onlyvisible --name '^Mapovnik$' >/dev/null 2>&1 ||
        fail "the installed game shows no window within $WINDOW_TIMEOUT s"
}

stop_game() {
    timeout 30 wineserver -k 2>/dev/null || true
    wait "$GAME_PID" 2>/dev/null || true
    wine_wait
}

# The installed files, each with its checksum.
file_sums() {
    (cd "$INSTDIR_UNIX" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum)
}

log "== with the game running: no installation over it, no uninstallation"
OWN_FILES=()
mode AllUsers
install
check_uninstall_entry
file_sums >"$WINE_TMP/before.txt"
start_game
expect_exit 3 "the installer while the game runs" "$SETUP" "${SWITCHES[@]}"
expect_exit 3 "the uninstaller while the game runs" "$INSTDIR\\uninstall.exe" /S /AllUsers
file_sums >"$WINE_TMP/after.txt"
diff "$WINE_TMP/before.txt" "$WINE_TMP/after.txt" >&2 || fail "the installation changed while the game ran"
check_shortcuts
check_uninstall_entry
stop_game

log "== a player's own installation beside the one for all users"
expect_exit 5 "a per-user installation beside one for all users" "$SETUP" /S /CurrentUser
! wine_reg_has_key "HKCU\\$UNINSTALL_KEY" || fail "a per-user installation was made beside the one for all users"

log "== the command-line tools from the installed folder, with no Qt setting and no display"
# Runs the command line ARGS... in cmd.exe in the installed folder (Wine's
# working folder is the Linux one). Output through a pipe: UTF-8, whose
# Czech letters must be intact.
tool() {
    local status=0
    (cd "$INSTDIR_UNIX" && env -u DISPLAY timeout -k 5 120 wine cmd /c "$@") \
        >"$WINE_TMP/tool.out" 2>"$WINE_TMP/tool.err" || status=$?
    tr -d '\r' <"$WINE_TMP/tool.out" >"$WINE_TMP/tool.txt"
    tr -d '\r' <"$WINE_TMP/tool.err" | grep -v -e wine32 -e multiarch -e 'apt-get install' >"$WINE_TMP/tool-err.txt" || true
    TOOL_STATUS=$status
}
tool mapovnik-check.exe zemepis.kvarteto
((TOOL_STATUS == 0)) || fail "mapovnik-check of the shipped deck: exit $TOOL_STATUS ($(cat "$WINE_TMP/tool.txt" "$WINE_TMP/tool-err.txt"))"
grep -q '^V pořádku: balíček .*zemepis\.kvarteto je připraven ke hře\.$' "$WINE_TMP/tool.txt" ||
    fail "mapovnik-check said: $(cat "$WINE_TMP/tool.txt" "$WINE_TMP/tool-err.txt")"
# "mapovnik-editor" is the console companion, mapovnik-editor.com.
PACKED="$WINE_TMP/balíček třídy.kvarteto"
tool mapovnik-editor --pack . "Z:${PACKED//\//\\}"
((TOOL_STATUS == 0)) || fail "mapovnik-editor --pack: exit $TOOL_STATUS ($(cat "$WINE_TMP/tool.txt" "$WINE_TMP/tool-err.txt"))"
[ -s "$PACKED" ] || fail "mapovnik-editor --pack made no deck file"
tool mapovnik-check.exe "Z:${PACKED//\//\\}"
((TOOL_STATUS == 0)) || fail "mapovnik-check of the packed deck: exit $TOOL_STATUS ($(cat "$WINE_TMP/tool.txt"))"
tool mapovnik-editor --pack chybí "Z:${PACKED//\//\\}"
((TOOL_STATUS == 2)) || fail "mapovnik-editor --pack of a missing folder: exit $TOOL_STATUS"
grep -q '^mapovnik-editor: .*chybí' "$WINE_TMP/tool-err.txt" ||
    fail "mapovnik-editor --pack of a missing folder said: $(cat "$WINE_TMP/tool-err.txt")"
tool mapovnik-editor --version
grep -qx "mapovnik-editor [0-9.]*" "$WINE_TMP/tool.txt" || fail "mapovnik-editor --version said: $(cat "$WINE_TMP/tool.txt")"
uninstall
check_removed

log "== into a folder that cannot be written to, or on a drive that is not there"
OWN_FILES=()
mode AllUsers
# (No space: the installer takes /D= only unquoted.)
READ_ONLY="$WINE_TMP/jen-pro-čtení"
mkdir -p "$READ_ONLY"
# Root writes anywhere chmod allows nothing: the folder is made immutable
# instead (when the file system can).
if [ "$(id -u)" = 0 ]; then chattr +i "$READ_ONLY" 2>/dev/null || true; else chmod 555 "$READ_ONLY"; fi
if touch "$READ_ONLY/zkouška" 2>/dev/null; then
    rm -f "$READ_ONLY/zkouška"
    log "(no folder can be made read-only here: that case is left out)"
    BAD_FOLDERS=('Q:\Mapovnik')
else
    BAD_FOLDERS=("Z:${READ_ONLY//\//\\}" 'Q:\Mapovnik')
fi
for folder in "${BAD_FOLDERS[@]}"; do
    expect_exit 2 "an installation into $folder" "$SETUP" /S /AllUsers "/D=$folder"
    [ -z "$(ls -A "$READ_ONLY")" ] || fail "the installation into $folder left $(ls -A "$READ_ONLY")"
    check_rest_removed
done
chattr -i "$READ_ONLY" 2>/dev/null || true
chmod 755 "$READ_ONLY"

log "PASS"
