#!/bin/bash
# Modules the editor did not write come through it unchanged in what they mean: a module saved as
# UTF-8 by another editor and a short hand-written one without Reboot and Shortcut are shown on
# the Module page (the short one saved there), ticked, dragged and saved into a profile in the
# Builder; the unattended run of that profile installs both and does not restart Windows.
# Usage: editor_foreign.sh path/to/Zelvar.exe   (tests/WindowProbe.exe, tests/FakeInstaller.exe
# beside)
set -euo pipefail
source "$(dirname "$0")/lib/program.sh" "$1"

m="$work/medium"
mkdir -p "$m/AppZLV/Config" "$m/AppZLV/Profile" "$m/AppZLV/Module" "$m/Lang" "$m/Software/Rec"
cp "$EXE" "$m/Zelvar.exe"
write_settings 0
utf16 "5=Tools" "2=Browsers" > "$m/AppZLV/Config/DefGroup.txt"
for name in alpha cyr short; do cp "$BUILD/tests/FakeInstaller.exe" "$m/Software/Rec/$name.exe"; done
utf16 "[Alpha]" "GroupId=2" "Items=0" "Folder=Rec" "FileName=alpha.exe" "Size=1 Kb" "License=0" \
    "Bit=0" "Version=1.0" "Caption=Alpha" "Selected=2" "TypeProcess=1" "Reboot=0" "Shortcut=0" \
    "Description=Alpha" "UnInsallGUID=" "SilentKey=/Alpha" "PreFile=" "PostFile=" \
    "ExcludeFile=" "RequiresFile=" "URL=" > "$m/AppZLV/Module/Alpha.txt"
# UTF-8 without a byte-order mark, LF line ends, no Reboot or Shortcut.
caption='Браузер Ёж — 1.0'
printf '%s\n' "[Cyr]" "GroupId=2" "Items=1" "Folder=Rec" "FileName=cyr.exe" "Caption=$caption" \
    "TypeProcess=1" "SilentKey=/Cyr" "Description=Модуль в UTF-8" > "$m/AppZLV/Module/Cyr.txt"
# Hand-written UTF-16: a few keys, no Items, Reboot or Shortcut.
utf16 "[Short]" "GroupId=5" "Folder=Rec" "FileName=short.exe" "Caption=Short" \
    "SilentKey=/Short" > "$m/AppZLV/Module/Short.txt"
utf16 "[Alpha]" "GroupId=2" "Folder=Rec" "FileName=alpha.exe" "Caption=Alpha" "Selected=2" \
    > "$m/AppZLV/Profile/E2E.pf"
started=$SECONDS
MODULE_SAVE=1002

