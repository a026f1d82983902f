#!/bin/bash
# /auto as deployment engines drive it, under Wine with no display, from a read-only medium
# through .cmd files: misspelt and doubled switches, a quoted folder before a switch, one file
# for /log and /report, a profile named by a path, broken catalogues (all refused with 4 before
# anything changes, none opening a window); two starts in a row (the second installs nothing)
# and the profile's state in the registry after 0, 1 and 3010; a restart chain that other
# switches can neither join nor drop; a window's leftovers; a reader holding the report for the
# whole run; a start killed during its installer and started again; an installer put in the
# verified file's place by a host rename during its hash.
# Usage: auto_engine.sh path/to/Zelvar.exe   (tests/FakeInstaller.exe, FileHolder.exe beside)
set -euo pipefail
source "$(dirname "$0")/lib/auto.sh" "$1"

m="$work/medium"
mkdir -p "$m/AppZLV/Config" "$m/AppZLV/Profile" "$m/Lang" "$m/Software/Rec" "$m/Software/Big" \
    "$work/outside" "$work/share"
cp "$EXE" "$m/Zelvar.exe"
cp "$BUILD/tests/FakeInstaller.exe" "$m/Software/Rec/setup.exe"
# An installer large enough for its hash to take a moment, and another file to swap in.
cp "$BUILD/tests/FakeInstaller.exe" "$m/Software/Big/big.exe"
truncate -s 768M "$m/Software/Big/big.exe"
big_hash="$(sha256sum "$m/Software/Big/big.exe" | cut -d' ' -f1)"
cp "$BUILD/tests/FakeInstaller.exe" "$work/swapped.exe"
utf16 "[Setting]" "Language=Default" "AutoLanguage=0" "Style=Windows" "MinVerOS=6.0" \
    "Delay=0" "RestorePoint=0" "Profile=E2E" "TypeInstall=0" "PreInstall=" \
    "PostInstall=" "EndInstall=0" "VerCmparison=0" > "$m/AppZLV/Config/Setting.ini"
utf16 "0=Tools" > "$m/AppZLV/Config/DefGroup.txt"
section() { # name extra...
    local name=$1
    shift
    printf '%s\n' "[$name]" "GroupId=0" "Folder=Rec" "FileName=setup.exe" "Caption=$name" "$@" ""
}
profile_file "$(section A 'SilentKey=--id A' Selected=2)" \
    "$(section R 'SilentKey=--id R --exit 3010' Selected=0)" \
    "$(section B 'SilentKey=--id B' Selected=0)" \
    "$(section F 'SilentKey=--id F --exit 1603' Selected=0)" \
    "$(section S 'SilentKey=--id S --sleep 4000' Selected=0)" \
    "$(section Slow 'SilentKey=--id Slow --sleep 12000 --record-end' Selected=0)" \
    "[Big]" "GroupId=0" "Folder=Big" "FileName=big.exe" "Caption=Big" "SilentKey=--id Big" \
    "SHA256=$big_hash" "Selected=0" > "$m/AppZLV/Profile/E2E.pf"
profile_file "$(section X 'SilentKey=--id X' Selected=2)" > "$work/outside/Evil.pf"
: > "$m/AppZLV/Profile/Empty.pf"
head -c 3000 /dev/urandom > "$m/AppZLV/Profile/Random.pf"
chmod -R a-w "$m"
before="$(listing "$m")"

