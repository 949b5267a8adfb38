; The Windows installer of Mapovník, for NSIS 3:
;
;   makensis -DVERSION=1.2 -DFILEVERSION=1.2.0.0 -DSOURCE=/path/to/portable \
;            -DFILELIST=/path/to/files.txt -DLAUNCHER=/path/to/mapovnik-uninstall.exe \
;            -DMSI_UPGRADE_CODE={the MSI package's UpgradeCode} \
;            -DOUTFILE=/path/to/mapovnik-1.2-setup.exe /path/to/mapovnik.nsi
;
; named by its full path: the commands for the files are made by
; nsis-files.awk beside it.
;
; SOURCE is the portable folder of the Windows build (mapovnik.exe beside its
; DLLs, plugin and content folders and the two icons), as an absolute path;
; FILELIST the list of its files, one relative path a line (the MSI is made
; from the same list). Every file of the list is installed, and the
; uninstaller removes exactly those files again. LAUNCHER is the program
; installed as uninstall.exe (UninstallLauncher.cpp): it runs the
; uninstaller proper, uninstall-nsis.exe, and waits for it.
;
; The player installs for himself (the default: no administrator needed, no
; elevation asked, into %LOCALAPPDATA%\Programs\Mapovnik) or, started as an
; administrator, for all users of the computer (into %ProgramFiles%\Mapovnik).
; On the command line: /CurrentUser or /AllUsers, /S for a silent
; installation, and /D=<folder> (last) for a folder of one's choice. The
; uninstaller takes the same switches; without one it removes the
; installation it belongs to.
;
; Nothing is reported as done that was not: the exit code of the installer
; and of the uninstaller is
;   0  installed (removed)
;   1  cancelled by the user
;   2  not installed (removed): a file or a registry value could not be
;      written, the folder cannot be written to, the disk is full; an earlier
;      installation is left as it was
;   3  Mapovník or Editor kvartet runs from that folder: close it first
;   4  Windows older than Windows 10, version 1607
;   5  Mapovník is installed for all users of the computer already: by the
;      MSI package, or (asked for a per-user installation) by this
;      installer; that one is used
;   3010  removed, but files in use are removed when Windows restarts
;
; An installation over an earlier one first unpacks all files into a staging
; folder inside the installation folder; only when every file is there are
; they moved into place (the earlier ones into a backup folder), and a move
; that fails puts the earlier ones back. The registry, the shortcuts and the
; file type are written once the files are in place.

Unicode true
Target amd64-unicode
ManifestDPIAware true
ManifestSupportedOS {8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}
SetCompressor /SOLID lzma
; The installed files get the time of their installation: the installer
; itself then depends only on the files' contents, not on when the build
; made them.
SetDateSave off
; A file that cannot be written stops the installation, also a silent one
; (which would otherwise skip it and report success).
AllowSkipFiles off

!ifndef VERSION | FILEVERSION | SOURCE | FILELIST | LAUNCHER | MSI_UPGRADE_CODE | OUTFILE
  !error "makensis needs -DVERSION=... -DFILEVERSION=a.b.c.d -DSOURCE=<the portable folder> -DFILELIST=<its files> -DLAUNCHER=<uninstall.exe> -DMSI_UPGRADE_CODE={...} -DOUTFILE=<setup.exe>"
!endif
!if ! /FileExists "${LAUNCHER}"
  !error "no uninstall launcher ${LAUNCHER}"
!endif
!if ! /FileExists "${FILELIST}"
  !error "no list of files ${FILELIST}"
!endif
!if ! /FileExists "${SOURCE}/mapovnik.exe"
  !error "${SOURCE} holds no mapovnik.exe"
!endif
!if ! /FileExists "${SOURCE}/mapovnik-editor.exe"
  !error "${SOURCE} holds no mapovnik-editor.exe"
!endif
!if ! /FileExists "${SOURCE}/mapovnik.ico"
  !error "${SOURCE} holds no mapovnik.ico"
!endif
!if ! /FileExists "${SOURCE}/mapovnik-deck.ico"
  !error "${SOURCE} holds no mapovnik-deck.ico"
!endif
!if /FileExists "${SOURCE}/uninstall.exe"
  !error "${SOURCE} holds an uninstall.exe: the installer writes its own"
!endif
!if /FileExists "${SOURCE}/uninstall-nsis.exe"
  !error "${SOURCE} holds an uninstall-nsis.exe: the installer writes its own"
!endif

!define PRODUCT "Mapovník"
!define PUBLISHER "Autoři Mapovníku"
!define HOMEPAGE "https://github.com/mapovnik/mapovnik"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Mapovnik"
!define PROGID "Mapovnik.Kvarteto"
!define DECK_EXTENSION ".kvarteto"
!define OPEN_COMMAND '"$INSTDIR\mapovnik.exe" "%1"'
!define EDIT_COMMAND '"$INSTDIR\mapovnik-editor.exe" "%1"'
!define GAME_LINK "$SMPROGRAMS\Mapovník.lnk"
!define EDITOR_LINK "$SMPROGRAMS\Editor kvartet.lnk"
!define RESULTS_LINK "$SMPROGRAMS\Výsledky třídy.lnk"
; Inside the installation folder, so on its disk: moving a file there and
; back cannot fail for want of room.
!define STAGING ".instalace"
!define BACKUP ".predchozi"

!define EXIT_FAILED 2
!define EXIT_RUNNING 3
!define EXIT_OLD_WINDOWS 4
!define EXIT_MACHINE_WIDE 5
!define EXIT_REBOOT 3010

Name "${PRODUCT}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
UninstallCaption "Odinstalovat ${PRODUCT}"

; --- who the installation is for ---------------------------------------------

; MultiUser.nsh offers both modes only at the level "Highest"; the request
; itself is lowered below: a player's own installation asks for no
; administrator, and one for all users needs the installer started as one.
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_INSTALLMODE_DEFAULT_CURRENTUSER
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "Mapovnik"
; An installation over an earlier one goes into its folder.
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_MUI
!define MULTIUSER_INIT_TEXT_ADMINREQUIRED "Instalátor programu ${PRODUCT} potřebuje práva správce."
!define MULTIUSER_INIT_TEXT_POWERREQUIRED "Instalátor programu ${PRODUCT} potřebuje práva správce."
!define MULTIUSER_INIT_TEXT_ALLUSERSNOTPOSSIBLE "Pro všechny uživatele počítače může program ${PRODUCT} nainstalovat jen správce: spusťte instalátor jako správce (v nabídce pravého tlačítka myši „Spustit jako správce“), nebo program nainstalujte jen pro sebe."
!define MULTIUSER_INIT_FUNCTIONQUIT QuitRefused
!define MULTIUSER_INIT_un.FUNCTIONQUIT un.QuitRefused
!include MultiUser.nsh
RequestExecutionLevel user
!include MUI2.nsh
!include LogicLib.nsh
!include WinVer.nsh
!include Integration.nsh

; --- the pages -----------------------------------------------------------------

!define MUI_ICON "${SOURCE}/mapovnik.ico"
!define MUI_UNICON "${SOURCE}/mapovnik.ico"
!define MUI_ABORTWARNING

!define MUI_WELCOMEPAGE_TITLE "Vítejte v instalaci programu ${PRODUCT}"
!define MUI_WELCOMEPAGE_TEXT "Mapovník je obrázkový kvíz hraný jako kvarteto: k mapám se přiřazují vlajky. Jeho součástí je Editor kvartet, ve kterém si z vlastních obrázků sestavíte vlastní balíček.$\r$\n$\r$\n$_CLICK"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\mapovnik.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Spustit Mapovník"
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Czech"

; What Explorer's details, an inventory tool and SmartScreen read from
; setup.exe (and from the uninstaller it writes).
VIProductVersion "${FILEVERSION}"
VIFileVersion "${FILEVERSION}"
VIAddVersionKey /LANG=${LANG_CZECH} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_CZECH} "FileDescription" "Instalátor programu ${PRODUCT} ${VERSION}"
VIAddVersionKey /LANG=${LANG_CZECH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_CZECH} "LegalCopyright" "© ${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_CZECH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_CZECH} "ProductVersion" "${VERSION}"