lines() { probe lines TFrmEditor "$1" | tr -d '\r'; }
lines_are() { [ "$(lines "$1")" = "$2" ]; }
line_of() { lines 1 | awk -F'\t' -v n="$1" '$2 == n {print NR - 1; exit}'; }
value() { utf8 "$m/AppZLV/Profile/E2E.pf" | awk -v s="[$1]" -v k="$2=" '
    /^\[/ {inside = ($0 == s)} inside && index($0, k) == 1 {print substr($0, length(k) + 1)}'; }

open_editor

# 1. The Module page: the UTF-8 module is shown with its warning and left unsaved; the short one
# is saved as it is shown.
until_ok 30 "no module list:"$'\n'"$(lines 1)" test -n "$(line_of Cyr)"
probe lineclick TFrmEditor 1 "$(line_of Cyr)" 60
probe wait '#32770' 60 || fail "no warning about the UTF-8 module"
probe children '#32770' | grep -q "not UTF-16" || fail "the warning: $(probe children '#32770')"
until_ok 30 "cannot answer the warning" probe click '#32770' OK
probe gone '#32770' 30 || fail "the warning stays"
probe lineclick TFrmEditor 1 "$(line_of Short)" 60
probe wait '#32770' 60 || fail "no warning about the short module"
probe children '#32770' | grep -q "6 lines instead of 22" || fail "the warning: $(probe children '#32770')"
until_ok 30 "cannot answer the warning" probe click '#32770' OK
probe gone '#32770' 30 || fail "the warning stays"
probe command TFrmEditor $MODULE_SAVE || fail "no Module > Save"
short_saved() { utf8 "$m/AppZLV/Module/Short.txt" | grep -qx "Reboot=0"; }
until_ok 30 "Short was not saved in the layout:"$'\n'"$(utf8 "$m/AppZLV/Module/Short.txt")" short_saved
utf8 "$m/AppZLV/Module/Short.txt" | grep -qx "Shortcut=0" || fail "Short's Shortcut"
utf8 "$m/AppZLV/Module/Short.txt" | grep -qx "GroupId=5" || fail "Short's group"
grep -q "Reboot" "$m/AppZLV/Module/Cyr.txt" && fail "the UTF-8 module was written"
echo "module page: Short saved with Reboot=0 Shortcut=0; Cyr shown and left as it was"

# 2. The Builder: Cyr and Short ticked, Cyr dragged to the head of its group, Save.
until_ok 30 "cannot press Next" probe click TFrmEditor Next 1
until_ok 30 "the builder's lines:"$'\n'"$(lines 1)" lines_are 1 $'1\tAlpha\n0\t'"$caption"$'\n0\tShort'
probe lineclick TFrmEditor 1 1 8
probe lineclick TFrmEditor 1 2 8
until_ok 30 "the ticks:"$'\n'"$(lines 1)" lines_are 1 $'1\tAlpha\n1\t'"$caption"$'\n1\tShort'
probe linedrag TFrmEditor 1 1 0
until_ok 30 "the drop:"$'\n'"$(lines 1)" lines_are 1 $'1\t'"$caption"$'\n1\tAlpha\n1\tShort'
cyr_dragged() { utf8 "$m/AppZLV/Module/Cyr.txt" | grep -qx "Items=0"; }
until_ok 30 "Cyr's order:"$'\n'"$(utf8 "$m/AppZLV/Module/Cyr.txt" 2>&1)" cyr_dragged
utf8 "$m/AppZLV/Module/Cyr.txt" | grep -qxF "Caption=$caption" \
    || fail "Cyr after the drag:"$'\n'"$(utf8 "$m/AppZLV/Module/Cyr.txt")"
utf8 "$m/AppZLV/Module/Cyr.txt" | grep -qx "Reboot=0" || fail "Cyr's Reboot after the drag"
probe command TFrmEditor $BUILDER_SAVE || fail "no Builder > Save"
sections() { utf8 "$m/AppZLV/Profile/E2E.pf" | grep '^\[' | tr '\n' ' '; }
sections_are() { [ "$(sections)" = "$1" ]; }
until_ok 30 "the saved profile's sections: $(sections)" sections_are "[Cyr] [Alpha] [Short] "
[ "$(value Cyr Caption)" = "$caption" ] || fail "Cyr's caption in the profile: $(value Cyr Caption)"
[ "$(value Cyr Reboot)" = 0 ] && [ "$(value Short Reboot)" = 0 ] || fail "Reboot in the profile"
echo "builder: saved $(sections)"

probe close TFrmEditor || fail "cannot close the editor"
probe gone TFrmEditor 60 || fail "the editor did not close: $(probe children '#32770' 2>&1)"
probe close TFrmMain || fail "cannot close the main window"
ends_within $pid 60 "the program did not end after WM_CLOSE"

# 3. The unattended run: all three installed, no restart.
unattended_run
[ "$ran" = "cyr /Cyr,alpha /Alpha,short /Short," ] || fail "the run installed: $ran"
[ "$run_code" = 0 ] || fail "the run ended with exit code $run_code"
"$WINE64" reg query "$RUNONCE" /v Zelvarin >/dev/null 2>&1 && fail "the run registered a restart"
echo "editor_foreign: OK ($((SECONDS - started)) s; the run installed $ran, exit code 0)"
