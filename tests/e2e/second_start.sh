#!/bin/bash
# One running copy, under Wine: a second start while the first copy's window is minimised (and
# still in front, or behind another program) ends at once with exit code 0, restores and raises
# the first window and writes nothing (local settings, log, RunOnce, medium); the first copy then
# still closes normally. A second start while the first copy installs brings the progress window
# to the front and leaves the main window hidden; the run goes on and the program ends by itself.
# Usage: second_start.sh path/to/Zelvar.exe   (tests/WindowProbe.exe beside it)
set -euo pipefail
source "$(dirname "$0")/lib/program.sh" "$1"

poll() { # seconds command...: until the command succeeds
    local end=$((SECONDS + $1))
    shift
    until "$@"; do
        [ $SECONDS -lt $end ] || return 1
        sleep 0.3
    done
}
state_is() { [ "$(probe state TFrmMain 2>/dev/null)" = "$1" ]; }
foreground_is() { [ "$(probe foreground 2>/dev/null)" = "$1" ]; }

# Delay=0: the first copy waits with its window open.
m="$work/medium"
mkdir -p "$m/AppZLV/Config" "$m/AppZLV/Profile" "$m/Lang" "$m/Software/Rec"
cp "$EXE" "$m/Zelvar.exe"
cp "$BUILD/tests/FakeInstaller.exe" "$m/Software/Rec/setup.exe"
utf16 "[Form]" "Position=1" "" "[Setting]" "Language=Default" "AutoLanguage=0" "Style=Windows" \
    "MinVerOS=6.0" "SkipReboot=0" "Delay=0" "RestorePoint=0" "Profile=E2E" "TypeInstall=0" \
    "PreInstall=" "PostInstall=" "EndInstall=0" "VerCmparison=0" > "$m/AppZLV/Config/Setting.ini"
utf16 "0=Tools" > "$m/AppZLV/Config/DefGroup.txt"
utf16 "[Rec]" "Caption=Rec" "GroupId=0" "Folder=Rec" "FileName=setup.exe" "Selected=2" \
    "SilentKey=--sleep 12000" > "$m/AppZLV/Profile/E2E.pf"
export ZLV_RECORD="Z:${work//\//\\}\\record.txt"
started=$SECONDS

(cd "$m" && exec "$WINE64" ./Zelvar.exe) &
first=$!
probe wait TFrmMain 60 || fail "no main window"
snapshot() {
    (cd "$roaming/Zelvarin" && find . -printf '%p %s %T@\n' | sort &&
        find . -type f -exec sha256sum {} + | sort)
    (cd "$m" && find . -printf '%p %s %T@\n' | sort && find . -type f -exec sha256sum {} + | sort)
    "$WINE64" reg query "$RUNONCE" 2>/dev/null | tr -d '\r' | grep -i zelvarin || true
}
before="$(snapshot)"
grep -q '^./LocalSet/Setting.ini ' <<< "$before" || fail "no LocalSettingsFile to compare"
grep -q '^./Zelvarin.log ' <<< "$before" || fail "no log file to compare"

# A window left behind is reported at the end, after the checks that do not depend on it.
faults=()
second_start() { # what is in front
    sleep 1
    local at=$SECONDS rc=0
    (cd "$m" && timeout 60 "$WINE64" ./Zelvar.exe) || rc=$?
    # 1. The second copy ends by itself at once, with 0.
    [ $rc -eq 0 ] || fail "$1: the second copy exited with $rc"
    [ $((SECONDS - at)) -le 20 ] || fail "$1: the second copy took $((SECONDS - at)) s"
    kill -0 $first 2>/dev/null || fail "$1: the first copy ended"
    # 2. The first window is restored and in front.
    poll 5 state_is normal || fail "$1: first window not restored: $(probe state TFrmMain)"
    poll 5 foreground_is TFrmMain ||
        faults+=("$1: first window not in front ($(probe foreground 2>&1 || true))")
    # 3. The second copy wrote nothing.
    [ "$(snapshot)" = "$before" ] || fail "$1: the second copy changed files or RunOnce:"$'\n'"$(
        diff <(echo "$before") <(snapshot))"
    [ ! -e "$work/record.txt" ] || fail "$1: something was installed"
}

probe minimize TFrmMain || fail "cannot minimise the main window"
state_is minimized || fail "state after minimising: $(probe state TFrmMain)"
second_start "minimised window in front"

# Another program in front: the case for which the second copy borrows the foreground.
probe minimize TFrmMain || fail "cannot minimise the main window"
"$WINE64" notepad &
notepad=$!
probe wait Notepad 30 || fail "no Notepad window"
poll 5 foreground_is Notepad || fail "Notepad not in front"
second_start "Notepad in front"
probe close Notepad || fail "cannot close Notepad"
wait $notepad || true

# 4. During a run the progress window stands in for the main window.
probe click TFrmMain Install || fail "cannot press Install"
probe wait TFrmInstall 30 || fail "no progress window"
poll 10 test -e "$work/record.txt" || fail "the installer did not start"
"$WINE64" notepad &
notepad=$!
probe wait Notepad 30 || fail "no Notepad window"
poll 5 foreground_is Notepad || fail "Notepad not in front"
rc=0
(cd "$m" && timeout 60 "$WINE64" ./Zelvar.exe) || rc=$?
[ $rc -eq 0 ] || fail "during a run: the second copy exited with $rc"
[ "$(probe state TFrmMain)" = hidden ] || fail "during a run: the main window shows"
poll 5 foreground_is TFrmInstall ||
    faults+=("during a run: progress window not in front ($(probe foreground 2>&1 || true))")
probe close Notepad || fail "cannot close Notepad"
wait $notepad || true

# 5. The run ends and the program with it (EndInstall 0 closes it).
end=$((SECONDS + 60))
while kill -0 $first 2>/dev/null; do
    [ $SECONDS -lt $end ] || fail "the first copy did not end after its run"
    sleep 0.2
done
rc=0
wait $first || rc=$?
[ $rc -eq 0 ] || fail "the first copy exited with $rc"
probe gone TFrmMain 5 || fail "a main window is left"
[ "$(wc -l < "$work/record.txt")" -eq 1 ] || fail "the installer ran $(wc -l < "$work/record.txt") times"
[ ${#faults[@]} -eq 0 ] || fail "$(printf '%s\n' "${faults[@]}")"
echo "second start: OK ($((SECONDS - started)) s)"
