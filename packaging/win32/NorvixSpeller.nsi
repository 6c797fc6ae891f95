; The installer of the Windows plug-in (built by scripts/package-windows with
; makensis). It copies the plug-in folder's files into a folder of the user's
; choice, the host's plug-in folder, and remembers that folder for the next
; version. It needs no administrator rights unless the chosen folder does.
;
; Defined on the command line:
;   VERSION     the version the plug-in's VERSIONINFO resource carries (a.b.c.d)
;   FILES_NSH   the generated list of the plug-in folder's files (macros
;               InstallPluginFiles and DeletePluginFiles)
;   OUTFILE     the installer to write
;
; The uninstaller removes exactly the files this installer copied. What the
; user made stays: addendum files and their index (wherever the addendum
; folder is, even inside the plug-in folder), the settings and the last word
; list in %TEMP%\Norvix\, and the addendum folder's registry value.

Unicode true
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!ifndef VERSION | FILES_NSH | OUTFILE
  !error "makensis needs -DVERSION=, -DFILES_NSH= and -DOUTFILE="
!endif

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "${FILES_NSH}"

!define PRODUCT "Vesku Norvix SpellChecker (Turkish)"
; The plug-in's own key, which also holds the user's "AddendumsDir".
!define PLUGIN_KEY "Software\Vesku\Norvix\Speller"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\VeskuNorvixSpellerTurkish"
!define UNINSTALLER "NorvixSpeller-uninstall.exe"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
; A folder the user can write without administrator rights; the host's own
; plug-in folder is chosen on the folder page (or with /D= in a silent run).
InstallDir "$LOCALAPPDATA\Vesku\Norvix\Plugins"
InstallDirRegKey HKCU "${PLUGIN_KEY}" "InstallDir"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "CompanyName" "Vesku"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"

!define MUI_ABORTWARNING
!define MUI_LANGDLL_REGISTRY_ROOT HKCU
!define MUI_LANGDLL_REGISTRY_KEY "${PLUGIN_KEY}"
!define MUI_LANGDLL_REGISTRY_VALUENAME "InstallerLanguage"
!define MUI_LANGDLL_ALLLANGUAGES

!insertmacro MUI_PAGE_WELCOME
!define MUI_DIRECTORYPAGE_TEXT_TOP "$(FolderPageText)"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE CheckFolderOnLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Turkish"
!insertmacro MUI_LANGUAGE "English"

LangString FolderPageText ${LANG_TURKISH} "Yazım denetimi eklentisini Norvix'in eklenti klasörüne kurun. Bu klasöre yazma izniniz varsa yönetici hakları gerekmez."
LangString FolderPageText ${LANG_ENGLISH} "Install the spell-check plug-in into Norvix's plug-in folder. No administrator rights are needed where you may write to that folder."
LangString NotWritable ${LANG_TURKISH} "Bu klasöre yazılamıyor:$\r$\n$INSTDIR$\r$\n$\r$\nBaşka bir klasör seçin ya da kurulumu yönetici olarak çalıştırın."
LangString NotWritable ${LANG_ENGLISH} "This folder cannot be written:$\r$\n$INSTDIR$\r$\n$\r$\nChoose another folder, or run the setup as an administrator."
LangString KeptUserFiles ${LANG_TURKISH} "Ek sözlükleriniz, ayarlarınız ve sözcük listeniz silinmedi."
LangString KeptUserFiles ${LANG_ENGLISH} "Your addendums, settings and word list were kept."

; Whether $INSTDIR can be made and written; sets the error flag when not.
; A folder made only for the test goes again.
!macro CheckFolderWritable
  ClearErrors
  CreateDirectory "$INSTDIR"
  FileOpen $0 "$INSTDIR\norvix-setup-write-test.tmp" w
  ${IfNot} ${Errors}
    FileClose $0
    Delete "$INSTDIR\norvix-setup-write-test.tmp"
    RMDir "$INSTDIR"
    ClearErrors
  ${EndIf}
!macroend

Function .onInit
  !insertmacro MUI_LANGDLL_DISPLAY
FunctionEnd

Function CheckFolderOnLeave
  !insertmacro CheckFolderWritable
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONEXCLAMATION "$(NotWritable)"
    Abort
  ${EndIf}
FunctionEnd

Section "Install"
  ; A silent run has no folder page: the same check ends it with exit code 2.
  !insertmacro CheckFolderWritable
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONSTOP "$(NotWritable)" /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}

  SetOutPath "$INSTDIR"
  SetOverwrite on
  !insertmacro InstallPluginFiles
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  WriteRegStr HKCU "${PLUGIN_KEY}" "InstallDir" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Vesku"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function un.onInit
  !insertmacro MUI_UNGETLANGUAGE
FunctionEnd

Section "Uninstall"
  ; The plug-in's key keeps the user's values (the addendum folder).
  DeleteRegValue HKCU "${PLUGIN_KEY}" "InstallDir"
  DeleteRegValue HKCU "${PLUGIN_KEY}" "InstallerLanguage"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"

  ; Only the files the installer copied, the uninstaller last (its going
  ; says the uninstall is done); the folder itself goes only when nothing
  ; else (another plug-in, the user's files) is left in it.
  !insertmacro DeletePluginFiles
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  DetailPrint "$(KeptUserFiles)"
SectionEnd