; --- the files -------------------------------------------------------------------

; The commands for each file of the list, written at compile time
; (nsis-files.awk).
!tempfile FILES_STAGE
!tempfile FILES_FOLDERS
!tempfile FILES_SWAP
!tempfile FILES_ROLLBACK
!tempfile FILES_UNINSTALL
!tempfile FILES_PROGRAMS
!system `LC_ALL=C awk -v source="${SOURCE}" -v stage="${FILES_STAGE}" -v folders="${FILES_FOLDERS}" -v swap="${FILES_SWAP}" -v rollback="${FILES_ROLLBACK}" -v uninstall="${FILES_UNINSTALL}" -v programs="${FILES_PROGRAMS}" -f "${__FILEDIR__}/nsis-files.awk" "${FILELIST}"` FILES_STATUS
!if ${FILES_STATUS} <> 0
  !error "cannot read the list of files ${FILELIST}"
!endif

Var UninstallerFolder
Var CommandLineFolder
Var SwapFailed
Var Running

; $Running is the name of the first program of $INSTDIR that runs (a
; running program's file cannot be opened for writing), or empty.
!macro FIND_RUNNING_PROGRAM
  StrCpy $Running ""
  !define Program "!insertmacro CHECK_PROGRAM"
  !include "${FILES_PROGRAMS}"
  !undef Program
!macroend
!macro CHECK_PROGRAM name
  ${If} $Running == ""
  ${AndIf} ${FileExists} "$INSTDIR\${name}"
    ; GENERIC_WRITE, sharing reads, OPEN_EXISTING
    System::Call 'kernel32::CreateFileW(w "$INSTDIR\${name}", i 0x40000000, i 1, p 0, i 3, i 0, p 0) i.r8 ?e'
    Pop $9
    ${If} $8 = -1
      ${If} $9 = 32 ; ERROR_SHARING_VIOLATION
        StrCpy $Running "${name}"
      ${EndIf}
    ${Else}
      System::Call 'kernel32::CloseHandle(i r8)'
    ${EndIf}
  ${EndIf}
!macroend

; Asks the user to close the programs, or ends the (un)installer with
; EXIT_RUNNING when he does not or when it is silent.
!macro REFUSE_WHILE_RUNNING
  ${Do}
    !insertmacro FIND_RUNNING_PROGRAM
    ${If} $Running == ""
      ${Break}
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Mapovník nebo Editor kvartet je spuštěný ($INSTDIR\$Running). Zavřete ho a zkuste to znovu." /SD IDCANCEL IDRETRY +3
    SetErrorLevel ${EXIT_RUNNING}
    Quit
  ${Loop}
!macroend

!macro REFUSE_OLD_WINDOWS
  ; Qt 6 needs Windows 10, version 1607 (build 14393) or newer.
  ${IfNot} ${AtLeastWin10}
  ${OrIfNot} ${AtLeastBuild} 14393
    MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} potřebuje Windows 10 ve verzi 1607 nebo novější." /SD IDOK
    SetErrorLevel ${EXIT_OLD_WINDOWS}
    Quit
  ${EndIf}
