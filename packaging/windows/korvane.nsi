; SPDX-License-Identifier: GPL-3.0-or-later
; The installer of the Windows release, built by makensis in the release's folder
; (cmake/windows_release.cmake, the target windows_release), which passes:
;   VERSION, VERSION_MAJOR, VERSION_MINOR, VERSION_PATCH   the project's version
;   PUBLISHER   who publishes the program
;   COPYRIGHT_YEAR  the year of the build, for the copyright notice
;   FILES       the file list made by nsis_files.cmake from the folder
;   ICON        the program's .ico
;   OUTFILE     where the installer is written
;
; It installs for the user who runs it, without administrator rights, into
; %LOCALAPPDATA%\Programs\Korvane: the folder's files, a Start-menu entry and an entry in
; the installed programs list. The uninstaller removes exactly those again. /S installs
; (and uninstall.exe /S uninstalls) silently.

Unicode true
Target amd64-unicode
SetCompressor lzma
RequestExecutionLevel user
ManifestDPIAware true

!include "MUI2.nsh"
!include "${FILES}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Korvane"
!define START_MENU_ENTRY "$SMPROGRAMS\Korvane.lnk"

Name "Korvane"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Korvane"
; A second install goes where the first one went.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
SetOverwrite on
BrandingText "Korvane ${VERSION}"

VIProductVersion "${VERSION_MAJOR}.${VERSION_MINOR}.${VERSION_PATCH}.0"
VIAddVersionKey /LANG=1033 "ProductName" "Korvane"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "Korvane ${VERSION} setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright ${COPYRIGHT_YEAR} ${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\korvane.exe"

!insertmacro MUI_PAGE_LICENSE "licences\COPYING.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

Section "Korvane"
  !insertmacro KORVANE_INSTALL_FILES
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The per-user Start menu: the installer runs for the current user only.
  SetShellVarContext current
  CreateShortcut "${START_MENU_ENTRY}" "$INSTDIR\korvane.exe" "" "$INSTDIR\korvane.exe" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Korvane"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\korvane.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${KORVANE_SIZE_KB}
SectionEnd

; Only what the installer put there: a file someone added to the folder stays, and so
; does the folder that holds it.
Section "Uninstall"
  !insertmacro KORVANE_REMOVE_FILES
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  SetShellVarContext current
  Delete "${START_MENU_ENTRY}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
