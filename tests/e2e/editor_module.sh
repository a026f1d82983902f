#!/bin/bash
# A module made in the real program under Wine through the system's own dialogs: "/edit",
# Editor, Module > New, the installer picked in the real open-file dialog (its kind, silent key
# and machine filled from its content), the module saved under a name in the real save dialog,
# another module deleted, a Windows Installer package's module with its product code, version
# and name, a program of no known kind saved past the warning about its empty silent key, and
# the tree rebuilt after the editor closes.
# Usage: editor_module.sh path/to/Zelvar.exe   (tests/WindowProbe.exe beside)
set -euo pipefail
source "$(dirname "$0")/lib/program.sh" "$1"
command -v makensis >/dev/null || { echo "editor_module: SKIPPED (no makensis)"; exit 0; }

m="$work/medium"
mkdir -p "$m/AppZLV/Config" "$m/AppZLV/Profile" "$m/AppZLV/Module" "$m/Lang" "$m/Software/Tools"
cp "$EXE" "$m/Zelvar.exe"
utf16 "[Setting]" "Language=Default" "AutoLanguage=0" "Style=Windows" "MinVerOS=6.0" \
    "SkipReboot=0" "Delay=0" "RestorePoint=0" "Profile=E2E" "TypeInstall=0" "PreInstall=" \
    "PostInstall=" "EndInstall=0" "VerCmparison=0" > "$m/AppZLV/Config/Setting.ini"
utf16 "2=Tools" "1=Drivers" > "$m/AppZLV/Config/DefGroup.txt"
utf16 "[Alpha]" "GroupId=2" "Folder=Tools" "FileName=alpha.exe" "Caption=Alpha" "Selected=2" \
    > "$m/AppZLV/Profile/E2E.pf"
printf 'MZ' > "$m/Software/Tools/alpha.exe"
old=("[Alpha]" "GroupId=2" "Items=" "Folder=Tools" "FileName=alpha.exe" "Size=" "License=0"
    "Bit=0" "Version=1.0" "Caption=Alpha" "Selected=2" "TypeProcess=1" "Reboot=0"
    "Shortcut=0" "Description=" "UnInsallGUID=" "SilentKey=/S" "PreFile=" "PostFile="
    "ExcludeFile=" "RequiresFile=" "URL=")
utf16 "${old[@]}" > "$m/AppZLV/Module/Alpha.txt"

# A real 64-bit NSIS installer with a version record.
cat > "$work/Demo.nsi" <<'NSI'
Unicode true
Target amd64-unicode
SetCompressor zlib
Name "E2E Demo"
OutFile "${OUTFILE}"
InstallDir "$TEMP\E2EDemo"
VIProductVersion "2.3.4.5"
VIAddVersionKey "ProductName" "E2E Demo"
VIAddVersionKey "FileDescription" "E2E Demo Setup"
VIAddVersionKey "FileVersion" "2.3.4.5"
VIAddVersionKey "ProductVersion" "2.3.4.5"
Section "Main"
SectionEnd
NSI
makensis -V2 -DOUTFILE="$m/Software/Tools/DemoSetup.exe" "$work/Demo.nsi" >/dev/null \
    || fail "makensis failed"
setup_size=$(stat -c %s "$m/Software/Tools/DemoSetup.exe")
started=$SECONDS

open_editor

probe command TFrmEditor $MODULE_NEW || fail "no Module > New"
# The file box's right button opens the installer picker: the first button without a text.
until_ok 30 "cannot press the file button" probe click TFrmEditor "" "${FILE_BUTTON:-1}"
answer_file_dialog "$(winpath "$m/Software/Tools/DemoSetup.exe")" Open

# The installer's kind shows beside the silent key, which it filled.
kind_shown() { probe children TFrmEditor | grep -qF "$(printf 'Static\t%s' "$1")"; }
until_ok 30 "no kind beside the silent key:"$'\n'"$(probe children TFrmEditor)" \
    kind_shown "Installer: NSIS, x64"

# Save As: the real save dialog, a new name in the Module folder.
probe command TFrmEditor $MODULE_SAVE_AS || fail "no Module > Save As..."
answer_file_dialog "$(winpath "$m/AppZLV/Module/Demo.txt")" Save
until_ok 60 "the module file was not written" test -s "$m/AppZLV/Module/Demo.txt"
[ -s "$m/AppZLV/Module/Demo.ico" ] || fail "no Demo.ico"
mapfile -t lines < <(utf8 "$m/AppZLV/Module/Demo.txt")
keys=""
for line in "${lines[@]}"; do keys+="${line%%=*} "; done
[ "$keys" = "[Demo] GroupId Items Folder FileName Size License Bit Version Caption Selected \
TypeProcess Reboot Shortcut Description UnInsallGUID SilentKey PreFile PostFile ExcludeFile \
RequiresFile URL SHA256 " ] || fail "the module's lines:"$'\n'"$(printf '%s\n' "${lines[@]}")"
# The picked installer's hash follows the older lines, for the run to check.
printf '%s\n' "${lines[@]}" | grep -qx "SHA256=$(sha256sum "$m/Software/Tools/DemoSetup.exe" | cut -d' ' -f1)" \
    || fail "no SHA256 of the installer"
