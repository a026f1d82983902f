#!/bin/bash
# A profile built in the real program under Wine with the editor alone: "/edit", Editor, Next to
# the builder, two modules ticked, one dragged to the head of its group, Save; Next to the
# profile page, an exclusion group of two with a pre-selected member and a requirement made in
# their cards; the editor closed. The main window's tree then shows the profile with the group's
# rules (ticking one member unticks the other), and an unattended run of that profile installs
# what the rules allow.
# Usage: editor_builder.sh path/to/Zelvar.exe   (tests/WindowProbe.exe, tests/FakeInstaller.exe
# beside)
set -euo pipefail
source "$(dirname "$0")/lib/program.sh" "$1"

m="$work/medium"
mkdir -p "$m/AppZLV/Config" "$m/AppZLV/Profile" "$m/AppZLV/Module" "$m/Lang" "$m/Software/Rec"
cp "$EXE" "$m/Zelvar.exe"
write_settings 0
utf16 "5=Tools" "2=Browsers" > "$m/AppZLV/Config/DefGroup.txt"
module() { # name group items
    utf16 "[$1]" "GroupId=$2" "Items=$3" "Folder=Rec" "FileName=${1,,}.exe" "Size=1 Kb" \
        "License=0" "Bit=0" "Version=1.0" "Caption=$1" "Selected=2" "TypeProcess=1" \
        "Reboot=0" "Shortcut=0" "Description=$1 for the builder" "UnInsallGUID=" \
        "SilentKey=/$1" "PreFile=" "PostFile=" "ExcludeFile=" "RequiresFile=" "URL=" \
        > "$m/AppZLV/Module/$1.txt"
    cp "$BUILD/tests/FakeInstaller.exe" "$m/Software/Rec/${1,,}.exe"
}
module Alpha 2 0
module Beta 2 1
module Gamma 2 2
module Tool 5 0
# The profile before: Alpha and Beta, both ticked by default.
utf16 "[Alpha]" "GroupId=2" "Folder=Rec" "FileName=alpha.exe" "Caption=Alpha" "Selected=2" "" \
    "[Beta]" "GroupId=2" "Folder=Rec" "FileName=beta.exe" "Caption=Beta" "Selected=2" \
    > "$m/AppZLV/Profile/E2E.pf"
started=$SECONDS

