#!/bin/bash
# Edit mode under Wine: "/edit" resets the skip counter and the delay in the local settings,
# starts a new log and opens the window with the Editor button and without a countdown; Install
# is then a test run that logs what it would run, runs nothing and leaves the program open.
# Usage: edit_mode.sh path/to/Zelvar.exe   (tests/WindowProbe.exe, tests/FakeInstaller.exe beside)
set -euo pipefail
source "$(dirname "$0")/lib/program.sh" "$1"

# The countdown panel's text while it shows; nothing otherwise.
countdown_shown() {
    probe children TFrmMain 2>/dev/null |
        awk -F'\t' '$1 == 1 && $4 ~ /^Automatic installation\\r\\nwill start/ {print "shown"; exit}'
}

m="$work/medium"
mkdir -p "$m/AppZLV/Config" "$m/AppZLV/Profile" "$m/Lang" "$m/Software/Rec"
cp "$EXE" "$m/Zelvar.exe"
cp "$BUILD/tests/FakeInstaller.exe" "$m/Software/Rec/setup.exe"
cp "$BUILD/tests/FakeInstaller.exe" "$m/Software/Rec/other.exe"
for script in PreInstall PostInstall; do
    printf '@echo off\r\n>> "%%ZLV_RECORD%%" echo %s\r\n' "$script" > "$m/AppZLV/Config/$script.cmd"
done
settings=("[Form]" "Position=1" "" "[Setting]" "Language=Default" "AutoLanguage=0"
    "Style=Windows" "MinVerOS=6.0" "SkipReboot=0" "Delay=5" "RestorePoint=0" "Profile=E2E"
    "TypeInstall=0" "PreInstall=PreInstall.cmd" "PostInstall=PostInstall.cmd" "EndInstall=0"
    "VerCmparison=0")
utf16 "${settings[@]}" > "$m/AppZLV/Config/Setting.ini"
utf16 "0=Tools" > "$m/AppZLV/Config/DefGroup.txt"
utf16 "[Setup]" "Caption=Setup" "GroupId=0" "Folder=Rec" "FileName=setup.exe" \
    'SilentKey=/S /D=%ZLVRDisk%\Apps' "Selected=2" "" \
    "[Other]" "Caption=Other" "GroupId=0" "Folder=Rec" "FileName=other.exe" "SilentKey=-q" \
    "Selected=2" "" \
    "[Unticked]" "Caption=Unticked" "GroupId=0" "Folder=Rec" "FileName=setup.exe" \
    "SilentKey=/unticked" "Selected=1" > "$m/AppZLV/Profile/E2E.pf"
export ZLV_RECORD="Z:${work//\//\\}\\record.txt"

# A technician's machine: local settings that would skip three starts and count down, and an
# old log.
local_set="$roaming/Zelvarin/LocalSet"
mkdir -p "$local_set"
local_before=("${settings[@]/#SkipReboot=0/SkipReboot=3}")
utf16 "${local_before[@]}" > "$local_set/Setting.ini"
utf16 "Information: old log" "12:00:00 PM OLD-LOG-MARKER" > "$roaming/Zelvarin/Zelvarin.log"
started=$SECONDS

(cd "$m" && exec "$WINE64" ./Zelvar.exe /edit) &
pid=$!
probe wait TFrmMain 60 || fail "no main window in edit mode"

# 1. Local settings: the counter and the delay reset, the rest as it was; a new log.
expected="$(printf '%s\n' "${settings[@]/#Delay=5/Delay=1}")"
actual="$(utf8 "$local_set/Setting.ini")"
[ "$actual" = "$expected" ] || fail "local settings:"$'\n'"$(diff <(echo "$expected") <(echo "$actual"))"
log="$(utf8 "$roaming/Zelvarin/Zelvarin.log")"
! grep -q OLD-LOG-MARKER <<< "$log" || fail "the old log was kept"
grep -q '^Information: ' <<< "$log" || fail "no header in the new log:"$'\n'"$log"

# 2. The Editor button shows; no countdown comes (Delay=1, three ticked entries).
children="$(probe children TFrmMain)"
grep -qP '^1\t1\tButton\t&Editor$' <<< "$children" || fail "no visible Editor button:"$'\n'"$children"
grep -qP '^1\t1\tStatic\t2/3$' <<< "$children" || fail "counter is not 2/3:"$'\n'"$children"
for _ in $(seq 1 8); do
    [ -z "$(countdown_shown)" ] || fail "a countdown started in edit mode"
    sleep 0.5
done

# 3. Install is a test run: logged, nothing run, the program stays open.
probe click TFrmMain Install || fail "cannot press Install"
end=$((SECONDS + 60))
until utf8 "$roaming/Zelvarin/Zelvarin.log" | grep -q ' (EndTest)$'; do
    [ $SECONDS -lt $end ] || fail "the test run did not end:"$'\n'"$(utf8 "$roaming/Zelvarin/Zelvarin.log")"
    kill -0 $pid 2>/dev/null || fail "the program ended during the test run"
    sleep 0.5
done
log="$(utf8 "$roaming/Zelvarin/Zelvarin.log")"
frame="$(sed -n '/ (Test)$/,$p' <<< "$log" | grep -v '^-' | sed 's/^.*[0-9] [AP]M //; s/^[0-9:]* //')"
expected_frame="$(printf '%s\n' "(Test)" "OK: Pre-setting the system" \
    "OK: Installation - setup.exe /S /D=Z:\\Apps" "OK: Installation - other.exe -q" \
    "OK: Final system setup" "Close" "(EndTest)")"
[ "$(grep -v '^$' <<< "$frame")" = "$expected_frame" ] \
    || fail "test run log:"$'\n'"$(diff <(echo "$expected_frame") <(grep -v '^$' <<< "$frame"))"
! grep -q " Error" <<< "$log" || fail "error lines in the log:"$'\n'"$log"
[ ! -e "$work/record.txt" ] || fail "the test run executed:"$'\n'"$(cat "$work/record.txt")"
probe wait TFrmMain 10 || fail "the main window did not come back after the test run"
sleep 2
kill -0 $pid 2>/dev/null || fail "the program ended after the test run"
! "$WINE64" reg query "$RUNONCE" /v Zelvarin >/dev/null 2>&1 || fail "RunOnce written by edit mode"

# 4. Closing ends the program.
probe close TFrmMain || fail "cannot close the main window"
ends_within $pid 30 "the program did not end after WM_CLOSE"
rc=0
wait $pid || rc=$?
[ $rc -eq 0 ] || fail "Zelvar.exe exited with $rc"
echo "edit mode: OK ($((SECONDS - started)) s)"
