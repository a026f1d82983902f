#!/bin/bash
# The countdown on a machine nobody watches, under Wine: with Delay=15 and another program holding
# the foreground from before the start, the window shows at once counting the whole delay; a
# second start brings it forward; with the other program in front again the run still starts by
# itself after about 15 s, installs and closes the program.
# Usage: countdown.sh path/to/Zelvar.exe   (tests/WindowProbe.exe, tests/FakeInstaller.exe beside)
set -euo pipefail
source "$(dirname "$0")/lib/program.sh" "$1"

m="$work/medium"
mkdir -p "$m/AppZLV/Config" "$m/AppZLV/Profile" "$m/Lang" "$m/Software/Rec"
cp "$EXE" "$m/Zelvar.exe"
cp "$BUILD/tests/FakeInstaller.exe" "$m/Software/Rec/setup.exe"
utf16 "[Setting]" "Language=Default" "AutoLanguage=0" "Style=Windows" "MinVerOS=6.0" \
    "SkipReboot=0" "Delay=15" "RestorePoint=0" "Profile=E2E" "TypeInstall=0" "PreInstall=" \
    "PostInstall=" "EndInstall=0" "VerCmparison=0" > "$m/AppZLV/Config/Setting.ini"
utf16 "0=Tools" > "$m/AppZLV/Config/DefGroup.txt"
utf16 "[Rec]" "Caption=Rec" "GroupId=0" "Folder=Rec" "FileName=setup.exe" "Selected=2" \
    "SilentKey=/S" > "$m/AppZLV/Profile/E2E.pf"
export ZLV_RECORD="$(winpath "$work/record.txt")"
foreground_is() { [ "$(probe foreground 2>/dev/null)" = "$1" ]; }

# Another program in front, as on a machine where something else was started first.
"$WINE64" notepad >/dev/null 2>&1 &
probe wait Notepad 60 || fail "no notepad"
until_ok 10 "notepad does not hold the foreground" foreground_is Notepad

started=$SECONDS
(cd "$m" && exec "$WINE64" ./Zelvar.exe) &
pid=$!
# Shown at once: the probe starts with the program and looks for 3 s (2 s, and a loaded machine).
probe wait TFrmMain 3 || fail "the window is not shown at once"
timer="$(probe children TFrmMain | awk -F'\t' '$1 == 1 && tolower($3) == "static" && $4 ~ /^[0-9]+$/ {print $4; exit}')"
[ -n "$timer" ] && [ "$timer" -ge 10 ] && [ "$timer" -le 15 ] ||
    fail "the countdown does not show the whole delay: '$timer'"
probe children TFrmMain | grep -qF 'will start in' || fail "no countdown text"

# A second start during the countdown brings the window forward and ends at once.
probe front Notepad
until_ok 10 "notepad did not come back to the front" foreground_is Notepad
"$WINE64" "$m/Zelvar.exe" && second=0 || second=$?
[ "$second" -eq 0 ] || fail "the second copy ended with $second"
until_ok 5 "the second start did not bring the window forward" foreground_is TFrmMain

# Somebody else's window in front again: the countdown goes on regardless.
probe front Notepad
until_ok 10 "notepad did not come back to the front" foreground_is Notepad
until [ -s "$work/record.txt" ]; do
    [ $((SECONDS - started)) -lt 40 ] || fail "the run did not start by itself"
    kill -0 $pid 2>/dev/null || fail "the program ended without installing"
    sleep 0.3
done
took=$((SECONDS - started))
[ $took -ge 12 ] || fail "the run started after $took s, before the delay was up"
ends_within $pid 60 "the program did not close after the run"
rc=0
wait $pid || rc=$?
[ $rc -eq 0 ] || fail "Zelvar.exe exited with $rc"
probe close Notepad
echo "countdown: OK (the run started after $took s)"
