#!/bin/bash
# /auto's report, plan and console under Wine with no display, from a read-only medium through
# .cmd files whose output goes to a file as an engine would capture it: /plan tells the order and
# why each other application is left out (not checked, excluded, file missing, installed at this
# version) and runs nothing; a run across a restart with a good, a restart-asking, a failing, a
# verified installer and a portable application writes one JSON report per machine on a share,
# read by a JSON parser; every log line reaches the captured output; a report that can't be
# written is logged and the start goes on; nothing is written on the medium.
# Usage: auto_report.sh path/to/Zelvar.exe   (tests/FakeInstaller.exe beside)
set -euo pipefail
source "$(dirname "$0")/lib/auto.sh" "$1"

uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\ZlvE2EInstalled'
trap '"$WINE64" reg delete "$uninstall" /f >/dev/null 2>&1 || true; rm -rf "$roaming/PortableApps/Tool"; cleanup' EXIT
rm -rf "$roaming/PortableApps/Tool"
"$WINE64" reg add "$uninstall" /v DisplayVersion /d 1.0 /f >/dev/null 2>&1

m="$work/medium"
mkdir -p "$m/AppZLV/Config" "$m/AppZLV/Profile" "$m/Lang" "$m/Software/Tool" "$work/share"
cp "$EXE" "$m/Zelvar.exe"
for name in Good Restart Fail Verified Later Excl Installed; do
    mkdir -p "$m/Software/$name"
    cp "$BUILD/tests/FakeInstaller.exe" "$m/Software/$name/setup.exe"
done
cp "$BUILD/tests/FakeInstaller.exe" "$work/Tool.exe"
(cd "$work" && zip -q Tool.zip Tool.exe && mv Tool.zip "$m/Software/Tool/")
good="$(sha256sum "$BUILD/tests/FakeInstaller.exe" | cut -d' ' -f1)"
utf16 "[Setting]" "Language=Default" "AutoLanguage=0" "Style=Windows" "MinVerOS=6.0" \
    "SkipReboot=0" "Delay=0" "RestorePoint=0" "Profile=E2E" "TypeInstall=0" "PreInstall=" \
    "PostInstall=" "EndInstall=0" "VerCmparison=1" > "$m/AppZLV/Config/Setting.ini"
utf16 "0=Tools" > "$m/AppZLV/Config/DefGroup.txt"
section() { # name extra...
    local name=$1
    shift
    printf '%s\n' "[$name]" "GroupId=0" "Folder=$name" "FileName=setup.exe" "Caption=$name app" "$@" ""
}
profile_file "$(section Good 'SilentKey=--id Good' Selected=2)" \
    "$(section Later 'SilentKey=--id Later' Selected=1)" \
    "$(section Restart 'SilentKey=--id Restart --exit 3010' Selected=2)" \
    "$(section Excl 'SilentKey=--id Excl' Selected=1 ExcludeFile=Good)" \
    "$(section Fail 'SilentKey=--id Fail --exit 1603' Selected=2)" \
    "$(section Missing 'SilentKey=--id Missing' Selected=2)" \
    "$(section Installed 'SilentKey=--id Installed' Selected=2 UnInsallGUID=ZlvE2EInstalled Version=1.0)" \
    "$(section Verified 'SilentKey=--id Verified' "SHA256=$good" Selected=2)" \
    "[Tool]" "GroupId=0" "Folder=Tool" "FileName=Tool.zip" "Caption=Tool app" "TypeProcess=0" \
    "Shortcut=0" "Selected=2" > "$m/AppZLV/Profile/E2E.pf"
chmod -R a-w "$m"
before="$(listing "$m")"

