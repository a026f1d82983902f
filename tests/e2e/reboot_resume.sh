#!/bin/bash
# A run that needs a restart, under Wine: the entry with Reboot=1 stops the run and registers the
# program in RunOnce, the window comes back without a new countdown. After the simulated restart
# a skip counter of 1 lets one start pass without a window (counting down and registering
# again); the next start resumes with the rest of the selection and ends the run.
# Usage: reboot_resume.sh path/to/Zelvar.exe (tests/WindowProbe.exe, tests/FakeInstaller.exe beside)
set -euo pipefail
source "$(dirname "$0")/lib/program.sh" "$1"

ini_value() { utf8 "$1" | sed -n "s/^$2=//p" | head -1; }
wait_for_countdown() { # seconds
    local end=$((SECONDS + $1))
    while [ $SECONDS -lt $end ]; do
        [ -n "$(countdown_digit)" ] && return 0
        sleep 0.3
    done
    return 1
}
runonce_value() {
    "$WINE64" reg query "$RUNONCE" /v Zelvarin 2>/dev/null | tr -d '\r' |
        sed -n 's/^ *Zelvarin *REG_SZ *//p'
}
wait_for_exit() { # pid seconds
    local end=$((SECONDS + $2)) rc=0
    while kill -0 "$1" 2>/dev/null; do
        [ $SECONDS -lt $end ] || return 124
        sleep 0.2
    done
    wait "$1" || rc=$?
    return $rc
}
record_lines() { [ -f "$work/record.txt" ] && tr -d '\r' < "$work/record.txt" | sed 's/ *$//' || true; }

m="$work/medium"
mkdir -p "$m/AppZLV/Config" "$m/AppZLV/Profile" "$m/Lang" "$m/Software/Rec"
cp "$EXE" "$m/Zelvar.exe"
cp "$BUILD/tests/FakeInstaller.exe" "$m/Software/Rec/a.exe"
cp "$BUILD/tests/FakeInstaller.exe" "$m/Software/Rec/b.exe"
for script in PreInstall PostInstall; do
    printf '@echo off\r\n>> "%%ZLV_RECORD%%" echo %s\r\n' "$script" > "$m/AppZLV/Config/$script.cmd"
done
utf16 "[Form]" "Position=1" "" "[Setting]" "Language=Default" "AutoLanguage=0" "Style=Windows" \
    "MinVerOS=6.0" "SkipReboot=0" "Delay=5" "RestorePoint=0" "Profile=E2E" "TypeInstall=0" \
    "PreInstall=PreInstall.cmd" "PostInstall=PostInstall.cmd" "EndInstall=0" "VerCmparison=0" \
    > "$m/AppZLV/Config/Setting.ini"
utf16 "0=Tools" > "$m/AppZLV/Config/DefGroup.txt"
utf16 "[A]" "Caption=A" "GroupId=0" "Folder=Rec" "FileName=a.exe" "SilentKey=/A" "Reboot=1" \
    "Selected=2" "" "[B]" "Caption=B" "GroupId=0" "Folder=Rec" "FileName=b.exe" "SilentKey=/B" \
    "Selected=2" > "$m/AppZLV/Profile/E2E.pf"

ZLV_RECORD="$(winpath "$work/record.txt")"
export ZLV_RECORD
mwin="$(winpath "$m")"
line_a="\"$mwin\\Software\\Rec\\a.exe\" /A	$mwin\\Software\\Rec	Z:"
line_b="\"$mwin\\Software\\Rec\\b.exe\" /B	$mwin\\Software\\Rec	Z:"
local_settings="$roaming/Zelvarin/LocalSet/Setting.ini"
log_file="$roaming/Zelvarin/Zelvarin.log"
started=$SECONDS

# 1. First start: the countdown runs A, whose restart stops the run before B. Wine carries out
# ExitWindowsEx at once by ending every program of the session through wineboot; without
# wineboot the request fails and the program goes on, as it does while Windows prepares the
# restart, and what it shows then can be checked.
(cd "$m" && WINEDLLOVERRIDES="$WINEDLLOVERRIDES;wineboot.exe=d" exec "$WINE64" ./Zelvar.exe) &
pid=$!
probe wait TFrmMain 60 || fail "no main window"
wait_for_countdown 15 || fail "no countdown at the first start"
end=$((SECONDS + 30))
until [ -f "$log_file" ] && utf8 "$log_file" | grep -q ' (EndInstall)$'; do
    [ $SECONDS -lt $end ] || fail "the run did not stop:"$'\n'"$(utf8 "$log_file")"
    kill -0 $pid 2>/dev/null || fail "the program ended at the restart"
    sleep 0.3