!macroend

Function QuitRefused
  SetErrorLevel ${EXIT_FAILED}
  Quit
FunctionEnd

Function un.QuitRefused
  SetErrorLevel ${EXIT_FAILED}
  Quit
FunctionEnd

Function .onInit
  !insertmacro REFUSE_OLD_WINDOWS
  ; A folder given with /D= is set before this runs; choosing the mode
  ; would replace it with the mode's own.
  StrCpy $CommandLineFolder $INSTDIR
  ; One NSIS found unusable (a drive that is not there) it drops without a
  ; word: the installation would go elsewhere.
  ${If} $INSTDIR == ""
    System::Call 'kernel32::GetCommandLineW() w .r0'
    ${StrStr} $1 $0 " /D="
    ${If} $1 != ""
      StrCpy $1 $1 "" 4
      MessageBox MB_OK|MB_ICONSTOP "Do složky $1 nelze ${PRODUCT} nainstalovat." /SD IDOK
      SetErrorLevel ${EXIT_FAILED}
      Quit
    ${EndIf}
  ${EndIf}
  !insertmacro MULTIUSER_INIT
  ; A folder in the registry that holds no Mapovník (one a failed
  ; installation left, say) is no earlier installation.
  ${IfNot} ${FileExists} "$INSTDIR\mapovnik.exe"
    ${If} $MultiUser.InstallMode == "AllUsers"
      StrCpy $INSTDIR "$PROGRAMFILES64\${MULTIUSER_INSTALLMODE_INSTDIR}"
    ${Else}
      StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${MULTIUSER_INSTALLMODE_INSTDIR}"
    ${EndIf}
  ${EndIf}
  ${If} $CommandLineFolder != ""
    StrCpy $INSTDIR $CommandLineFolder
  ${EndIf}
  Call RefuseBesideMachineWide
  ${If} ${Silent}
    !insertmacro REFUSE_WHILE_RUNNING
  ${EndIf}
FunctionEnd