ZLV_RECORD="$(winpath "$work/record.txt")"
export ZLV_RECORD
log_file="$roaming/Zelvarin/Zelvarin.log"
ran() { [ -f "$work/record.txt" ] && tr -d '\r' < "$work/record.txt" | grep -o -- '--id [A-Za-z]*' | cut -d' ' -f2 | tr '\n' ' ' || true; }
report() { ls "$work/share"/*.json 2>/dev/null | head -1; }
# Checks the report with the Python statements given; r is the parsed report, a maps each
# section to its entry.
check_report() { # what statements
    python3 - "$(report)" "$2" <<'PY' || fail "$1: the report does not hold:"$'\n'"$(cat "$(report)")"
import json, sys
r = json.load(open(sys.argv[1], encoding="utf-8"))
a = {x["section"]: x for x in r["applications"]}
exec(sys.argv[2])
PY
}
# Every line of the log that the last start wrote is also in the captured output.
check_console() { # output-file what
    local out
    out="$(tr -d '\r' < "$1")"
    [ -n "$out" ] || fail "$2: nothing reached the captured output"
    while IFS= read -r line; do
        grep -qxF -- "$line" <<< "$out" || fail "$2: '$line' is in the log, not in the output:"$'\n'"$out"
    done < <(utf8 "$log_file" | awk '/ Start: [0-9]+-[0-9]+-[0-9]+T/ {buf=""} {buf = buf $0 "\n"} END {printf "%s", buf}')
}

# 1. The plan: in order, what is left out and why; nothing runs, no state is left.
rc="$(AUTO_OUT="$work/plan.out" start_auto "$m" /auto /PLAN "/report=$(winpath "$work/share")\\")"
[ "$rc" = 0 ] || fail "/plan ended with '$rc':"$'\n'"$(utf8 "$log_file" || true)"
[ -z "$(ran)" ] || fail "/plan ran: $(ran)"
[ ! -e "$roaming/Zelvarin/LocalSet" ] || fail "/plan left local state"
[ -n "$(report)" ] || fail "no report on the share: $(ls "$work/share")"
check_report "/plan" '
assert r["mode"] == "plan" and r["exitCode"] == 0 and r["profile"] == "E2E", r
assert r["computer"] and r["programVersion"] and r["started"] and r["ended"], r
assert [x["section"] for x in r["applications"] if x["outcome"] == "planned"] == \
    ["Good", "Restart", "Fail", "Verified", "Tool"], r
assert a["Later"]["outcome"] == "not needed" and a["Later"]["reason"] == "not checked"
assert a["Excl"]["reason"] == "excluded by Good"
assert a["Missing"]["reason"].startswith("file missing: ") and a["Missing"]["reason"].endswith("setup.exe")
assert a["Installed"]["reason"] == "installed at this version (1.0)"
assert a["Tool"]["file"] == "Tool.zip" and a["Tool"]["caption"] == "Tool app"
assert all(x["exitCode"] is None and x["seconds"] is None for x in r["applications"])'
plan_log="$(utf8 "$log_file")"
for line in 'Plan: 1. Good (setup.exe)' 'Plan: 5. Tool (Tool.zip)' 'Left out: Later: not checked' \
    'Left out: Excl: excluded by Good' 'Left out: Installed: installed at this version (1.0)'; do
    grep -qF -- "$line" <<< "$plan_log" || fail "no '$line' in the log of /plan:"$'\n'"$plan_log"
done
check_console "$work/plan.out" "/plan"

# 2. The run stops for the restart after Restart: the report says so, with each one's exit code.
rc="$(AUTO_OUT="$work/run1.out" start_auto "$m" /auto "/report=$(winpath "$work/share")")"
[ "$rc" = 3010 ] || fail "the first run ended with '$rc':"$'\n'"$(utf8 "$log_file")"
[ "$(ran)" = "Good Restart " ] || fail "the first run ran '$(ran)'"
check_report "the first run" '
assert r["mode"] == "install" and r["exitCode"] == 3010 and r["ended"], r
assert r["restartRequestedBy"] == "Restart", r
assert a["Good"]["outcome"] == "succeeded" and a["Good"]["exitCode"] == 0
assert a["Restart"]["outcome"] == "succeeded" and a["Restart"]["exitCode"] == 3010
assert all(isinstance(a[s]["seconds"], (int, float)) and a[s]["seconds"] >= 0 for s in ("Good", "Restart"))
for s in ("Fail", "Verified", "Tool"):
    assert a[s]["outcome"] == "skipped" and a[s]["reason"] == "left for the start after the restart", a[s]'
grep -qF 'Installation - setup.exe - exit code 3010' "$work/run1.out" || fail "no installer line in the output"
check_console "$work/run1.out" "the first run"

# 3. After the restart the run goes on; the failing installer is reported with its code.
power_off
rc="$(AUTO_OUT="$work/run2.out" start_auto "$m" /auto "/report=$(winpath "$work/share")")"
[ "$rc" = 1 ] || fail "the resumed run ended with '$rc':"$'\n'"$(utf8 "$log_file")"
[ "$(ran)" = "Good Restart Fail Verified " ] || fail "across the restart ran '$(ran)'"
[ -f "$roaming/PortableApps/Tool/Tool.exe" ] || fail "the portable application was not unpacked"
check_report "the resumed run" '
assert r["exitCode"] == 1, r
assert r["restartRequestedBy"] is None, r
# What the start before the restart did stands, with the time of that start.
for s in ("Good", "Restart"):
    assert a[s]["outcome"] == "succeeded" and a[s]["start"] < r["started"], a[s]
assert a["Restart"]["exitCode"] == 3010, a["Restart"]
assert a["Fail"]["start"] == r["started"], a["Fail"]
assert a["Fail"]["outcome"] == "failed" and a["Fail"]["exitCode"] == 1603
assert a["Verified"]["outcome"] == "succeeded" and a["Tool"]["outcome"] == "succeeded"
assert a["Later"]["outcome"] == "not needed"'
[ "$(ls "$work/share")" = "$(basename "$(report)")" ] || fail "more than one report: $(ls "$work/share")"
check_console "$work/run2.out" "the resumed run"

# 4. A report that can't be written is logged; the start goes on.
rm -f "$work/record.txt"
rc="$(start_auto "$m" /auto /plan '/report=Z:\nowhere\at\all.json')"
[ "$rc" = 0 ] || fail "/plan with an unwritable report ended with '$rc'"
utf8 "$log_file" | grep -qF 'Cannot write the report Z:\nowhere\at\all.json' ||
    fail "the unwritable report was not logged:"$'\n'"$(utf8 "$log_file")"

[ "$(listing "$m")" = "$before" ] || fail "the medium changed:"$'\n'"$(diff <(echo "$before") <(listing "$m"))"
echo "PASS auto_report"