done
log="$(utf8 "$log_file")"
grep -q '^[^ ].* System reboot$' <<< "$log" || fail "no 'System reboot' line:"$'\n'"$log"
grep -q '^[^ ].* Break: ' <<< "$log" || fail "no Break line:"$'\n'"$log"
! grep -q '^[^ ].* Close$' <<< "$log" || fail "the stopped run closed:"$'\n'"$log"
[ "$(runonce_value)" = "\"$mwin\\Zelvar.exe\"" ] || fail "RunOnce Zelvarin is '$(runonce_value)'"
[ -f "$roaming/Zelvarin/LocalSet/Selected.txt" ] || fail "no Selected.txt in LocalSet"
probe wait TFrmMain 10 || fail "the main window did not come back"
# The window stays without a countdown and B waits for the restart. A countdown is reported at
# the end; the restart then comes at once, before it can press Install, so that the rest of the
# run can still be checked.
fault=""
back=$SECONDS
while [ $((SECONDS - back)) -lt 8 ]; do
    if [ -n "$(countdown_digit)" ]; then
        fault="a countdown started after the stop for the restart (it would install B)"
        break
    fi
    sleep 0.3
done
if [ -z "$fault" ]; then
    kill -0 $pid 2>/dev/null || fail "the program ended after the stop for the restart"
fi
[ "$(record_lines)" = "$(printf '%s\n' PreInstall "$line_a")" ] \
    || fail "first run's record:"$'\n'"$(record_lines)"

# 2. The restart: every process ends; the technician lets one restart pass.
"$WINESERVER" -k 2>/dev/null || true
wait_for_exit $pid 20 || true
command="$(runonce_value)"
[ -n "$command" ] || fail "RunOnce entry lost at the restart"
utf8 "$local_settings" | grep -q '^SkipReboot=0$' || fail "SkipReboot before the restart"
bom="$(head -c2 "$local_settings" | od -An -tx1 | tr -d ' ')"
[ "$bom" = fffe ] || fail "LocalSettingsFile has no UTF-16 byte order mark"
{ printf '\xff\xfe'; utf8 "$local_settings" | sed 's/^SkipReboot=.*/SkipReboot=1/' | sed 's/$/\r/' |
    iconv -f UTF-8 -t UTF-16LE; } > "$work/Setting.ini"
cp "$work/Setting.ini" "$local_settings"
resume() { # the system runs a RunOnce command once: the value goes first
    "$WINE64" reg delete "$RUNONCE" /v Zelvarin /f >/dev/null 2>&1 || fail "RunOnce delete"
    local path="${command#\"}"
    (cd "$work" && exec "$WINE64" "${path%\"}") &
    pid=$!
}

# 3. The skipped start: no window, ends at once, counts down and registers again.
resume
skipped_at=$SECONDS
window=""
while kill -0 $pid 2>/dev/null; do
    probe wait TFrmMain 0 2>/dev/null && window=yes
    [ $((SECONDS - skipped_at)) -lt 20 ] || fail "the skipped start did not end"
    sleep 0.2
done
rc=0
wait $pid || rc=$?
[ $rc -eq 0 ] || fail "the skipped start exited with $rc"
[ -z "$window" ] || fail "the skipped start showed its window"
[ "$(ini_value "$local_settings" SkipReboot)" = 0 ] || fail "SkipReboot not counted down"
[ "$(runonce_value)" = "$command" ] || fail "RunOnce not registered again: '$(runonce_value)'"
[ "$(record_lines)" = "$(printf '%s\n' PreInstall "$line_a")" ] \
    || fail "the skipped start installed:"$'\n'"$(record_lines)"

# 4. The resumed start: window, countdown, B only, then the run ends the program.
resume
probe wait TFrmMain 60 || fail "no main window at the resumed start"
wait_for_countdown 15 || fail "no countdown at the resumed start"
wait_for_exit $pid 60 || fail "the resumed run did not end the program ($?)"
[ "$(record_lines)" = "$(printf '%s\n' PreInstall "$line_a" "$line_b" PostInstall)" ] \
    || fail "record after the resumed run:"$'\n'"$(record_lines)"
[ ! -e "$roaming/Zelvarin/LocalSet" ] || fail "LocalSet not removed"
[ -z "$(runonce_value)" ] || fail "RunOnce registered by the finished run"
log="$(utf8 "$log_file")"
[ "$(grep -c ' (Install)$' <<< "$log")" -eq 2 ] || fail "two run frames expected:"$'\n'"$log"
[ "$(tail -1 <<< "$log" | sed 's/.* //')" = "(EndInstall)" ] || fail "last line:"$'\n'"$log"
grep -q '^[^ ].* Close$' <<< "$log" || fail "no Close line:"$'\n'"$log"
! grep -q " Error" <<< "$log" || fail "error lines in the log:"$'\n'"$log"
[ -z "$fault" ] || fail "$fault"
echo "reboot and resume: OK ($((SECONDS - started)) s)"