; A per-user installation where the game is installed for all users:
; that one wins. His own earlier installation, if any, is offered for
; removal.
Function RefuseBesideMachineWide
  ; The MSI package installs for all users, into the same folder: one of
  ; the two at a time.
  System::Call 'msi::MsiEnumRelatedProductsW(w "${MSI_UPGRADE_CODE}", i 0, i 0, w .r0) i.r1'
  ${If} $1 = 0
    MessageBox MB_OK|MB_ICONINFORMATION "${PRODUCT} je na tomto počítači už nainstalován pro všechny uživatele (správcem počítače) a spouští se z nabídky Start." /SD IDOK
    SetErrorLevel ${EXIT_MACHINE_WIDE}
    Quit
  ${EndIf}
  ${If} $MultiUser.InstallMode != "CurrentUser"
    Return
  ${EndIf}
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == ""
  ${OrIfNot} ${FileExists} "$0\mapovnik.exe"
    Return
  ${EndIf}
  ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $1 != ""
  ${AndIf} ${FileExists} "$1\uninstall.exe"
    MessageBox MB_YESNO|MB_ICONINFORMATION "${PRODUCT} je už nainstalován pro všechny uživatele počítače ($0) a spouští se z nabídky Start. Vaše vlastní instalace ve složce $1 už není potřeba: odebrat ji?" /SD IDNO IDNO +2
    ExecWait '"$1\uninstall.exe" /CurrentUser'
  ${Else}
    MessageBox MB_OK|MB_ICONINFORMATION "${PRODUCT} je už nainstalován pro všechny uživatele počítače ($0) a spouští se z nabídky Start." /SD IDOK
  ${EndIf}
  SetErrorLevel ${EXIT_MACHINE_WIDE}
  Quit
FunctionEnd

; Moves file `path` (inside the installation) out of the staging folder
; into its place, the earlier one into the backup folder. After a failure
; it does nothing more ($SwapFailed).
!macro SWAP_FILE path
  ${If} $SwapFailed == ""
    ; (Testing the error flag clears it.)
    ClearErrors
    ${If} ${FileExists} "$INSTDIR\${path}"
      Rename "$INSTDIR\${path}" "$INSTDIR\${BACKUP}\${path}"
      ${If} ${Errors}
        StrCpy $SwapFailed "${path}"
      ${EndIf}
    ${EndIf}
    ${If} $SwapFailed == ""
      Rename "$INSTDIR\${STAGING}\${path}" "$INSTDIR\${path}"
      ${If} ${Errors}
        StrCpy $SwapFailed "${path}"
      ${EndIf}
    ${EndIf}
  ${EndIf}
!macroend

; Undoes SWAP_FILE: a file no longer in the staging folder was moved into
; place, and its earlier one comes back from the backup.
!macro RESTORE_FILE path
  ${IfNot} ${FileExists} "$INSTDIR\${STAGING}\${path}"
    Delete "$INSTDIR\${path}"
  ${EndIf}
  ${If} ${FileExists} "$INSTDIR\${BACKUP}\${path}"
    Rename "$INSTDIR\${BACKUP}\${path}" "$INSTDIR\${path}"
  ${EndIf}
!macroend

Function .onInstFailed
  RMDir /r "$INSTDIR\${STAGING}"
  RMDir /r "$INSTDIR\${BACKUP}"
  RMDir "$INSTDIR"
  SetErrorLevel ${EXIT_FAILED}
FunctionEnd

