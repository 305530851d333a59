; A silent per-user installer for the tests: writes its Uninstall entry and uninstaller, and
; ends with the exit code in exit-code.txt beside it (0 when there is none). 0 and 3010
; install; any other code leaves everything as it was. Built with makensis -DOUT -DVERSION -DDIR.
Unicode true
Target amd64-unicode
Name "Ink"
OutFile "${OUT}"
RequestExecutionLevel user
SilentInstall silent
SilentUnInstall silent
InstallDir "${DIR}"
!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\QuillmereTest.Ink"

Var code

Section
  StrCpy $code 0
  ClearErrors
  FileOpen $0 "$EXEDIR\exit-code.txt" r
  IfErrors chosen
  FileRead $0 $code
  FileClose $0
chosen:
  IntCmp $code 0 install
  IntCmp $code 3010 install
  SetErrorLevel $code
  Quit
install:
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninst.exe"
  WriteRegStr HKCU "${KEY}" "DisplayName" "Ink ${VERSION}"
  WriteRegStr HKCU "${KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${KEY}" "Publisher" "Ink Works"
  WriteRegStr HKCU "${KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${KEY}" "UninstallString" '"$INSTDIR\uninst.exe" /S'
  SetErrorLevel $code
SectionEnd

Section "Uninstall"
  DeleteRegKey HKCU "${KEY}"
  Delete "$INSTDIR\uninst.exe"
  RMDir "$INSTDIR"
SectionEnd
