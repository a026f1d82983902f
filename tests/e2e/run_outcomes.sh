#!/bin/bash
# An unattended run that meets every kind of installer: one that fails (1603), one that hangs
# with a child of its own (ended by its one-minute Timeout), one that asks for a restart (3010),
# a corrupted one (refused by its SHA256) and a good one. The program reaches the end by itself,
# installs the good one, logs what became of each, and stays open on the results (each outcome
# in the tree, the summary, the event log a click away); closed, it ends with exit code 1.
# Usage: run_outcomes.sh path/to/Zelvar.exe   (tests/WindowProbe.exe, tests/FakeInstaller.exe beside)
set -euo pipefail
source "$(dirname "$0")/lib/program.sh" "$1"

m="$work/medium"
mkdir -p "$m/AppZLV/Config" "$m/AppZLV/Profile" "$m/Lang"
cp "$EXE" "$m/Zelvar.exe"
for name in Fail Hang Restart Corrupt Good; do
    mkdir -p "$m/Software/$name"
    cp "$BUILD/tests/FakeInstaller.exe" "$m/Software/$name/setup.exe"
done
good="$(sha256sum "$BUILD/tests/FakeInstaller.exe" | cut -d' ' -f1)"
printf 'tampered' >> "$m/Software/Corrupt/setup.exe"
pidfile="$(winpath "$work/child.pid")"

utf16 "[Setting]" "Language=Default" "AutoLanguage=0" "Style=Windows" "MinVerOS=6.0" \
    "SkipReboot=0" "Delay=2" "RestorePoint=0" "Profile=E2E" "TypeInstall=0" "PreInstall=" \
    "PostInstall=" "EndInstall=0" "VerCmparison=0" > "$m/AppZLV/Config/Setting.ini"
utf16 "0=Tools" > "$m/AppZLV/Config/DefGroup.txt"
section() { # name extra...
    local name=$1; shift
    printf '%s\n' "[$name]" "GroupId=0" "Folder=$name" "FileName=setup.exe" "Caption=$name" \
        "Selected=2" "$@" ""
}
{
    section Fail 'SilentKey=--exit 1603'
    section Hang "SilentKey=--child $pidfile --sleep 600000" 'Timeout=1'
    section Restart 'SilentKey=--exit 3010'
    section Corrupt 'SilentKey=/S' "SHA256=$good"
    section Good 'SilentKey=/S' "SHA256=$good"
} | sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } > "$m/AppZLV/Profile/E2E.pf"

ZLV_RECORD="$(winpath "$work/record.txt")"
export ZLV_RECORD
started=$SECONDS
(cd "$m" && exec "$WINE64" ./Zelvar.exe) &
pid=$!
probe wait TFrmMain 60 || fail "no main window"

# The countdown presses Install; the hang takes its minute. Not every application succeeded, so
# the window stays on the results instead of closing.
until utf8 "$roaming/Zelvarin/Zelvarin.log" 2>/dev/null | grep -q '(EndInstall)'; do
    [ $((SECONDS - started)) -lt 240 ] || fail "the run did not end"
    kill -0 $pid 2>/dev/null || fail "the program closed on a run that did not wholly succeed"
    sleep 0.5
done
[ $((SECONDS - started)) -ge 60 ] || fail "the hang was not given its minute"
sleep 2
kill -0 $pid 2>/dev/null || fail "the program closed on a run that did not wholly succeed"
probe wait TFrmMain 10 || fail "the main window is not shown on the results"

# Each application's outcome beside its caption, the summary and the way to the log.
shown="$(probe tree TFrmMain | tr -d '\r' | cut -f3)"
for line in "Fail — failed, exit code 1603" "Hang — timed out" "Restart — installed" \
    "Corrupt — refused: not the verified file" "Good — installed"; do
    grep -qxF "$line" <<< "$shown" || fail "no tree item '$line':"$'\n'"$shown"
done
children="$(probe children TFrmMain)"
grep -qF "Succeeded: 2, failed: 2, timed out: 1, skipped: 0. Windows must restart" <<< "$children" ||
    fail "no summary:"$'\n'"$children"
[ -n "${ZLV_SHOT_DIR:-}" ] && import -window root "$ZLV_SHOT_DIR/results.png"
probe click TFrmMain "Event log" || fail "no event log button"
probe wait Notepad 30 || fail "the event log did not open"
probe close Notepad
probe close TFrmMain
ends_within $pid 30 "the program did not end when its window was closed"
rc=0
wait $pid || rc=$?
[ $rc -eq 1 ] || fail "Zelvar.exe exited with $rc, not 1 (applications failed)"

# What ran: every installer but the corrupted one, and the hang's child.
mwin="$(winpath "$m")"
record="$(tr -d '\r' < "$work/record.txt" | cut -f1)"
for name in Fail Hang Restart Good; do
    grep -qF "\"$mwin\\Software\\$name\\setup.exe\"" <<< "$record" || fail "$name did not run:"$'\n'"$record"
done
! grep -qF "Corrupt" <<< "$record" || fail "the corrupted installer ran"
grep -q -- "--sleep 300000 --pid" <<< "$record" || fail "the hang's child did not start"

# The hang's child was ended with it.
child="$(cat "$work/child.pid")"
! "$WINE64" tasklist 2>/dev/null | awk '{print $2}' | grep -qx "$child" || fail "the child $child still runs"

# The log tells what became of each, counts them, and says a restart is pending.
log="$(utf8 "$roaming/Zelvarin/Zelvarin.log")"
expect() { grep -qF -- "$1" <<< "$log" || fail "no line '$1':"$'\n'"$log"; }
expect " Error: Installation - setup.exe - exit code 1603, fatal error"
expect " Error: Installation - setup.exe - timed out after 1 minutes"
expect " OK: Installation - setup.exe - exit code 3010, success, restart required"
expect " Error: Installation - setup.exe - refused, its SHA-256 $(sha256sum "$m/Software/Corrupt/setup.exe" | cut -d' ' -f1) differs from $good"
expect " OK: Installation - setup.exe - exit code 0, success"
expect " Summary: 2 succeeded, 2 failed, 1 timed out, 0 skipped"
grep -q ' Close$' <<< "$log" || fail "no Close line:"$'\n'"$log"
[ "$(tail -1 <<< "$log" | sed 's/^.* Restart pending: //')" = "an installer asked for a restart of Windows" ] \
    || fail "last line:"$'\n'"$log"
[ "$(grep -c ' Installation - ' <<< "$log")" -eq 5 ] || fail "one line per installer:"$'\n'"$log"
echo "run outcomes: OK ($((SECONDS - started)) s)"