ZLV_RECORD="$(winpath "$work/record.txt")"
export ZLV_RECORD
log_file="$roaming/Zelvarin/Zelvarin.log"
state_key="$ZLV_KEY\\Profiles\\E2E"
ran() { [ -f "$work/record.txt" ] && tr -d '\r' < "$work/record.txt" | grep -v $'^end\t' | grep -o -- '--id [A-Za-z]*' | cut -d' ' -f2 | tr '\n' ' ' || true; }
reg_value() { "$WINE64" reg query "$state_key" /v "$1" 2>/dev/null | tr -d '\r' | awk -v n="$1" '$1 == n {print $3}'; }
expect() { # what expected-rc expected-ran arguments...
    local what=$1 want=$2 want_ran=$3
    shift 3
    rm -f "$work/record.txt"
    local rc
    rc="$(start_auto "$m" "$@")"
    [ "$rc" = "$want" ] || fail "$what: '$*' ended with '$rc', not $want:"$'\n'"$(utf8 "$log_file" | tail -20)"
    [ "$(ran)" = "$want_ran" ] || fail "$what: '$*' ran '$(ran)', not '$want_ran'"
}
logged() { utf8 "$log_file" | grep -qF -- "$1" || fail "no '$1' in the log:"$'\n'"$(utf8 "$log_file" | tail -20)"; }

# 1. Refused before anything changes, none with a window (there is no display to show one).
while IFS='|' read -r arguments offending; do
    expect "a refused start" 4 "" $arguments
    logged "$offending"
    [ ! -e "$roaming/Zelvarin/LocalSet" ] || fail "'$arguments' left local state"
done <<CASES
/atuo|"/atuo": unknown switch
/auto=1|"/auto=1": the switch takes no value
--auto /apps=A|"--auto": unknown switch
/auto /Auto|"/Auto": the switch is given twice
/auto /profile=..\\..\\outside\\Evil|a profile is named by its file name alone
/auto /profile=$(winpath "$work/outside/Evil")|a profile is named by its file name alone
/auto /profile=Empty|holds no application
/auto /profile=Random|holds no application
/auto /log=$(winpath "$work/share/same.txt") /report=$(winpath "$work/share/same.txt")|/log and /report name the same file
CASES
[ -z "$(ls "$work/share")" ] || fail "a refused start wrote on the share: $(ls "$work/share")"
# A refusal by a bad switch still writes its report.
expect "a refusal's report" 4 "" /auto /profil=E2E "/report=$(winpath "$work/share/refused.json")"
python3 -c 'import json,sys; r=json.load(open(sys.argv[1])); assert r["exitCode"] == 4 and "unknown switch" in r["refused"], r' \
    "$work/share/refused.json" || fail "the refusal's report: $(cat "$work/share/refused.json")"
# A quoted folder with its last backslash stays one argument: /plan is a switch of its own.
expect "a quoted folder" 0 "" /auto "\"/report=$(winpath "$work/share/plan dir")\\\"" /plan
[ -f "$work/share/plan dir/"*.json ] || fail "no report in the quoted folder: $(ls -R "$work/share")"

# 2. Two starts in a row: the second installs nothing. The registry tells the state.
expect "the first start" 0 "A " /auto
[ "$(reg_value State)" = installed ] && [ "$(reg_value ExitCode)" = 0x0 ] ||
    fail "after 0: State '$(reg_value State)', ExitCode '$(reg_value ExitCode)'"
expect "the second start" 0 "" /auto
logged "nothing to install"
expect "/again" 0 "A " /auto /again
expect "a failing application" 1 "F " /auto /apps=F
[ "$(reg_value State)" = failed ] && [ "$(reg_value Failed)" = F ] && [ "$(reg_value ExitCode)" = 0x1 ] ||
    fail "after 1: State '$(reg_value State)', Failed '$(reg_value Failed)'"

# 3. A restart chain: other switches neither join nor drop it; the same ones go on with it.
expect "the chain's first start" 3010 "R " /auto /apps=R,B
[ "$(reg_value State)" = restart ] || fail "after 3010: State '$(reg_value State)'"
chain="$(utf8 "$roaming/Zelvarin/LocalSet/Setting.ini")"
expect "other /apps" 4 "" /auto /apps=B
logged "an unfinished run of profile E2E with /apps=R,B waits; start it with the same switches or /reset"
expect "an unknown profile" 4 "" /auto /profile=Nope
[ "$(utf8 "$roaming/Zelvarin/LocalSet/Setting.ini")" = "$chain" ] || fail "a refused start changed the run"
expect "the same switches" 0 "B " /auto /apps=b,r
[ "$(reg_value State)" = installed ] || fail "after the chain: State '$(reg_value State)'"