Section "${PRODUCT}" SecMain
  SectionIn RO
  ; Interactive, the user had all the pages to close the game.
  !insertmacro REFUSE_WHILE_RUNNING

  ; Whether the folder can be written to at all, before anything else.
  ClearErrors
  RMDir /r "$INSTDIR\${STAGING}"
  RMDir /r "$INSTDIR\${BACKUP}"
  CreateDirectory "$INSTDIR\${STAGING}"
  FileOpen $0 "$INSTDIR\${STAGING}\zapis.tmp" w
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONSTOP "Do složky $INSTDIR nelze zapisovat: ${PRODUCT} se do ní nenainstaluje. Zvolte jinou složku." /SD IDOK
    Abort
  ${EndIf}
  FileClose $0
  Delete "$INSTDIR\${STAGING}\zapis.tmp"

  ; 1. All files into the staging folder; a file that cannot be written
  ; (a full disk) aborts here, with the earlier installation untouched.
  !include "${FILES_STAGE}"
  SetOutPath "$INSTDIR\${STAGING}"
  File "/oname=uninstall.exe" "${LAUNCHER}"
  WriteUninstaller "$INSTDIR\${STAGING}\uninstall-nsis.exe"
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONSTOP "Soubory programu ${PRODUCT} nelze zapsat do složky $INSTDIR." /SD IDOK
    Abort
  ${EndIf}

  ; 2. Into place, the earlier files into the backup folder; a move that
  ; fails puts everything back.
  SetOutPath "$INSTDIR"
  ClearErrors
  !include "${FILES_FOLDERS}"
  StrCpy $SwapFailed ""
  !define SwapFile "!insertmacro SWAP_FILE"
  !include "${FILES_SWAP}"
  !insertmacro SWAP_FILE "uninstall.exe"
  !insertmacro SWAP_FILE "uninstall-nsis.exe"
  !undef SwapFile
  ${If} $SwapFailed != ""
    !define RestoreFile "!insertmacro RESTORE_FILE"
    !include "${FILES_ROLLBACK}"
    !insertmacro RESTORE_FILE "uninstall.exe"
    !insertmacro RESTORE_FILE "uninstall-nsis.exe"
    !undef RestoreFile
    MessageBox MB_OK|MB_ICONSTOP "Soubor $INSTDIR\$SwapFailed nelze nahradit: ${PRODUCT} zůstává v předchozí verzi." /SD IDOK
    Abort
  ${EndIf}
  RMDir /r "$INSTDIR\${STAGING}"
  RMDir /r /REBOOTOK "$INSTDIR\${BACKUP}"

  ; 3. The shortcuts, the file type and the entry in the installed
  ; programs. The shortcuts start in the program's folder.
  ClearErrors
  CreateShortCut "${GAME_LINK}" "$INSTDIR\mapovnik.exe" "" "$INSTDIR\mapovnik.ico" 0 SW_SHOWNORMAL "" \
      "Přiřazujte mapám vlajky v zeměpisném kvartetu"
!if /FileExists "${SOURCE}/mapovnik-editor.ico"
  CreateShortCut "${EDITOR_LINK}" "$INSTDIR\mapovnik-editor.exe" "" "$INSTDIR\mapovnik-editor.ico" 0 SW_SHOWNORMAL "" \
      "Vytvořte si z libovolných obrázků vlastní balíček kvartet pro Mapovník"
!else
  CreateShortCut "${EDITOR_LINK}" "$INSTDIR\mapovnik-editor.exe" "" "$INSTDIR\mapovnik-editor.exe" 0 SW_SHOWNORMAL "" \
      "Vytvořte si z libovolných obrázků vlastní balíček kvartet pro Mapovník"
!endif
  CreateShortCut "${RESULTS_LINK}" "$INSTDIR\mapovnik-vysledky.exe" "" "$INSTDIR\mapovnik.ico" 0 SW_SHOWNORMAL "" \
      "Jak si vedl každý žák a která kvarteta má třída procvičit"

  ; Deck files open in the game; the editor is their second verb.
  WriteRegStr SHCTX "Software\Classes\${PROGID}" "" "Balíček kvartet pro Mapovník"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\mapovnik-deck.ico"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\shell" "" "open"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\shell\open\command" "" '${OPEN_COMMAND}'
  WriteRegStr SHCTX "Software\Classes\${PROGID}\shell\edit" "" "Upravit v Editoru kvartet"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\shell\edit\command" "" '${EDIT_COMMAND}'
  WriteRegStr SHCTX "Software\Classes\${DECK_EXTENSION}" "" "${PROGID}"
  WriteRegStr SHCTX "Software\Classes\${DECK_EXTENSION}\OpenWithProgids" "${PROGID}" ""
  ${NotifyShell_AssocChanged}

  ; uninstall.exe waits for the uninstaller proper: whoever starts it (the
  ; list of installed programs, a deployment script) waits until it is
  ; done.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "URLInfoAbout" "${HOMEPAGE}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\mapovnik.ico"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  SectionGetSize ${SecMain} $0
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONSTOP "Zástupce v nabídce Start ani záznam v registru nelze zapsat: ${PRODUCT} není nainstalován celý." /SD IDOK
    SetErrorLevel ${EXIT_FAILED}
  ${EndIf}

  ; For all users: the administrator's own earlier installation goes, so
  ; that its file type does not shadow this one's.
  ${If} $MultiUser.InstallMode == "AllUsers"
    ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $1 != ""
    ${AndIf} $1 != $INSTDIR
    ${AndIf} ${FileExists} "$1\uninstall.exe"
      ExecWait '"$1\uninstall.exe" /S /CurrentUser'
    ${EndIf}
  ${EndIf}
SectionEnd

