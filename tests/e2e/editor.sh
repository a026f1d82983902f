#!/bin/bash
# The editor in the real program under Wine: "/edit", the Editor button opens TFrmEditor on the
# medium's modules; a profile changed while it is open shows in the main window's tree once the
# editor closes (the tree is rebuilt), and the program goes on.
# Usage: editor.sh path/to/Zelvar.exe   (tests/WindowProbe.exe beside)
set -euo pipefail
source "$(dirname "$0")/lib/program.sh" "$1"

m="$work/medium"
mkdir -p "$m/AppZLV/Config" "$m/AppZLV/Profile" "$m/AppZLV/Module" "$m/Lang" "$m/Software/Tools"
cp "$EXE" "$m/Zelvar.exe"
printf 'MZ' > "$m/Software/Tools/alpha.exe"
printf 'MZ' > "$m/Software/Tools/beta.exe"
utf16 "[Setting]" "Language=Default" "AutoLanguage=0" "Style=Windows" "MinVerOS=6.0" \
    "SkipReboot=0" "Delay=0" "RestorePoint=0" "Profile=E2E" "TypeInstall=0" "PreInstall=" \
    "PostInstall=" "EndInstall=0" "VerCmparison=0" > "$m/AppZLV/Config/Setting.ini"
utf16 "2=Tools" "1=Drivers" "10=Web" > "$m/AppZLV/Config/DefGroup.txt"
utf16 "[Alpha]" "GroupId=2" "Folder=Tools" "FileName=alpha.exe" "Caption=Alpha" "Selected=2" \
    > "$m/AppZLV/Profile/E2E.pf"
# A caption too wide for its edit: the editor shows it in full in a label, which the probe reads.
caption="Alpha module, a caption long enough not to fit the width of the edit that holds it"
module=("[Alpha]" "GroupId=2" "Items=" "Folder=Tools" "FileName=alpha.exe" "Size=" "License=0"
    "Bit=0" "Version=1.0" "Caption=$caption" "Selected=2" "TypeProcess=1" "Reboot=0"
    "Shortcut=0" "Description=The first" "UnInsallGUID=" "SilentKey=/S" "PreFile=" "PostFile="
    "ExcludeFile=" "RequiresFile=" "URL=")
utf16 "${module[@]}" > "$m/AppZLV/Module/Alpha.txt"
started=$SECONDS

(cd "$m" && exec "$WINE64" ./Zelvar.exe /edit) &
pid=$!
probe wait TFrmMain 60 || fail "no main window in edit mode"
children="$(probe children TFrmMain)"
grep -qP '^1\t1\tStatic\t1/1$' <<< "$children" || fail "counter is not 1/1:"$'\n'"$children"

probe click TFrmMain Editor || fail "cannot press Editor"
probe wait TFrmEditor 30 || fail "no editor window"
editor="$(probe children TFrmEditor)"
grep -qF "$(printf '1\t1\tStatic\t%s' "$caption")" <<< "$editor" \
    || fail "the first module is not shown:"$'\n'"$editor"
[ "$(probe foreground)" = "TFrmEditor" ] || fail "the editor is not in front"

# A profile saved meanwhile, as the builder does.
utf16 "[Alpha]" "GroupId=2" "Folder=Tools" "FileName=alpha.exe" "Caption=Alpha" "Selected=2" "" \
    "[Beta]" "GroupId=2" "Folder=Tools" "FileName=beta.exe" "Caption=Beta" "Selected=2" \
    > "$m/AppZLV/Profile/E2E.pf"
probe close TFrmEditor || fail "cannot close the editor"
probe gone TFrmEditor 20 || fail "the editor did not close"
end=$((SECONDS + 20))
until probe children TFrmMain | grep -qP '^1\t1\tStatic\t2/2$'; do
    [ $SECONDS -lt $end ] || fail "the tree was not rebuilt:"$'\n'"$(probe children TFrmMain)"
    sleep 0.5
done
kill -0 $pid 2>/dev/null || fail "the program ended with the editor"
[ "$(utf8 "$m/AppZLV/Module/Alpha.txt")" = "$(printf '%s\n' "${module[@]}")" ] \
    || fail "the module file changed without a save"

probe close TFrmMain || fail "cannot close the main window"
ends_within $pid 30 "the program did not end after WM_CLOSE"
echo "editor: OK ($((SECONDS - started)) s)"