# 4. What a window left is no /auto run.
mkdir -p "$roaming/Zelvarin/LocalSet"
utf16 "[Setting]" "Profile=Other" "Delay=1" > "$roaming/Zelvarin/LocalSet/Setting.ini"
printf '1,2,2' > "$roaming/Zelvarin/LocalSet/Default.txt"
expect "a window's leftovers" 0 "S " /auto /apps=S
logged "What a window of the program left unfinished is dropped"

# 5. A reader holds the report open without delete sharing for the whole run.
held="$work/share/held.json"
"$WINE64" "$BUILD/tests/FileHolder.exe" "$(winpath "$held")" 25 >/dev/null 2>&1 &
holder=$!
expect "a held report" 0 "S " /auto /again /apps=S "/report=$(winpath "$held")"
python3 -c 'import json,sys; r=json.load(open(sys.argv[1])); assert r["exitCode"] == 0 and r["applications"][4]["outcome"] == "succeeded", r' \
    "$held" || fail "the held report: $(cat "$held")"
logged "could not be replaced"
kill "$holder" 2>/dev/null || true
wait "$holder" 2>/dev/null || true

# 6. A start killed during its installer: the next one waits for it, then runs it again alone.
rm -f "$work/record.txt"
(start_auto "$m" /auto /apps=Slow > /dev/null 2>&1) &
starter=$!
end=$((SECONDS + 60))
until [ "$(ran)" = "Slow " ]; do
    [ $SECONDS -lt $end ] || fail "Slow did not start"
    sleep 0.2
done
# Only the program: Wine shows it by its Windows path (the test's own command line holds a
# Linux one).
pkill -9 -f '^[A-Z]:\\.*\\Zelvar\.exe' || fail "no program to kill: $(ps -eo args | grep -i zelvar)"
wait "$starter" 2>/dev/null || true
rc="$(start_auto "$m" /auto /apps=Slow)"
[ "$rc" = 0 ] || fail "the start after the killed one ended with '$rc':"$'\n'"$(utf8 "$log_file" | tail)"
logged "that an earlier start left"
python3 - "$work/record.txt" <<'PY' || fail "Slow ran beside itself:"$'\n'"$(tr -d '\r' < "$work/record.txt")"
import sys
lines = [l.split("\t")[0] for l in open(sys.argv[1], encoding="utf-8", errors="replace")]
kinds = ["end" if l == "end" else "start" for l in lines]
assert kinds == ["start", "end", "start", "end"], lines
PY

# 7. The verified file is swapped by a host rename while it is hashed: the other file never runs.
rm -f "$work/record.txt"
(start_auto "$m" /auto /apps=Big > "$work/big.rc") &
starter=$!
end=$((SECONDS + 60))
# Held for its hash: open in two looks a moment apart (a look at its size opens it only briefly).
# (ls fails on the processes that end while it lists: only grep's answer counts.)
big_open() { { ls -l /proc/[0-9]*/fd 2>/dev/null || true; } | grep -q "Software/Big/big.exe"; }
until big_open && sleep 0.2 && big_open; do
    [ $SECONDS -lt $end ] || fail "the big installer was never held:"$'\n'"$(utf8 "$log_file" | tail)"
    sleep 0.05
done
mv -f "$work/swapped.exe" "$m/Software/Big/big.exe"
wait "$starter"
[ "$(cat "$work/big.rc")" = 1 ] || fail "the swapped installer ended with '$(cat "$work/big.rc")':"$'\n'"$(utf8 "$log_file" | tail)"
[ -z "$(ran)" ] || fail "the swapped file ran: $(ran)"
logged "refused, the file that started is not the file that was checked"

[ "$(listing "$m" | grep -v 'Software/Big')" = "$(grep -v 'Software/Big' <<< "$before")" ] ||
    fail "the medium changed:"$'\n'"$(diff <(echo "$before") <(listing "$m"))"
echo "PASS auto_engine"
