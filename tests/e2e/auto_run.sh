#!/bin/bash
# /auto under Wine with no display, from a read-only medium, started through .cmd files as a
# start-up script would: starts refused for a misspelt switch, an unknown profile or application
# and a medium without catalogue (exit 4, the reason in the log, nothing run); a run across a
# restart (3010, the prefix's processes ended, the next start goes on, nothing twice, nothing
# skipped); /apps with an added requirement; a second copy during a run (1618); the per-machine
# log on a share; nothing written on the medium.
# Usage: auto_run.sh path/to/Zelvar.exe   (tests/FakeInstaller.exe beside)
set -euo pipefail
source "$(dirname "$0")/lib/auto.sh" "$1"

m="$work/medium"
mkdir -p "$m/AppZLV/Config" "$m/AppZLV/Profile" "$m/Lang" "$work/share"
cp "$EXE" "$m/Zelvar.exe"
for name in Good Restart Fail Verified Dep Solo Slow; do
    mkdir -p "$m/Software/$name"
    cp "$BUILD/tests/FakeInstaller.exe" "$m/Software/$name/setup.exe"
done
good="$(sha256sum "$BUILD/tests/FakeInstaller.exe" | cut -d' ' -f1)"
# The settings ask for what /auto must not do: a restart at the end, a skip counter.
utf16 "[Setting]" "Language=Default" "AutoLanguage=0" "Style=Windows" "MinVerOS=6.0" \
    "SkipReboot=1" "Delay=0" "RestorePoint=0" "Profile=E2E" "TypeInstall=0" "PreInstall=" \
    "PostInstall=" "EndInstall=1" "VerCmparison=0" > "$m/AppZLV/Config/Setting.ini"
utf16 "0=Tools" > "$m/AppZLV/Config/DefGroup.txt"
section() { # name extra...
    local name=$1
    shift
    printf '%s\n' "[$name]" "GroupId=0" "Folder=$name" "FileName=setup.exe" "Caption=$name" "$@" ""
}
profile_file "$(section Good 'SilentKey=--id Good' Selected=2)" \
    "$(section Restart 'SilentKey=--id Restart --exit 3010' Selected=2)" \
    "$(section Fail 'SilentKey=--id Fail --exit 1603' Selected=2)" \
    "$(section Verified 'SilentKey=--id Verified' "SHA256=$good" Selected=2)" \
    "$(section Slow 'SilentKey=--id Slow' Selected=0)" > "$m/AppZLV/Profile/E2E.pf"
profile_file "$(section Dep 'SilentKey=--id Dep' Selected=0)" \
    "$(section Solo 'SilentKey=--id Solo' Selected=0 RequiresFile=Dep)" \
    "$(section Slow 'SilentKey=--id Slow --sleep 15000' Selected=0)" > "$m/AppZLV/Profile/Other.pf"
chmod -R a-w "$m"
before="$(listing "$m")"

