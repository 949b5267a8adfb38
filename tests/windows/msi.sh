#!/bin/bash
# The MSI package under Wine's msiexec, as a school's deployment tool runs
# it:
#
#   tests/windows/msi.sh PACKAGE.msi DEPLOY
#
# PACKAGE.msi is the package tools/windows.sh made, DEPLOY the portable
# folder it was made from. In a Wine prefix of the test's own:
#
#  1. on Windows 7 (Wine's default) msiexec refuses it;
#  2. installed silently with settings for the whole computer (RESULTSDIR,
#     MUSIC, ...): the files of DEPLOY in Program Files, the settings in
#     HKLM\Software\Mapovnik, the Start-menu shortcuts, the deck file type,
#     and the installed game shows its window and the installed checker
#     passes the shipped deck;
#  3. upgraded by a later version of the package (the same one with another
#     version number): one installation, the settings kept, one given anew
#     changed; then two whole games of the installed game (tests/e2e/play.sh
#     in a copy of this prefix), whose records land in the folder RESULTSDIR
#     named at the first installation;
#  4. removed: nothing of it left, files, settings, shortcuts or file type;
#  5. refused beside an installation for all users by setup.exe.
#
# Needs: wine, fonts-wine, xvfb, x11-utils, xdotool, openbox, wixl, msitools,
# python3 (the later version is made by packaging/windows/make-msi.sh), and
# E2E_TOOL, the end-to-end tests' helper of a build for this machine.
source "$(dirname "${BASH_SOURCE[0]}")/wine.sh"
: "${E2E_TOOL:?E2E_TOOL must name the e2e_tool helper of a build for this machine}"