; --- the uninstaller -----------------------------------------------------------

Function un.onInit
  ; The folder the uninstaller belongs to: reading the mode may point
  ; $INSTDIR at the registry's idea of the installation.
  StrCpy $UninstallerFolder $INSTDIR
  !insertmacro MULTIUSER_UNINIT
  ; Without /AllUsers or /CurrentUser: the installation for all users when
  ; this is its folder.
  ${UnStrStr} $0 $MultiUser.Parameters "/AllUsers"
  ${UnStrStr} $1 $MultiUser.Parameters "/CurrentUser"
  ${If} $0 == ""
  ${AndIf} $1 == ""
    ReadRegStr $2 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $2 == $UninstallerFolder
      ${If} $MultiUser.Privileges == "Admin"
      ${OrIf} $MultiUser.Privileges == "Power"
        Call un.MultiUser.InstallMode.AllUsers
      ${Else}
        MessageBox MB_OK|MB_ICONSTOP "Program ${PRODUCT} je nainstalován pro všechny uživatele počítače: odinstalovat ho může jen správce." /SD IDOK
        SetErrorLevel ${EXIT_FAILED}
        Quit
      ${EndIf}
    ${EndIf}
  ${EndIf}
  StrCpy $INSTDIR $UninstallerFolder
  ; Nothing is removed while a program of the folder runs.
  !insertmacro REFUSE_WHILE_RUNNING
FunctionEnd

Section "Uninstall"
  ClearErrors
  !include "${FILES_UNINSTALL}"
  RMDir /r "$INSTDIR\${STAGING}"
  RMDir /r "$INSTDIR\${BACKUP}"
  ; The uninstaller proper runs from a copy in the temporary folder (which
  ; uninstall.exe or Windows made). uninstall.exe, which waits for it,
  ; cannot be removed while it runs, but it can be moved out of the
  ; folder, into the temporary folder.
  ${If} $EXEDIR == $INSTDIR
    ; Started in place by hand (_?=): its own file goes at the next start
    ; of Windows.
    Delete /REBOOTOK "$INSTDIR\uninstall-nsis.exe"
  ${Else}
    Delete "$INSTDIR\uninstall-nsis.exe"
  ${EndIf}
  ClearErrors
  Delete "$INSTDIR\uninstall.exe"
  ${If} ${Errors}
    CreateDirectory $TEMP
    GetTempFileName $0
    Delete $0
    ClearErrors
    Rename "$INSTDIR\uninstall.exe" "$0"
    ${If} ${Errors}
      Delete /REBOOTOK "$INSTDIR\uninstall.exe"
    ${EndIf}
  ${EndIf}
  ; Only when empty: a teacher's own files stay.
  RMDir "$INSTDIR"

  Delete "${GAME_LINK}"
  Delete "${EDITOR_LINK}"
  Delete "${RESULTS_LINK}"

  ; The file type, unless another installation has taken it over since.
  ReadRegStr $0 SHCTX "Software\Classes\${PROGID}\shell\open\command" ""
  ${If} $0 == '${OPEN_COMMAND}'
    DeleteRegKey SHCTX "Software\Classes\${PROGID}"
    ReadRegStr $1 SHCTX "Software\Classes\${DECK_EXTENSION}" ""
    ${If} $1 == "${PROGID}"
      DeleteRegValue SHCTX "Software\Classes\${DECK_EXTENSION}" ""
    ${EndIf}
    DeleteRegValue SHCTX "Software\Classes\${DECK_EXTENSION}\OpenWithProgids" "${PROGID}"
    DeleteRegKey /ifempty /ifnovalues SHCTX "Software\Classes\${DECK_EXTENSION}\OpenWithProgids"
    DeleteRegKey /ifempty /ifnovalues SHCTX "Software\Classes\${DECK_EXTENSION}"
    ${NotifyShell_AssocChanged}
  ${EndIf}

  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  ${EndIf}

  ${If} ${RebootFlag}
    MessageBox MB_OK|MB_ICONINFORMATION "Některé soubory programu ${PRODUCT} se právě používají: odstraní se po restartu Windows." /SD IDOK
    SetErrorLevel ${EXIT_REBOOT}
  ${EndIf}
SectionEnd

!delfile "${FILES_STAGE}"
!delfile "${FILES_FOLDERS}"
!delfile "${FILES_SWAP}"
!delfile "${FILES_ROLLBACK}"
!delfile "${FILES_UNINSTALL}"
!delfile "${FILES_PROGRAMS}"