printf '%s\n' "${lines[@]}" | grep -qx "Folder=Tools" || fail "no Folder=Tools"
printf '%s\n' "${lines[@]}" | grep -qx "FileName=DemoSetup.exe" || fail "no FileName"
printf '%s\n' "${lines[@]}" | grep -qx "TypeProcess=1" || fail "not an installer"
printf '%s\n' "${lines[@]}" | grep -q "^Version=2\.3\.4" || fail "no version 2.3.4"
printf '%s\n' "${lines[@]}" | grep -q "^Size=[0-9]" || fail "no size"
# Its kind's first line of the default list, and the machine of its header.
printf '%s\n' "${lines[@]}" | grep -qx "SilentKey=/S" || fail "no SilentKey=/S"
printf '%s\n' "${lines[@]}" | grep -qx "Bit=2" || fail "no Bit=2 (x64)"
echo "module written: ${lines[*]} (installer $setup_size bytes)"

# Delete the other module: the reloaded list selects its first entry, Alpha. (Delete asks
# nothing before it removes the file.)
[ -f "$m/AppZLV/Module/Alpha.txt" ] || fail "Alpha.txt went away"
probe command TFrmEditor $MODULE_DELETE || fail "no Module > Delete"
until_ok 30 "Alpha was not deleted" test ! -e "$m/AppZLV/Module/Alpha.txt"
[ -f "$m/AppZLV/Module/Demo.txt" ] || fail "the new module was deleted"

[ -f "$m/AppZLV/Module/Demo.ico" ] || fail "the new module's icon was deleted"

# Another new module from a Windows Installer package: its product code, version and name.
if command -v wixl >/dev/null; then
    (cd "$ZLV_SOURCE_DIR/tests/fixtures" &&
        wixl -a x64 -o "$m/Software/Tools/VersionProbe.msi" VersionProbe.wxs) ||
        fail "wixl failed"
    probe command TFrmEditor $MODULE_NEW || fail "no Module > New"
    until_ok 30 "cannot press the file button" probe click TFrmEditor "" "${FILE_BUTTON:-1}"
    answer_file_dialog "$(winpath "$m/Software/Tools/VersionProbe.msi")" Open
    until_ok 30 "the package's kind is not shown:"$'\n'"$(probe children TFrmEditor)" \
        kind_shown "Installer: Windows MSI, x64"
    probe command TFrmEditor $MODULE_SAVE_AS || fail "no Module > Save As..."
    answer_file_dialog "$(winpath "$m/AppZLV/Module/Probe.txt")" Save
    until_ok 60 "the package's module was not written" test -s "$m/AppZLV/Module/Probe.txt"
    probe_module="$(utf8 "$m/AppZLV/Module/Probe.txt")"
    for line in "UnInsallGUID={30E07363-2C80-40C2-A2E6-74EBF126151D}" "Version=1.2.3" \
        "Caption=Zelvarin Version Probe" "Bit=2" 'SilentKey="/qn REBOOT=ReallySuppress"'; do
        grep -qxF "$line" <<< "$probe_module" || fail "no $line in:"$'\n'"$probe_module"
    done
else
    echo "editor_module: the package part SKIPPED (no wixl)"
fi

# A program of no known kind: its empty silent key is warned about at Save, which still saves.
{ printf 'MZ'; head -c 5000 /dev/zero | tr '\0' 'x'; } > "$m/Software/Tools/plain.exe"
probe command TFrmEditor $MODULE_NEW || fail "no Module > New"
until_ok 30 "cannot press the file button" probe click TFrmEditor "" "${FILE_BUTTON:-1}"
answer_file_dialog "$(winpath "$m/Software/Tools/plain.exe")" Open
until_ok 30 "the unknown kind is not shown:"$'\n'"$(probe children TFrmEditor)" \
    kind_shown "Installer: not recognised"
probe command TFrmEditor $MODULE_SAVE_AS || fail "no Module > Save As..."
# The warning follows the save dialog at once, in a window of the same class.
probe wait '#32770' 60 || fail "no save dialog"
until_ok 30 "cannot type into the save dialog" \
    probe settext '#32770' Edit "$(winpath "$m/AppZLV/Module/Plain.txt")"
until_ok 30 "cannot press Save" probe click '#32770' Save
warned() { probe children '#32770' | grep -q "would show its wizard"; }
until_ok 60 "no warning about the empty silent key:"$'\n'"$(probe children '#32770')" warned
until_ok 30 "cannot answer the warning" probe click '#32770' OK
probe gone '#32770' 30 || fail "the warning stays"
until_ok 60 "the warned module was not written" test -s "$m/AppZLV/Module/Plain.txt"
utf8 "$m/AppZLV/Module/Plain.txt" | grep -qx "SilentKey=" || fail "Plain.txt got a silent key"

# The profile changed while the editor is open: the tree shows it once the editor closes.
utf16 "[Alpha]" "GroupId=2" "Folder=Tools" "FileName=alpha.exe" "Caption=Alpha" "Selected=2" "" \
    "[Demo]" "GroupId=2" "Folder=Tools" "FileName=DemoSetup.exe" "Caption=Demo" "Selected=2" \
    > "$m/AppZLV/Profile/E2E.pf"
probe close TFrmEditor || fail "cannot close the editor"
probe gone TFrmEditor 60 || fail "the editor did not close"
tree_rebuilt() { probe children TFrmMain | grep -qP '^1\t1\tStatic\t2/2$'; }
until_ok 60 "the tree was not rebuilt:"$'\n'"$(probe children TFrmMain)" tree_rebuilt
kill -0 $pid 2>/dev/null || fail "the program ended with the editor"
probe close TFrmMain || fail "cannot close the main window"
ends_within $pid 60 "the program did not end after WM_CLOSE"
echo "editor_module: OK ($((SECONDS - started)) s)"
