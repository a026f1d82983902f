#!/bin/bash
# Builds the demo medium: Zelvar.exe with its catalogue (settings, groups, the Demo profile,
# pre- and post-install scripts) and real installers for every entry of the profile: a 64-bit
# NSIS installer and a 64-bit .msi (sources in tools/demo), a registry file, scripts and a
# portable zip.
#
# Usage: make-medium.sh TARGET_DIR      (TARGET_DIR must be missing or empty)
#   ZLV_BUILD            the Windows build tree holding Zelvar.exe (default build/win64)
#   ZLV_RUN_DRIVER=1     also copies RunDriver.exe from ZLV_BUILD beside Zelvar.exe
# Settings the tests vary (defaults in brackets): ZLV_DELAY [5], ZLV_END_INSTALL [0],
# ZLV_LANGUAGE [Default], ZLV_AUTO_LANGUAGE [0], ZLV_TYPE_INSTALL [0], ZLV_RESTORE_POINT [0],
# ZLV_SKIP_REBOOT [0], ZLV_VER_COMPARISON [0], ZLV_PROFILE [Demo].
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
DEMO="$ROOT/tools/demo"
die() { echo "make-medium: $*" >&2; exit 1; }

[ $# -eq 1 ] || die "usage: make-medium.sh TARGET_DIR"
BUILD="${ZLV_BUILD:-$ROOT/build/win64}"
[ -f "$BUILD/Zelvar.exe" ] || die "$BUILD/Zelvar.exe is missing: build the win64 tree first"
for tool in makensis wixl zip iconv; do
    command -v "$tool" >/dev/null || die "$tool is missing: run tools/install-deps.sh"
done
mkdir -p "$1"
m="$(cd "$1" && pwd)"
[ -z "$(ls -A "$m")" ] || die "$m is not empty"

# The catalogue's text files are UTF-16LE with a BOM; scripts and registry files are ANSI. All
# of them have CR LF line ends.
crlf() { sed 's/$/\r/'; }
utf16() { { printf '\xff\xfe'; crlf | iconv -f UTF-8 -t UTF-16LE; } > "$1"; }

mkdir -p "$m/AppZLV/Config" "$m/AppZLV/Profile" "$m/Lang" \
         "$m/Software/Tweaks" "$m/Software/Notes" "$m/Software/Editor/SpellCheck" \
         "$m/Software/Viewer" "$m/Software/Samples" "$m/Software/Portable/DemoClock"
cp "$BUILD/Zelvar.exe" "$m/Zelvar.exe"
if [ "${ZLV_RUN_DRIVER:-0}" = 1 ]; then
    [ -f "$BUILD/RunDriver.exe" ] || die "$BUILD/RunDriver.exe is missing"
    cp "$BUILD/RunDriver.exe" "$m/RunDriver.exe"
fi

# The real installers.
makensis -V2 -DOUTFILE="$m/Software/Editor/DemoEditorSetup.exe" -DREADME="$DEMO/Readme.txt" \
    "$DEMO/DemoEditor.nsi" >/dev/null || die "makensis failed"
wixl -a x64 -o "$m/Software/Viewer/DemoViewer.msi" \
    "$DEMO/DemoViewer.wxs" || die "wixl failed"

crlf > "$m/Software/Tweaks/DemoTweaks.reg" <<'EOF'
REGEDIT4

[HKEY_CURRENT_USER\Software\ZelvarinDemo]
"Theme"="Dark"
"ShowTips"=dword:00000000
EOF
# ZLVRDisk holds the drive Zelvarin runs from: the script finds its own folder through it.
crlf > "$m/Software/Notes/WriteNotes.cmd" <<'EOF'
@echo off
> "%ZLVRDisk%%~p0Notes.txt" echo Notes installed from %ZLVRDisk%
EOF
# Needs the editor's folder: the profile makes this entry require the editor.
crlf > "$m/Software/Editor/SpellCheck/SpellCheck.cmd" <<'EOF'
@echo off
set "base=%ProgramW6432%"
if "%base%"=="" set "base=%ProgramFiles%"
if not exist "%base%\Zelvarin Demo Editor\" exit /b 1
> "%base%\Zelvarin Demo Editor\SpellCheck.txt" echo Spell checker for the demo editor
EOF
# The stand-in installer of the entries that are not ticked by default.
crlf > "$m/Software/Samples/Sample.cmd" <<'EOF'
@echo off
> "%~dp0Sample.txt" echo Sample installer ran from %ZLVRDisk%
EOF
crlf > "$m/AppZLV/Config/PreInstall.cmd" <<'EOF'
@echo off
> "%~dp0PreInstall.done" echo Pre-install script ran %DATE% %TIME%
EOF
crlf > "$m/AppZLV/Config/PostInstall.cmd" <<'EOF'
@echo off
> "%~dp0PostInstall.done" echo Post-install script ran %DATE% %TIME%
EOF

# The portable application: the program named like the archive, and a sub folder.
zipdir="$(mktemp -d "${TMPDIR:-/tmp}/zlv-medium-zip.XXXXXX")"
trap 'rm -rf "$zipdir"' EXIT
mkdir -p "$zipdir/Skins"
printf 'MZ' > "$zipdir/DemoClock.exe"
printf 'Demo clock, a portable application of the Zelvarin demo medium.\r\n' \
    > "$zipdir/DemoClock.txt"
printf '[Skin]\r\nName=Classic\r\n' > "$zipdir/Skins/Classic.ini"
(cd "$zipdir" && zip -q -r "$m/Software/Portable/DemoClock/DemoClock.zip" .)

utf16 "$m/AppZLV/Config/Setting.ini" <<EOF
[Form]
Top=150
Left=300
Height=420
Width=600
Position=1
State=0

[Setting]
Language=${ZLV_LANGUAGE:-Default}
AutoLanguage=${ZLV_AUTO_LANGUAGE:-0}
Style=Windows
MinVerOS=6.0
SkipReboot=${ZLV_SKIP_REBOOT:-0}
Delay=${ZLV_DELAY:-5}
RestorePoint=${ZLV_RESTORE_POINT:-0}
Profile=${ZLV_PROFILE:-Demo}
TypeInstall=${ZLV_TYPE_INSTALL:-0}
PreInstall=PreInstall.cmd
PostInstall=PostInstall.cmd
EndInstall=${ZLV_END_INSTALL:-0}
VerCmparison=${ZLV_VER_COMPARISON:-0}
EOF

# Groups install in this order.
utf16 "$m/AppZLV/Config/DefGroup.txt" <<'EOF'
0=System settings
1=Editors
2=Viewers
3=Portable
EOF

# License: 0 freeware, 1 shareware, 2 commercial. Selected: 2 ticked, 1 unticked.
utf16 "$m/AppZLV/Profile/Demo.pf" <<'EOF'
[DemoTweaks]
Caption=Demo settings
Description=Imports the demo's settings into HKEY_CURRENT_USER\Software\ZelvarinDemo.
URL=https://example.org/zelvarin/demo/tweaks
License=0
GroupId=0
Folder=Tweaks
FileName=DemoTweaks.reg
Selected=2

[DemoNotes]
Caption=Demo notes
Description=A script that finds its folder through ZLVRDisk and leaves Notes.txt there.
URL=https://example.org/zelvarin/demo/notes
License=0
GroupId=0
Folder=Notes
FileName=WriteNotes.cmd
Selected=2

[DemoEditor]
Caption=Zelvarin Demo Editor 1.4 (x64)
Description=A 64-bit NSIS installer: Program Files, an uninstall key and an uninstaller.
URL=https://example.org/zelvarin/demo/editor
License=0
GroupId=1
Folder=Editor
FileName=DemoEditorSetup.exe
SilentKey=/S
Bit=2
Selected=2

[DemoSpellCheck]
Caption=Spell checker for Demo Editor
Description=Adds a file to the editor's folder; it requires the editor.
URL=https://example.org/zelvarin/demo/spellcheck
License=1
GroupId=1
Folder=Editor\SpellCheck
FileName=SpellCheck.cmd
RequiresFile=DemoEditor
Selected=2

[DemoOfficeTrial]
Caption=Demo Office (trial)
Description=A commercial suite, not ticked by default.
URL=https://example.org/zelvarin/demo/office
License=2
GroupId=1
Folder=Samples
FileName=Sample.cmd
Selected=1

[DemoViewer]
Caption=Zelvarin Demo Viewer 3.1 (x64)
Description=A 64-bit Windows Installer package; the classic viewer is its alternative.
URL=https://example.org/zelvarin/demo/viewer
License=0
GroupId=2
Folder=Viewer
FileName=DemoViewer.msi
SilentKey=/qn
Bit=2
ExcludeFile=DemoViewerClassic
Selected=2

[DemoViewerClassic]
Caption=Demo Viewer Classic
Description=The alternative to Zelvarin Demo Viewer: only one of the two can be ticked.
URL=https://example.org/zelvarin/demo/viewer-classic
License=1
GroupId=2
Folder=Samples
FileName=Sample.cmd
ExcludeFile=DemoViewer
Selected=1

[DemoClock]
Caption=Demo Clock (portable)
Description=A portable application: unpacked into PortableApps with a desktop shortcut.
URL=https://example.org/zelvarin/demo/clock
License=0
GroupId=3
Folder=Portable\DemoClock
FileName=DemoClock.zip
TypeProcess=0
Shortcut=1
Selected=2
EOF

echo "Demo medium ready: $m"