(($# == 2)) || fail "usage: $0 PACKAGE.msi DEPLOY"
MSI=$(realpath -e "$1") || fail "no package $1"
DEPLOY=$(realpath -e "$2") || fail "no folder $2"
TOP=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
WINDOW_TIMEOUT=${WINE_WINDOW_TIMEOUT:-90}

msiexec() {
    local status=0
    wine_run msiexec "$@" >"$WINE_TMP/msiexec.out" 2>&1 || status=$?
    MSI_STATUS=$status
}

# Value $2 of key HKLM\Software\Mapovnik\$1.
setting() {
    wine_reg_value "HKLM\\Software\\Mapovnik\\$1" "$2" || true
}

expect_setting() {
    local value
    value=$(setting "$1" "$2")
    [ "$value" = "$3" ] || fail "HKLM\\Software\\Mapovnik\\$1 $2: \"$value\", expected \"$3\""
}

wine_start_display
wine_prefix
PROGRAMFILES_WIN=$(wine_folder ProgramW6432)
INSTDIR="$PROGRAMFILES_WIN\\Mapovnik"
INSTDIR_UNIX=$(wine_unix_path "$INSTDIR")

# The package code the installation is known by.
product_code() {
    msiinfo export "$1" Property | tr -d '\r' | awk -F'\t' '$1 == "ProductCode" { print $2 }'
}
PRODUCT=$(product_code "$MSI")
[ -n "$PRODUCT" ] || fail "no ProductCode in $MSI"

log "== on Windows 7"
msiexec /i "$MSI" /qn
((MSI_STATUS != 0)) || fail "msiexec installed the package on Windows 7"
[ ! -e "$INSTDIR_UNIX" ] || fail "the refused package made $INSTDIR"
wine_run winecfg -v win10 >/dev/null 2>&1 || fail "cannot make Wine stand for Windows 10"
wine_wait

log "== installed silently, with settings"
# The class results folder: a folder of the test's own, as a share would be.
RESULTS_UNIX="$WINE_TMP/výsledky-5.A"
mkdir -p "$RESULTS_UNIX"
RESULTS="Z:${RESULTS_UNIX//\//\\}"
msiexec /i "$MSI" /qn "RESULTSDIR=$RESULTS" MUSIC=0 'CLASSLIST=C:\Škola\třída.txt'
((MSI_STATUS == 0)) || fail "msiexec /i /qn: exit $MSI_STATUS ($(tr '\n' ' ' <"$WINE_TMP/msiexec.out"))"
diff <(cd "$DEPLOY" && find . -type f | LC_ALL=C sort) <(cd "$INSTDIR_UNIX" && find . -type f | LC_ALL=C sort) >&2 ||
    fail "the installed files are not those of $DEPLOY"
(cd "$DEPLOY" && find . -type f -print0 | xargs -0 -I{} cmp -s {} "$INSTDIR_UNIX/{}") ||
    fail "an installed file differs from its original in $DEPLOY"
wine_reg_has_key "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$PRODUCT" ||
    fail "no entry $PRODUCT in the installed programs"
expect_setting results folder "$RESULTS"
expect_setting results classList 'C:\Škola\třída.txt'
expect_setting sound music 0
# Not given: empty, which the programs take for not set.
expect_setting decks folder ""
expect_setting speech enabled ""
[ "$(wine_reg_value 'HKLM\Software\Classes\.kvarteto')" = Mapovnik.Kvarteto ] || fail "no .kvarteto file type"
[ "$(wine_reg_value 'HKLM\Software\Classes\Mapovnik.Kvarteto\shell\open\command')" = "\"$INSTDIR\\mapovnik.exe\" \"%1\"" ] ||
    fail "the deck file type does not open the game: $(wine_reg_value 'HKLM\Software\Classes\Mapovnik.Kvarteto\shell\open\command')"
# Windows puts the shortcuts of a package for all users into the common
# Start menu; Wine's msiexec into the installing user's.
shortcut_folders=("$(wine_unix_path "$(wine_folder ProgramData)\\Microsoft\\Windows\\Start Menu\\Programs")"
    "$(wine_unix_path "$(wine_folder APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs")")
shortcut() {
    local folder
    for folder in "${shortcut_folders[@]}"; do
        [ -f "$folder/$1.lnk" ] && { echo "$folder/$1.lnk"; return 0; }
    done
    return 1
}
declare -A LINK_PROGRAMS=(['Mapovník']=mapovnik.exe ['Editor kvartet']=mapovnik-editor.exe
    ['Mapovník – výsledky']=mapovnik-vysledky.exe)
for link in "${!LINK_PROGRAMS[@]}"; do
    file=$(shortcut "$link") || fail "no Start-menu shortcut \"$link\""
    target=$(python3 "$TOP/tests/windows/lnk.py" "$file" | sed -n 's/^target=//p')
    [ "${target,,}" = "${INSTDIR,,}\\${LINK_PROGRAMS[$link]}" ] || fail "the shortcut \"$link\" starts $target"
done
status=0
(cd "$INSTDIR_UNIX" && unset DISPLAY && wine_run cmd /c mapovnik-check.exe zemepis.kvarteto) >"$WINE_TMP/check.txt" 2>&1 ||
    status=$?
((status == 0)) || fail "the installed checker: exit $status ($(tr '\n' ' ' <"$WINE_TMP/check.txt"))"
timeout -k 5 "$LIFETIME" wine "$INSTDIR\\mapovnik.exe" >"$WINE_TMP/game.log" 2>&1 &
BACKGROUND+=($!)
timeout "$WINDOW_TIMEOUT" xdotool search --sync --onlyvisible --name '^Mapovnik$' >/dev/null 2>&1 ||
    fail "the installed game shows no window within $WINDOW_TIMEOUT s"
timeout 30 wineserver -k 2>/dev/null || true
wine_wait

log "== upgraded by a later version"
# The next release's package: made as tools/windows.sh made this one, with
# a later version.
LATER="$WINE_TMP/later.msi"
(cd "$DEPLOY" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >"$WINE_TMP/files.txt"
"$TOP/packaging/windows/make-msi.sh" "$DEPLOY" "$WINE_TMP/files.txt" 99.0 0 "$LATER" ||
    fail "cannot make a later version of the package"
LATER_PRODUCT=$(product_code "$LATER")
[ "$LATER_PRODUCT" != "$PRODUCT" ] || fail "the later version has the same product code"
# Reading aloud off: the games below are heard as the game sounds without it.
msiexec /i "$LATER" /qn SPEECH=0 MUSIC=1
((MSI_STATUS == 0)) || fail "the upgrade: exit $MSI_STATUS ($(tr '\n' ' ' <"$WINE_TMP/msiexec.out"))"
! wine_reg_has_key "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$PRODUCT" ||
    fail "the earlier version is still installed beside the later one"
wine_reg_has_key "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$LATER_PRODUCT" ||
    fail "the later version is not installed"
expect_setting results folder "$RESULTS"
expect_setting sound music 1
expect_setting speech enabled 0
[ -f "$INSTDIR_UNIX/mapovnik.exe" ] || fail "the upgrade left no mapovnik.exe"

log "== two whole games of the installed game: their records in RESULTSDIR"
wine_wait
status=0
E2E_WINE="$INSTDIR_UNIX" E2E_WINE_TEMPLATE="$WINEPREFIX" E2E_ARTIFACTS="$WINE_ARTIFACTS" \
    timeout 900 bash "$TOP/tests/e2e/play.sh" >"$WINE_TMP/play.log" 2>&1 || status=$?
((status == 0)) || { tail -n 40 "$WINE_TMP/play.log" >&2; fail "a game of the installed package failed"; }
records=$(find "$RESULTS_UNIX" -type f | wc -l)
((records == 2)) || fail "$records records in RESULTSDIR after two games: $(find "$RESULTS_UNIX" | tr '\n' ' ')"

log "== removed"
msiexec /x "$LATER_PRODUCT" /qn
((MSI_STATUS == 0)) || fail "msiexec /x /qn: exit $MSI_STATUS ($(tr '\n' ' ' <"$WINE_TMP/msiexec.out"))"
[ ! -e "$INSTDIR_UNIX" ] || fail "the folder $INSTDIR is left: $(find "$INSTDIR_UNIX" | tr '\n' ' ')"
! wine_reg_has_key 'HKLM\Software\Mapovnik' || fail "the settings are left in HKLM\\Software\\Mapovnik"
! wine_reg_has_key 'HKLM\Software\Classes\Mapovnik.Kvarteto' || fail "the deck file type is left"
! wine_reg_has_key 'HKLM\Software\Classes\.kvarteto' || fail "the .kvarteto file type is left"
for link in "${!LINK_PROGRAMS[@]}"; do
    ! shortcut "$link" >/dev/null || fail "the shortcut \"$link\" is left"
done

log "== beside an installation by setup.exe"
wine_run reg add 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Mapovnik' /v InstallLocation \
    /d "$INSTDIR" /f >/dev/null 2>&1 || fail "cannot stand for an installation by setup.exe"
msiexec /i "$MSI" /qn
((MSI_STATUS != 0)) || fail "the package installed beside an installation by setup.exe"
[ ! -e "$INSTDIR_UNIX/mapovnik.exe" ] || fail "the refused package installed files"

log "PASS"
