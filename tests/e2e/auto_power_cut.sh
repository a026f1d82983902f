#!/bin/bash
# Power cuts during /auto runs under Wine with no display: every process of the prefix is ended
# at random moments of a run, a few times over, and then /auto is started again (the restart that
# an application asks for being one more cut) until it ends with 0. Each installer records its
# start and, as its last act, its end. Afterwards every application completed, and none completed
# twice, but for the one gap no program can close: a cut after an installer's end and before the
# program saved that it ended, the next installer not yet started. An installer cut before its
# end did not complete and runs again.
# Usage: auto_power_cut.sh path/to/Zelvar.exe   (tests/FakeInstaller.exe beside)
set -euo pipefail
source "$(dirname "$0")/lib/auto.sh" "$1"

m="$work/medium"
mkdir -p "$m/AppZLV/Config" "$m/AppZLV/Profile" "$m/Lang" "$m/Software/Rec"
cp "$EXE" "$m/Zelvar.exe"
cp "$BUILD/tests/FakeInstaller.exe" "$m/Software/Rec/setup.exe"
utf16 "[Setting]" "Language=Default" "AutoLanguage=0" "Style=Windows" "MinVerOS=6.0" \
    "SkipReboot=0" "Delay=0" "RestorePoint=0" "Profile=Cut" "TypeInstall=0" "PreInstall=" \
    "PostInstall=" "EndInstall=0" "VerCmparison=0" > "$m/AppZLV/Config/Setting.ini"
utf16 "0=Tools" > "$m/AppZLV/Config/DefGroup.txt"
apps=(A B C D E)
lines=()
for name in "${apps[@]}"; do
    extra=""
    [ "$name" = C ] && extra=" --exit 3010"
    lines+=("[$name]" "GroupId=0" "Folder=Rec" "FileName=setup.exe" "Caption=$name" \
        "SilentKey=--id $name --sleep 700 --record-end$extra" "Selected=2" "")
done
profile_file "${lines[@]}" > "$m/AppZLV/Profile/Cut.pf"
chmod -R a-w "$m"

record="$work/record.txt"
ZLV_RECORD="$(winpath "$record")"
export ZLV_RECORD
log_file="$roaming/Zelvarin/Zelvarin.log"
record_count() { [ -f "$record" ] && wc -l < "$record" || echo 0; }

# A run that completed before a cut came is over, and the next start is a new run that installs
# everything again. A completed run deletes its local state before it logs its exit code, so the
# state that is gone (wholly or in part) tells it, also for a cut between the two.
run_over() {
    [ ! -f "$roaming/Zelvarin/LocalSet/Setting.ini" ] ||
        [ ! -f "$roaming/Zelvarin/LocalSet/Selected.txt" ]
}

# Rounds 4 and 5 cut in the last second of a run: after the last installer's end, among the
# writes of the log, the report, the registry and the state that close a run.
last_ended() { [ -f "$record" ] && tr -d '\r' < "$record" | grep -q $'^end\t.*--id E '; }
more_records() { [ "$(record_count)" -gt "$count" ]; }
# Waits until the condition holds or the start in the background ($starter) has ended, for at
# most 60 s. Usage: until_cut_point "what failed" condition...
until_cut_point() {
    local what=$1
    shift
    local end=$((SECONDS + 60))
    until "$@" || ! kill -0 "$starter" 2>/dev/null; do
        [ $SECONDS -lt $end ] || fail "round $round: $what"
        sleep 0.05
    done
}
for round in 1 2 3 4 5; do
    rm -f "$record"
    rm -rf "$roaming/Zelvarin"
    "$WINE64" reg delete "$ZLV_KEY" /f >/dev/null 2>&1 || true
    completed=0
    if [ "$round" -gt 3 ]; then
        rc="$(start_auto "$m" /auto)"
        [ "$rc" = 3010 ] || fail "round $round: the start up to C ended with '$rc'"
        power_off
        echo restart >> "$record"
        # The start after C's restart: D and E, then the end.
        (start_auto "$m" /auto > /dev/null 2>&1) &
        starter=$!
        until_cut_point "E did not end" last_ended
        sleep "0.$((RANDOM % 10))"
        power_off
        wait "$starter" 2>/dev/null || true
        echo cut >> "$record"
    fi
    for cut in 1 2 3; do
        [ "$round" -le 3 ] || break
        (start_auto "$m" /auto > /dev/null 2>&1) &
        starter=$!
        # The program's own start takes seconds under Wine: the cut comes 0 to 2 s after the
        # run's next installer started, in it, between two or in the next ones.
        count="$(record_count)"
        until_cut_point "no installer started" more_records
        sleep "$((RANDOM % 2)).$((RANDOM % 10))"
        power_off
        wait "$starter" 2>/dev/null || true
        if run_over; then
            completed=1
            break
        fi
        echo cut >> "$record"
    done
    rc=0
    for start in 1 2 3 4 5 6; do
        [ "$completed" = 0 ] || break
        rc="$(start_auto "$m" /auto)"
        [ "$rc" = 0 ] && break
        [ "$rc" = 3010 ] || fail "round $round: a start ended with '$rc':"$'\n'"$(utf8 "$log_file")"
        power_off
        echo restart >> "$record"
    done
    [ "$rc" = 0 ] || fail "round $round: no start ended with 0:"$'\n'"$(utf8 "$log_file")"
    python3 - "$record" "${apps[@]}" <<'PY' || fail "round $round:"$'\n'"$(tr -d '\r' < "$record")"
import re, sys
lines = [l.rstrip("\r\n") for l in open(sys.argv[1], encoding="utf-8", errors="replace")]
def app(line):
    m = re.search(r"--id (\w+)", line)
    return m.group(1) if m else None
for name in sys.argv[2:]:
    ends = [i for i, l in enumerate(lines) if l.startswith("end\t") and app(l) == name]
    assert ends, f"{name} never completed"
    for i in ends[:-1]:
        # A second completion is only allowed when the cut came straight after the first one.
        assert i + 1 < len(lines) and lines[i + 1] == "cut", f"{name} completed twice"
PY
done
echo "PASS auto_power_cut"