# The lines of the Nth visible list box of the editor, as "ticked TAB text".
lines() { probe lines TFrmEditor "$1" | tr -d '\r'; }
lines_are() { [ "$(lines "$1")" = "$2" ]; }
# The profile's value of a key in a section.
value() { utf8 "$m/AppZLV/Profile/E2E.pf" | awk -v s="[$1]" -v k="$2=" '
    /^\[/ {inside = ($0 == s)} inside && index($0, k) == 1 {print substr($0, length(k) + 1)}'; }
value_is() { [ "$(value "$1" "$2")" = "$3" ]; }
# A button of the editor by its text (a picture button's is its hint) and its place among the
# buttons of that text (from 1) in the order the window makes them. Without a text: the file
# box's right button 1, the Selected box 2, the preview 3, the exclusions' right button 4, the
# requirements' 5.
press() { until_ok 30 "cannot press $1 $2" probe click TFrmEditor "$1" "$2"; }
EXCLUDE_BUTTON=4 REQUIRES_BUTTON=5

open_editor

# 1. The builder: the modules by group and order, ticked as the profile holds them.
press Next 1
until_ok 30 "the builder's lines:"$'\n'"$(lines 1)" lines_are 1 $'1\tAlpha\n1\tBeta\n0\tGamma\n0\tTool'
# Tick Gamma and Tool on their boxes, then drag Gamma to the head of its group.
probe lineclick TFrmEditor 1 2 8
probe lineclick TFrmEditor 1 3 8
until_ok 30 "the ticks:"$'\n'"$(lines 1)" lines_are 1 $'1\tAlpha\n1\tBeta\n1\tGamma\n1\tTool'
probe linedrag TFrmEditor 1 2 0
until_ok 30 "the drop:"$'\n'"$(lines 1)" lines_are 1 $'1\tGamma\n1\tAlpha\n1\tBeta\n1\tTool'
items_of() { utf8 "$m/AppZLV/Module/$1.txt" | grep -x "Items=$2"; }
until_ok 30 "Gamma's order in its file" items_of Gamma 0
items_of Alpha 1 >/dev/null || fail "Alpha's order: $(utf8 "$m/AppZLV/Module/Alpha.txt" | grep Items)"
items_of Beta 2 >/dev/null || fail "Beta's order: $(utf8 "$m/AppZLV/Module/Beta.txt" | grep Items)"
items_of Tool 0 >/dev/null || fail "Tool's order changed"

probe command TFrmEditor $BUILDER_SAVE || fail "no Builder > Save"
sections() { utf8 "$m/AppZLV/Profile/E2E.pf" | grep '^\[' | tr '\n' ' '; }
sections_are() { [ "$(sections)" = "$1" ]; }
until_ok 30 "the saved profile's sections: $(sections)" sections_are "[Gamma] [Alpha] [Beta] [Tool] "
value_is Gamma ImageIndex 0 && value_is Tool ImageIndex 3 || fail "ImageIndex values"
value_is Alpha Selected 2 || fail "Alpha's Selected was not kept"
[ -s "$m/AppZLV/Profile/E2E.dat" ] || fail "no icon store"
echo "builder: saved $(sections)"

# 2. The profile page: an exclusion group of Gamma and Alpha with Gamma pre-selected.
press Next 1
until_ok 30 "the entry list:"$'\n'"$(lines 1)" lines_are 1 $'0\tGamma\n0\tAlpha\n0\tBeta\n0\tTool'
press "" $EXCLUDE_BUTTON
until_ok 30 "the exclusion card:"$'\n'"$(lines 2)" lines_are 2 $'0\tAlpha\n0\tBeta\n0\tGamma'
probe lineclick TFrmEditor 2 0 8
probe lineclick TFrmEditor 2 2 8
until_ok 30 "the members:"$'\n'"$(lines 3)" lines_are 3 $'1\tAlpha\n0\tGamma'
probe lineclick TFrmEditor 3 1 8
until_ok 30 "the pre-selected member:"$'\n'"$(lines 3)" lines_are 3 $'0\tAlpha\n1\tGamma'
press OK 1
until_ok 30 "Gamma's exclusion: $(value Gamma ExcludeFile)" value_is Gamma ExcludeFile Alpha
value_is Alpha ExcludeFile Gamma || fail "Alpha's exclusion: $(value Alpha ExcludeFile)"
value_is Gamma Selected 2 && value_is Alpha Selected 1 || fail "the members' Selected"
value_is Beta ExcludeFile "" || fail "Beta's exclusion: $(value Beta ExcludeFile)"

# 3. Tool requires Beta.
probe lineclick TFrmEditor 1 3 60
press "" $REQUIRES_BUTTON
until_ok 30 "the requirement card:"$'\n'"$(lines 2)" lines_are 2 $'0\tGamma\n0\tAlpha\n0\tBeta'
probe lineclick TFrmEditor 2 2 8
until_ok 30 "the requirement's tick:"$'\n'"$(lines 2)" lines_are 2 $'0\tGamma\n0\tAlpha\n1\tBeta'
press OK 2
until_ok 30 "Tool's requirement: $(value Tool RequiresFile)" value_is Tool RequiresFile Beta
echo "profile page: Gamma and Alpha exclude each other, Tool requires Beta"

# 4. The main window's tree after the editor: the group's rules hold.
probe close TFrmEditor || fail "cannot close the editor"
probe gone TFrmEditor 60 || fail "the editor did not close"
tree() { probe tree TFrmMain | tr -d '\r' | cut -f2 | tr '\n' ' '; }
tree_is() { [ "$(tree)" = "$1" ]; }
# Browsers (mixed): Gamma ticked, Alpha not, Beta ticked; Tools: Tool ticked.
until_ok 60 "the tree: $(tree)" tree_is "3 2 1 2 2 2 "
probe treetoggle TFrmMain 2
until_ok 30 "ticking Alpha left Gamma ticked: $(tree)" tree_is "3 1 2 2 2 2 "
probe treetoggle TFrmMain 1
until_ok 30 "ticking Gamma left Alpha ticked: $(tree)" tree_is "3 2 1 2 2 2 "
echo "tree: $(tree)(states of Browsers, Gamma, Alpha, Beta, Tools, Tool): the rules hold"
probe close TFrmMain || fail "cannot close the main window"
ends_within $pid 60 "the program did not end after WM_CLOSE"

# 5. An unattended run of the profile: the pre-selected member, Beta and Tool; not Alpha.
unattended_run
[ "$ran" = "gamma /Gamma,beta /Beta,tool /Tool," ] || fail "the run installed: $ran"$'\n'"$(cat "$work/record.txt" 2>/dev/null)"
echo "editor_builder: OK ($((SECONDS - started)) s; the run installed $ran)"
