#!/bin/bash
# The archive tool in the real program under Wine through the system's own dialogs: "/edit",
# Editor, Tools > Create a ZIP File, the program picked in the real open-file dialog, the
# target in the real folder dialog, OK, the real box that names the archive made answered, the
# tool closed.
# The archive holds the program's folder and the program's icon is in the Module folder.
# Then the archive becomes a portable module with a desktop shortcut on the module page, the
# builder saves a profile with it, and an unattended run of that profile unpacks it and makes
# the shortcut.
# Usage: editor_zip.sh path/to/Zelvar.exe   (tests/WindowProbe.exe beside)
set -euo pipefail
source "$(dirname "$0")/lib/program.sh" "$1"
command -v unzip >/dev/null || { echo "editor_zip: SKIPPED (no unzip)"; exit 0; }

desktop="$(readlink -f "$(dirname "$(dirname "$roaming")")/Desktop")"
portable="$roaming/PortableApps/Tool"
clean_portable() { rm -rf "$portable" "$desktop/Tool.exe.lnk"; }
trap 'clean_portable; cleanup' EXIT
clean_portable

m="$work/medium"
mkdir -p "$m/AppZLV/Config" "$m/AppZLV/Profile" "$m/AppZLV/Module" "$m/Lang" \
    "$m/Software/Portable" "$work/Apps/Tool/data"
cp "$EXE" "$m/Zelvar.exe"
write_settings 0
# A new module takes the group its group box shows, the first: 0=Tools.
utf16 "0=Tools" > "$m/AppZLV/Config/DefGroup.txt"
utf16 "[Alpha]" "GroupId=0" "Folder=Portable" "FileName=alpha.exe" "Caption=Alpha" \
    "Selected=2" > "$m/AppZLV/Profile/E2E.pf"
cp "$BUILD/tests/WindowProbe.exe" "$work/Apps/Tool/Tool.exe"
printf '[Main]\r\nValue=1\r\n' > "$work/Apps/Tool/data/settings.ini"
started=$SECONDS

open_editor
probe command TFrmEditor $TOOLS_CREATE_ZIP || fail "no Tools > Create a ZIP File"
probe wait TFrmZip 60 || fail "no archive tool"

# The program: the source box's button, the first button of the tool without a text.
until_ok 30 "cannot press the program button" probe click TFrmZip "" 1
answer_file_dialog "$(winpath "$work/Apps/Tool/Tool.exe")" Open
# The target folder: the next such button, now enabled.
until_ok 30 "cannot press the folder button:"$'\n'"$(probe children TFrmZip)" \
    probe click TFrmZip "" 2
probe wait '#32770' 60 || fail "no folder dialog"
folder_button="$(probe children '#32770' | awk -F'\t' '$1 == 1 && $3 == "Button" && $4 != "Cancel" && $4 != "" {gsub("&", "", $4); print $4; exit}')"
answer_file_dialog "$(winpath "$m/Software/Portable")" "$folder_button"
until_ok 30 "Pack is not enabled:"$'\n'"$(probe children TFrmZip)" probe click TFrmZip Pack
# The box that tells the archive is done.
probe wait '#32770' 120 || fail "no box that the archive is made"
probe children '#32770' | grep -qF 'Tool.zip is made.' \
    || fail "the box does not say what was made:"$'\n'"$(probe children '#32770')"
until_ok 30 "cannot answer the done box:"$'\n'"$(probe children '#32770')" \
    probe click '#32770' OK
probe gone '#32770' 30 || fail "the done box stays"

zip="$m/Software/Portable/Tool/Tool.zip"
[ -s "$zip" ] || fail "no archive"
unzip -tq "$zip" >/dev/null || fail "the archive does not test"
[ "$(unzip -Z1 "$zip" | sort | tr '\n' ' ')" = "Tool.exe data/settings.ini " ] \
    || fail "the archive holds:"$'\n'"$(unzip -Z1 "$zip")"
[ -s "$m/AppZLV/Module/Tool.ico" ] || fail "no Tool.ico in the Module folder"

until_ok 30 "cannot press Close" probe click TFrmZip Close
probe gone TFrmZip 60 || fail "the archive tool did not close"
[ "$(probe foreground)" = "TFrmEditor" ] || fail "the editor is not in front again"

# The archive as a new portable module: picked in the real open dialog, copied rather than
# installed, with a desktop shortcut, saved through the real save dialog.
probe command TFrmEditor $MODULE_NEW || fail "no Module > New"
until_ok 30 "cannot press the file button" probe click TFrmEditor "" 1
answer_file_dialog "$(winpath "$zip")" Open
until_ok 30 "cannot tick Create shortcuts" probe click TFrmEditor "Create shortcuts"
probe command TFrmEditor $MODULE_SAVE_AS || fail "no Module > Save As..."
answer_file_dialog "$(winpath "$m/AppZLV/Module/Tool.txt")" Save
until_ok 60 "the module file was not written" test -s "$m/AppZLV/Module/Tool.txt"
module="$(utf8 "$m/AppZLV/Module/Tool.txt")"
for line in "Folder=Portable\\Tool" "FileName=Tool.zip" "TypeProcess=0" "Shortcut=1"; do
    grep -qxF "$line" <<< "$module" || fail "no $line in the module:"$'\n'"$module"
done

# The builder: the one module ticked and saved as the profile E2E.
lines_are() { [ "$(probe lines TFrmEditor 1 | tr -d '\r')" = "$1" ]; }
until_ok 30 "cannot press Next" probe click TFrmEditor Next 1
until_ok 30 "the builder's lines: $(probe lines TFrmEditor 1)" lines_are $'0\tTool'
probe lineclick TFrmEditor 1 0 8
until_ok 30 "Tool is not ticked: $(probe lines TFrmEditor 1)" lines_are $'1\tTool'
probe command TFrmEditor $BUILDER_SAVE || fail "no Builder > Save"
# The profile's [Alpha] has no module file: the save names it and asks before it drops it.
probe wait '#32770' 60 || fail "no question before [Alpha] is dropped"
until_ok 30 "cannot answer the question:"$'\n'"$(probe children '#32770')" \
    probe click '#32770' OK
saved() { utf8 "$m/AppZLV/Profile/E2E.pf" | grep -qx "FileName=Tool.zip"; }
until_ok 30 "the profile was not saved:"$'\n'"$(utf8 "$m/AppZLV/Profile/E2E.pf")" saved
[ "$(utf8 "$m/AppZLV/Profile/E2E.pf" | grep '^\[')" = "[Tool]" ] \
    || fail "the profile's sections:"$'\n'"$(utf8 "$m/AppZLV/Profile/E2E.pf")"
echo "portable module and profile: $(utf8 "$m/AppZLV/Profile/E2E.pf" | tr '\n' ' ')"

probe close TFrmEditor || fail "cannot close the editor"
probe gone TFrmEditor 60 || fail "the editor did not close"
probe close TFrmMain || fail "cannot close the main window"
ends_within $pid 60 "the program did not end after WM_CLOSE"

# The unattended run of that profile: the countdown starts it, the archive is unpacked into
# PortableApps and the shortcut lands on the desktop.
unattended_run
[ -f "$portable/Tool.exe" ] && [ -f "$portable/data/settings.ini" ] \
    || fail "the portable application was not unpacked: $(find "$roaming/PortableApps" 2>&1)"
[ -f "$desktop/Tool.exe.lnk" ] || fail "no desktop shortcut Tool.exe.lnk"
echo "editor_zip: OK ($((SECONDS - started)) s)"
