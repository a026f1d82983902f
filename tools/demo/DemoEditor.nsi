; The demo medium's 64-bit NSIS installer: one file in Program Files, an uninstall key in the
; 64-bit registry view and an uninstaller. Its section pauses so that the progress window can be
; seen (and photographed) while it runs.
Unicode true
Target amd64-unicode
RequestExecutionLevel admin
SetCompressor zlib

!ifndef OUTFILE
  !define OUTFILE "DemoEditorSetup.exe"
!endif
!ifndef README
  !define README "Readme.txt"
!endif
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\ZelvarinDemoEditor"

Name "Zelvarin Demo Editor"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Zelvarin Demo Editor"

Section "Editor"
  SetOutPath "$INSTDIR"
  File "/oname=Readme.txt" "${README}"
  Sleep 3000
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  SetRegView 64
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Zelvarin Demo Editor"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "1.4.0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Zelvarin"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetRegView 64
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ; The spell checker entry of the demo writes its file into this folder.
  Delete "$INSTDIR\SpellCheck.txt"
  Delete "$INSTDIR\Readme.txt"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
