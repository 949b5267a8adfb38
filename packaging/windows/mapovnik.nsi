; The Windows installer of Mapovník, for NSIS 3:
;
;   makensis -DVERSION=1.2 -DSOURCE=/path/to/deploy -DOUTFILE=/path/to/mapovnik-1.2-setup.exe /path/to/mapovnik.nsi
;
; named by its full path: the list of files is made by nsis-files.awk beside it.
;
; SOURCE is the portable folder of the Windows build (mapovnik.exe beside its
; DLLs, plugin and content folders and the two icons), as an absolute path or
; one relative to this folder. Everything in it is installed, and the
; uninstaller removes exactly those files again.
;
; The player installs for himself (the default: no administrator needed,
; into %LOCALAPPDATA%\Programs\Mapovnik) or, as an administrator, for all
; users of the computer (into %ProgramFiles%\Mapovnik). On the command line:
; /CurrentUser or /AllUsers, /S for a silent installation, and /D=<folder>
; (last) for a folder of one's choice. The
; uninstaller takes the same switches; without one it removes the
; installation it belongs to.

Unicode true
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
; The installed files get the time of their installation: the installer
; itself then depends only on the files' contents, not on when the build
; made them.
SetDateSave off

!ifndef VERSION | SOURCE | OUTFILE
  !error "makensis needs -DVERSION=... -DSOURCE=<the portable folder> -DOUTFILE=<setup.exe>"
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

Name "${PRODUCT}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
UninstallCaption "Odinstalovat ${PRODUCT}"

; --- who the installation is for ---------------------------------------------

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
!define MULTIUSER_INIT_TEXT_ALLUSERSNOTPOSSIBLE "Pro všechny uživatele počítače může program ${PRODUCT} nainstalovat jen správce. Spusťte instalátor jako správce, nebo program nainstalujte jen pro sebe."
!include MultiUser.nsh
!include MUI2.nsh
!include LogicLib.nsh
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

; --- the files -------------------------------------------------------------------

; The commands that install each file of SOURCE and those that remove them
; again, written at compile time from one sorted listing of the folder. Each
; subfolder is removed after its files, deepest first, and only when empty
; (nsis-files.awk).
!tempfile FILES_INSTALL
!tempfile FILES_UNINSTALL
!system `cd "${SOURCE}" && find . -type f -print | LC_ALL=C sort | LC_ALL=C awk -v source="${SOURCE}" -v install="${FILES_INSTALL}" -v uninstall="${FILES_UNINSTALL}" -f "${__FILEDIR__}/nsis-files.awk"` FILES_STATUS
!if ${FILES_STATUS} <> 0
  !delfile "${FILES_INSTALL}"
  !delfile "${FILES_UNINSTALL}"
  !error "cannot list the files of ${SOURCE}"
!endif

Var UninstallerFolder
Var CommandLineFolder

Function .onInit
  ; A folder given with /D= is set before this runs; choosing the mode
  ; would replace it with the mode's own.
  StrCpy $CommandLineFolder $INSTDIR
  !insertmacro MULTIUSER_INIT
  ${If} $CommandLineFolder != ""
    StrCpy $INSTDIR $CommandLineFolder
  ${EndIf}
FunctionEnd

Section "${PRODUCT}" SecMain
  SectionIn RO

  ; An earlier version's own uninstaller removes its files first, so that
  ; none it had and this one has not stays behind.
  ${If} ${FileExists} "$INSTDIR\uninstall.exe"
    ExecWait '"$INSTDIR\uninstall.exe" /S /$MultiUser.InstallMode _?=$INSTDIR'
    Delete "$INSTDIR\uninstall.exe"
  ${EndIf}

  !include "${FILES_INSTALL}"
  !delfile "${FILES_INSTALL}"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The shortcuts start in the program's folder.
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
        Quit
      ${EndIf}
    ${EndIf}
  ${EndIf}
  StrCpy $INSTDIR $UninstallerFolder
FunctionEnd

Section "Uninstall"
  !include "${FILES_UNINSTALL}"
  !delfile "${FILES_UNINSTALL}"
  Delete "$INSTDIR\uninstall.exe"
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
SectionEnd

