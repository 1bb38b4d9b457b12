; SPDX-License-Identifier: GPL-3.0-or-later
; The installer of the Windows release, built by makensis in the release's folder
; (cmake/windows_release.cmake, the target windows_release), which passes:
;   VERSION, VERSION_MAJOR, VERSION_MINOR, VERSION_PATCH   the project's version
;   PUBLISHER   who publishes the program
;   HOMEPAGE    the program's home page, for the installed programs list
;   RUNNING_MUTEX  the named mutex the program holds while it runs (gui/running/)
;   COPYRIGHT_YEAR  the year of the build, for the copyright notice
;   FILES       the file list made by nsis_files.cmake from the folder
;   ICON        the program's .ico
;   OUTFILE     where the installer is written
;
; It installs for the user who runs it, without administrator rights, into
; %LOCALAPPDATA%\Programs\Korvane: the folder's files, a Start-menu entry and an entry in
; the installed programs list. The uninstaller removes exactly those again, and then
; itself. /S installs (and uninstall.exe /S uninstalls) silently.
;
; Neither changes anything while Korvane runs (Windows would neither replace nor delete
; its files, leaving two versions mixed or a folder half removed): shown, they say so
; and offer Retry and Cancel; silent, they end with status 2 at once. An install over an
; installed Korvane first removes that one with its own uninstaller, so that no file of
; the old version stays. Whatever ends the work early, the last page and the exit status
; say that it failed, never that it succeeded.

Unicode true
Target amd64-unicode
SetCompressor lzma
RequestExecutionLevel user
ManifestDPIAware true

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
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

; Waits while Korvane runs: the program holds the mutex from its start to its end.
; Shown, the user closes it and chooses Retry, or Cancel; silent, or on Cancel, the work
; ends here, before anything is changed, as failed (status 2).
!macro KORVANE_WAIT_UNTIL_CLOSED UN
Function ${UN}WaitUntilClosed
  Push $0
  check:
  ; SYNCHRONIZE (0x00100000), the least right that opens it.
  System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MUTEX}") p .r0'
  ${If} $0 <> 0
    System::Call 'kernel32::CloseHandle(p r0)'
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "Korvane is running.$\r$\n$\r$\nClose every Korvane window, then choose Retry. Cancel leaves Korvane as it is." \
      /SD IDCANCEL IDRETRY check
    Abort "Korvane is running: nothing was changed."
  ${EndIf}
  Pop $0
FunctionEnd
!macroend
!insertmacro KORVANE_WAIT_UNTIL_CLOSED ""
!insertmacro KORVANE_WAIT_UNTIL_CLOSED "un."

; The Korvane installed already, wherever it is (the installed programs list says where),
; removed by its own uninstaller, silently and in place (_?=, so that it runs to its end
; before the install goes on rather than from a copy of itself). What is then left of it
; there is its uninstaller, which cannot delete itself while it runs and is told to leave
; itself (/KEEPSELF), and its folder. When it could not remove everything, the install
; ends as failed.
Function RemoveInstalled
  Push $0
  Push $1
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\uninstall.exe"
    DetailPrint "Removing the Korvane installed in $0"
    ClearErrors
    ExecWait '"$0\uninstall.exe" /S /KEEPSELF _?=$0' $1
    ${If} ${Errors}
    ${OrIf} $1 != 0
      Abort "The Korvane installed in $0 could not be removed: nothing new was installed."
    ${EndIf}
    ; An uninstaller of a build that did not check what it left says so only here.
    !insertmacro KORVANE_FILE_LEFT "$0" $1
    ${If} $1 != ""
      Abort "$1 is in use and could not be removed: nothing new was installed."
    ${EndIf}
    Delete "$0\uninstall.exe"
    RMDir "$0"
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd

Section "Korvane"
  Call WaitUntilClosed
  Call RemoveInstalled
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
  WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "${HOMEPAGE}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "HelpLink" "${HOMEPAGE}"
  ; The day of the install, as YYYYMMDD, the form Windows reads.
  ${GetTime} "" "L" $0 $1 $2 $3 $4 $5 $6
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallDate" "$2$1$0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  ; In place (_?=), so that the uninstaller's exit status is the uninstall's.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" _?=$INSTDIR'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${KORVANE_SIZE_KB}
SectionEnd