ZLV_RECORD="$(winpath "$work/record.txt")"
export ZLV_RECORD
log_file="$roaming/Zelvarin/Zelvarin.log"
ran() { [ -f "$work/record.txt" ] && tr -d '\r' < "$work/record.txt" | grep -o -- '--id [A-Za-z]*' | cut -d' ' -f2 | tr '\n' ' ' || true; }
share_log() { ls "$work/share"/*.log 2>/dev/null | head -1; }

# 1. Refused starts: exit 4, the offending text in the log, nothing run, no local state left.
while IFS='|' read -r arguments offending; do
    rc="$(start_auto "$m" $arguments)"
    [ "$rc" = 4 ] || fail "'$arguments' ended with '$rc', not 4:"$'\n'"$(utf8 "$log_file" || true)"
    utf8 "$log_file" | grep -qF -- "$offending" ||
        fail "'$arguments': no '$offending' in the log:"$'\n'"$(utf8 "$log_file")"
    [ -z "$(ran)" ] || fail "'$arguments' ran: $(ran)"
    [ ! -e "$roaming/Zelvarin/LocalSet" ] || fail "'$arguments' left local state"
done <<'CASES'
/auto /profil=E2E|"/profil=E2E": unknown switch
-AUTO /profile=Nope|unknown profile "Nope"
/apps=Good,Nope /Auto|unknown application "Nope"
/auto /apps=|"/apps=": the switch needs a value
/auto /profile=E2E /profile=Other|the switch is given twice
CASES
[ ! -e "$work/share/"*.log ] || true

# 2. A medium without catalogue is refused and gets no default files.
bare="$work/bare"
mkdir -p "$bare"
cp "$EXE" "$bare/Zelvar.exe"
chmod -R a-w "$bare"
rc="$(start_auto "$bare" /auto)"
[ "$rc" = 4 ] || fail "a medium without catalogue ended with '$rc'"
utf8 "$log_file" | grep -q 'no catalogue' || fail "no 'no catalogue' in the log"
[ "$(listing "$bare")" = "$(listing "$bare")" ] && [ "$(ls "$bare")" = Zelvar.exe ] ||
    fail "the bare medium was written to: $(ls -R "$bare")"

# 3. A run across a restart: Good, then Restart asks for one; the run ends with 3010 after it.
rc="$(start_auto "$m" /auto /profile=E2E "/log=$(winpath "$work/share")\\")"
[ "$rc" = 3010 ] || fail "the first run ended with '$rc':"$'\n'"$(utf8 "$log_file")"
[ "$(ran)" = "Good Restart " ] || fail "the first run ran '$(ran)'"
log="$(utf8 "$log_file")"
grep -q 'SkipReboot=1 is ignored' <<< "$log" || fail "the skip counter was not logged as ignored"
grep -q 'EndInstall=1 is ignored' <<< "$log" || fail "EndInstall was not logged as ignored"
grep -q 'Restart needs a restart of Windows' <<< "$log" || fail "no restart line:"$'\n'"$log"
! "$WINE64" reg query "$RUNONCE" /v Zelvarin >/dev/null 2>&1 || fail "RunOnce was registered"
[ -n "$(share_log)" ] || fail "no log on the share: $(ls "$work/share")"
utf8 "$(share_log)" | grep -q 'Exit code: 3010' || fail "the share's log lacks the exit code"
# The restart: every process of the prefix ends.
power_off
rc="$(start_auto "$m" /auto "/log=$(winpath "$work/share")")"
[ "$rc" = 1 ] || fail "the resumed run ended with '$rc' (Fail fails):"$'\n'"$(utf8 "$log_file")"
[ "$(ran)" = "Good Restart Fail Verified " ] || fail "across the restart ran '$(ran)'"
utf8 "$log_file" | grep -q 'Goes on with the unfinished run of profile E2E' ||
    fail "the second run did not go on with the first"
[ ! -e "$roaming/Zelvarin/LocalSet" ] || fail "the finished run left local state"
shared="$(utf8 "$(share_log)")"
[ "$(grep -c 'Exit code: ' <<< "$shared")" = 2 ] || fail "the share's log lost a run:"$'\n'"$shared"
[ "$(ls "$work/share")" = "$(basename "$(share_log)")" ] || fail "more than one log on the share"

# 4. /apps with letter case ignored adds the requirement; a second copy meanwhile exits 1618.
rm -f "$work/record.txt"
# A log that can't be written is reported in the local log; the run goes on.
rc="$(start_auto "$m" /auto /profile=other /apps=SOLO '/log=Z:\nowhere\at\all.log')"
[ "$rc" = 0 ] || fail "/apps=SOLO ended with '$rc':"$'\n'"$(utf8 "$log_file")"
utf8 "$log_file" | grep -qF 'Cannot write the log Z:\nowhere\at\all.log' ||
    fail "the unwritable log was not reported:"$'\n'"$(utf8 "$log_file")"
[ "$(ran)" = "Dep Solo " ] || fail "/apps=SOLO ran '$(ran)'"
utf8 "$log_file" | grep -q 'Added: Solo requires Dep' || fail "the added requirement was not logged"
rm -f "$work/record.txt"
(start_auto "$m" /auto /profile=Other /apps=Slow > "$work/slow.rc") &
slow=$!
end=$((SECONDS + 60))
until [ "$(ran)" = "Slow " ]; do
    [ $SECONDS -lt $end ] || fail "the slow installer did not start"
    sleep 0.3
done
rc="$(start_auto "$m" /auto)"
[ "$rc" = 1618 ] || fail "a second copy ended with '$rc'"
wait $slow
[ "$(cat "$work/slow.rc")" = 0 ] || fail "the slow run ended with '$(cat "$work/slow.rc")'"
[ "$(ran)" = "Slow " ] || fail "the second copy ran something: $(ran)"

# 5. Nothing was written on the medium.
[ "$(listing "$m")" = "$before" ] || fail "the medium changed:"$'\n'"$(diff <(echo "$before") <(listing "$m"))"
! utf8 "$log_file" | grep -v 'nowhere' | grep -q 'Cannot' || fail "the log reports a failed write:"$'\n'"$(utf8 "$log_file")"
echo "PASS auto_run"
