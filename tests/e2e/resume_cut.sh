#!/bin/bash
# Power cuts during an unattended installation, under Wine: the run is cut while its second
# application installs, the resumed run is cut again while its first application installs, and
# the next start finishes. Nothing that completed runs again and nothing is skipped: the state
# of the selection survives a cut at any moment.
# Usage: resume_cut.sh path/to/Zelvar.exe (tests/WindowProbe.exe, tests/FakeInstaller.exe beside)
set -euo pipefail
source "$(dirname "$0")/lib/program.sh" "$1"

record_lines() { [ -f "$work/record.txt" ] && tr -d '\r' < "$work/record.txt" | sed 's/ *$//' || true; }
# The record grows by one line when an installer starts.
wait_for_lines() { # count seconds
    local end=$((SECONDS + $2))
    until [ "$(record_lines | wc -l)" -ge "$1" ]; do
        [ $SECONDS -lt $end ] || fail "no line $1 in the record:"$'\n'"$(record_lines)"
        sleep 0.2
    done
}
cut_power() { "$WINESERVER" -k 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }

m="$work/medium"
mkdir -p "$m/AppZLV/Config" "$m/AppZLV/Profile" "$m/Lang" "$m/Software/Rec"
cp "$EXE" "$m/Zelvar.exe"
for name in a b c; do cp "$BUILD/tests/FakeInstaller.exe" "$m/Software/Rec/$name.exe"; done
utf16 "[Form]" "Position=1" "" "[Setting]" "Language=Default" "AutoLanguage=0" "Style=Windows" \
    "MinVerOS=6.0" "SkipReboot=0" "Delay=1" "RestorePoint=0" "Profile=E2E" "TypeInstall=0" \
    "PreInstall=" "PostInstall=" "EndInstall=0" "VerCmparison=0" > "$m/AppZLV/Config/Setting.ini"
utf16 "0=Tools" > "$m/AppZLV/Config/DefGroup.txt"
# B and C take long enough to be cut.
utf16 "[A]" "Caption=A" "GroupId=0" "Folder=Rec" "FileName=a.exe" "SilentKey=/A" "Selected=2" "" \
    "[B]" "Caption=B" "GroupId=0" "Folder=Rec" "FileName=b.exe" "SilentKey=/B --sleep 4000" \
    "Selected=2" "" \
    "[C]" "Caption=C" "GroupId=0" "Folder=Rec" "FileName=c.exe" "SilentKey=/C --sleep 1500" \
    "Selected=2" > "$m/AppZLV/Profile/E2E.pf"

export ZLV_RECORD="Z:${work//\//\\}\\record.txt"
started=$SECONDS
start() { (cd "$m" && exec "$WINE64" ./Zelvar.exe) & pid=$!; }

# 1. The countdown starts the run: A completes, the cut comes while B installs.
start
probe wait TFrmMain 60 || fail "no main window"
wait_for_lines 2 60
cut_power
selected="$roaming/Zelvarin/LocalSet/Selected.txt"
[ "$(cat "$selected" 2>/dev/null)" = "3,1,2,2" ] || fail "after the first cut: '$(cat "$selected" 2>/dev/null)'"

# 2. The next start resumes with B and C; the cut comes while B, its first application, installs.
start
probe wait TFrmMain 60 || fail "no main window at the first resumed start"
wait_for_lines 3 60
cut_power
[ "$(cat "$selected" 2>/dev/null)" = "3,1,2,2" ] \
    || fail "after the cut of the resumed run: '$(cat "$selected" 2>/dev/null)'"

# 3. The start after that finishes B and C and ends the program.
start
probe wait TFrmMain 60 || fail "no main window at the second resumed start"
end=$((SECONDS + 90))
while kill -0 $pid 2>/dev/null; do
    [ $SECONDS -lt $end ] || fail "the last resumed run did not end:"$'\n'"$(record_lines)"
    sleep 0.3
done
[ "$(record_lines | cut -f1)" = "$(printf '%s\n' '"Z:'"${m//\//\\}"'\Software\Rec\a.exe" /A' \
    '"Z:'"${m//\//\\}"'\Software\Rec\b.exe" /B --sleep 4000' \
    '"Z:'"${m//\//\\}"'\Software\Rec\b.exe" /B --sleep 4000' \
    '"Z:'"${m//\//\\}"'\Software\Rec\b.exe" /B --sleep 4000' \
    '"Z:'"${m//\//\\}"'\Software\Rec\c.exe" /C --sleep 1500')" ] \
    || fail "what ran:"$'\n'"$(record_lines)"
[ ! -e "$roaming/Zelvarin/LocalSet" ] || fail "LocalSet not removed by the finished run"
log="$(utf8 "$roaming/Zelvarin/Zelvarin.log")"
[ "$(tail -1 <<< "$log" | sed 's/.* //')" = "(EndInstall)" ] || fail "last line:"$'\n'"$log"
echo "cut and resumed twice: OK ($((SECONDS - started)) s)"