; Only what the installer put there: a file someone added to the folder stays, and so
; does the folder that holds it. A file that could not be deleted (in use by a program
; that the check before did not see) ends the uninstall as failed, with the uninstaller,
; the Start-menu entry and the installed programs list's entry kept, so that the user
; can uninstall again once it is free.
; How the uninstaller runs. Started as the installed programs list starts it, in place
; (uninstall.exe _?=FOLDER), it is the process that does the work, and its exit status is
; the uninstall's. Started without _?=, it starts a copy of itself in a folder of its own
; in %TEMP% and ends at once with status 0, and the copy does the work. Either way, the
; file it runs from cannot be deleted while it runs: once it has ended, a hidden cmd
; deletes that file, and then its folder when empty (un.DeleteSelfAfterExit). The
; installer, which runs the installed uninstaller in place before it installs
; (/KEEPSELF), removes the file itself.
Var keep_self
Var uninstalled

Function un.onInit
  ; Out of the folder it runs from: Windows removes no folder that a program is in.
  SetOutPath "$TEMP"
  ${un.GetParameters} $0
  ClearErrors
  ${un.GetOptions} $0 "/KEEPSELF" $1
  ${IfNot} ${Errors}
    StrCpy $keep_self 1
  ${EndIf}
FunctionEnd

; The end of the work, shown or silent; shown, the window stays until the user closes
; it, which is when the uninstaller ends.
Function un.onUninstSuccess
  StrCpy $uninstalled 1
  ${If} ${Silent}
    Call un.DeleteSelfAfterExit
  ${EndIf}
FunctionEnd
Function un.onUninstFailed
  ${If} ${Silent}
    Call un.DeleteSelfAfterExit
  ${EndIf}
FunctionEnd
Function un.onGUIEnd
  Call un.DeleteSelfAfterExit
FunctionEnd

; A copy in %TEMP% goes whatever happened; the uninstaller in the installed folder only
; once everything else is gone, so that a failed uninstall can be run again.
Function un.DeleteSelfAfterExit
  ${If} $EXEDIR == $INSTDIR
    ${If} $uninstalled != 1
    ${OrIf} $keep_self == 1
      Return
    ${EndIf}
  ${EndIf}
  ; cmd tries once a second (ping's pause) for up to a quarter of an hour; the folder
  ; goes only when nothing else is in it (rd without /s). No redirection inside the
  ; loop, which Wine's cmd does not parse there: without a console, the output goes
  ; nowhere anyway.
  StrCpy $0 '"$SYSDIR\cmd.exe" /d /q /c for /l %n in (1,1,900) do (ping -n 2 127.0.0.1 & del /f /q "$EXEPATH" & if not exist "$EXEPATH" (rd "$EXEDIR" & exit))'
  ; Without a console window (CREATE_NO_WINDOW): STARTUPINFOW is 104 bytes on 64-bit
  ; Windows, PROCESS_INFORMATION 24, and both begin zeroed but for the former's size.
  System::Call '*(i 104, &i100) p .r1'
  System::Call '*(&i24) p .r2'
  System::Call 'kernel32::CreateProcessW(p 0, w r0, p 0, p 0, i 0, i 0x08000000, p 0, w "$TEMP", p r1, p r2) i .r3'
  ${If} $3 <> 0
    System::Call '*$2(p .r4, p .r5)'
    System::Call 'kernel32::CloseHandle(p r4)'
    System::Call 'kernel32::CloseHandle(p r5)'
  ${EndIf}
  System::Free $1
  System::Free $2
FunctionEnd

; Only what the installer put there: a file someone added to the folder stays, and so
; does the folder that holds it. A file that could not be deleted (in use by a program
; that the check before did not see) ends the uninstall as failed, with the uninstaller,
; the Start-menu entry and the installed programs list's entry kept, so that the user
; can uninstall again once it is free.
Section "Uninstall"
  Call un.WaitUntilClosed
  !insertmacro KORVANE_REMOVE_FILES
  !insertmacro KORVANE_FILE_LEFT "$INSTDIR" $0
  ${If} $0 != ""
    Abort "$0 is in use and could not be removed. Close every Korvane window and uninstall again."
  ${EndIf}
  ; Gone here when run from a copy; when run in place, once it has ended.
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  SetShellVarContext current
  Delete "${START_MENU_ENTRY}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
