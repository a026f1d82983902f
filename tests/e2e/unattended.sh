#!/bin/bash
# The program's own unattended run under Wine: its window counts down and presses Install by
# itself, the main window hides while the progress window shows, the ticked installers run once
# each with their switches between the pre- and post-install scripts, and with EndInstall=0 the
# program ends by itself, leaving a complete log frame and no local state.
# Usage: unattended.sh path/to/Zelvar.exe   (tests/WindowProbe.exe, tests/FakeInstaller.exe beside)
set -euo pipefail
source "$(dirname "$0")/lib/program.sh" "$1"

shots="$BUILD/e2e-shots"
mkdir -p "$shots"
rm -f "$shots/unattended-countdown.png" "$shots/unattended-progress.png"

m="$work/medium"
mkdir -p "$m/AppZLV/Config" "$m/AppZLV/Profile" "$m/Lang" "$m/Software/Rec" "$m/Software/Gamma" \
         "$m/Software/Script"
cp "$EXE" "$m/Zelvar.exe"
for name in Rec/alpha Rec/beta Gamma/gamma; do
    cp "$BUILD/tests/FakeInstaller.exe" "$m/Software/$name.exe"
done
# Everything that runs writes into the one record, so the order shows too.
printf '@echo off\r\n>> "%%ZLV_RECORD%%" echo script [%%*] %%ZLVRDisk%% %%CD%%\r\n' \
    > "$m/Software/Script/record.cmd"
for script in PreInstall PostInstall; do
    printf '@echo off\r\n>> "%%ZLV_RECORD%%" echo %s\r\n> "%%~dp0%s.done" echo done\r\n' \
        "$script" "$script" > "$m/AppZLV/Config/$script.cmd"
done
utf16 "[Form]" "Position=1" "" "[Setting]" "Language=Default" "AutoLanguage=0" "Style=Windows" \
    "MinVerOS=6.0" "SkipReboot=0" "Delay=5" "RestorePoint=0" "Profile=E2E" "TypeInstall=0" \
    "PreInstall=PreInstall.cmd" "PostInstall=PostInstall.cmd" "EndInstall=0" "VerCmparison=0" \
    > "$m/AppZLV/Config/Setting.ini"
utf16 "0=Tools" "1=Extras" > "$m/AppZLV/Config/DefGroup.txt"
section() { # name group folder file extra...
    local name=$1 group=$2 folder=$3 file=$4; shift 4
    printf '%s\n' "[$name]" "$@" "GroupId=$group" "Folder=$folder" "FileName=$file" \
        "Caption=$name" ""
}
{
    section Alpha 0 Rec alpha.exe 'SilentKey=/S' 'Selected=2'
    # Sleeps long enough for the progress window to be seen.
    section Beta 0 Rec beta.exe 'SilentKey=/VERYSILENT /DIR="%ZLVRDisk%\Apps\Beta" --sleep 3000' \
        'Selected=2'
    section Gamma 1 Gamma gamma.exe 'Selected=2'
    section Script 1 Script record.cmd 'SilentKey=/quiet' 'Selected=2'
    section Unticked 1 Rec alpha.exe 'SilentKey=/unticked' 'Selected=1'
} | sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } > "$m/AppZLV/Profile/E2E.pf"

ZLV_RECORD="$(winpath "$work/record.txt")"
export ZLV_RECORD
started=$SECONDS
(cd "$m" && exec "$WINE64" ./Zelvar.exe) &
pid=$!
probe wait TFrmMain 60 || fail "no main window"
shown=$SECONDS

# 1. The countdown: its number falls once a second until the panel goes and Install is pressed.
seen=()
while [ $((SECONDS - shown)) -lt 30 ]; do
    digit="$(countdown_digit)"
    if [ -n "$digit" ]; then
        seen+=("$digit")
        if [ ! -f "$shots/unattended-countdown.png" ] && [ "$digit" -le 3 ]; then
            import -window root "$shots/unattended-countdown.png" || fail "screenshot"
        fi
    elif [ ${#seen[@]} -gt 0 ]; then
        break
    fi
    kill -0 $pid 2>/dev/null || break
    sleep 0.3
done
counted=$((SECONDS - shown))
[ ${#seen[@]} -ge 2 ] || fail "countdown not seen: '${seen[*]}'"
for ((i = 1; i < ${#seen[@]}; ++i)); do
    [ "${seen[i]}" -le "${seen[i - 1]}" ] || fail "the countdown went up: ${seen[*]}"
done
[ "${seen[0]}" -ge 3 ] && [ "${seen[0]}" -gt "${seen[-1]}" ] || fail "countdown seen: ${seen[*]}"
[ $counted -ge 4 ] || fail "Install was pressed after $counted s, before the countdown ended"

# 2. During the run the progress window replaces the main window.
probe wait TFrmInstall 20 || fail "no progress window"
[ "$(probe state TFrmMain)" = hidden ] || fail "the main window shows during the run"
import -window root "$shots/unattended-progress.png" || fail "screenshot"

# 3. EndInstall=0: the program ends by itself.
while kill -0 $pid 2>/dev/null; do
    [ $((SECONDS - started)) -lt 90 ] || fail "the program did not end by itself"
    sleep 0.3
done
rc=0
wait $pid || rc=$?
[ $rc -eq 0 ] || fail "Zelvar.exe exited with $rc"

# 4. What ran, in order: the scripts around the ticked installers with their full command lines.
mwin="$(winpath "$m")"
expected="$(printf '%s\n' "PreInstall" \
    "\"$mwin\\Software\\Rec\\alpha.exe\" /S	$mwin\\Software\\Rec	Z:" \
    "\"$mwin\\Software\\Rec\\beta.exe\" /VERYSILENT /DIR=\"Z:\\Apps\\Beta\" --sleep 3000	$mwin\\Software\\Rec	Z:" \
    "\"$mwin\\Software\\Gamma\\gamma.exe\" 	$mwin\\Software\\Gamma	Z:" \
    "script [/quiet] Z: $mwin\\Software\\Script" "PostInstall")"
record="$(tr -d '\r' < "$work/record.txt" | sed 's/ *$//')"
expected="$(sed 's/ *$//' <<< "$expected")"
[ "$record" = "$expected" ] || fail "record differs:"$'\n'"$(diff <(echo "$expected") <(echo "$record"))"
[ -f "$m/AppZLV/Config/PreInstall.done" ] && [ -f "$m/AppZLV/Config/PostInstall.done" ] \
    || fail "pre/post-install marker files"

# 5. The log: header, the run's frame with Close before (EndInstall) as its last line, no errors.
log="$(iconv -f UTF-16LE -t UTF-8 "$roaming/Zelvarin/Zelvarin.log" | tr -d '\r' | sed '1s/^\xEF\xBB\xBF//')"
grep -q "^ProgramPath: *$(sed 's/\\/\\\\/g' <<< "$mwin")\\\\$" <<< "$log" || fail "log header:"$'\n'"$log"
install_at="$(grep -n ' (Install)$' <<< "$log" | cut -d: -f1)"
close_at="$(grep -n '^[^ ].* Close$' <<< "$log" | cut -d: -f1)"
[ -n "$install_at" ] && [ -n "$close_at" ] && [ "$install_at" -lt "$close_at" ] \
    || fail "no (Install) ... Close frame:"$'\n'"$log"
[ "$(tail -1 <<< "$log" | sed 's/.* //')" = "(EndInstall)" ] || fail "last line:"$'\n'"$log"
! grep -q " Error" <<< "$log" || fail "error lines in the log:"$'\n'"$log"

# 6. A finished run leaves no local state and no restart entry.
[ ! -e "$roaming/Zelvarin/LocalSet" ] || fail "LocalSet not removed"
! "$WINE64" reg query "$RUNONCE" /v Zelvarin >/dev/null 2>&1 || fail "RunOnce entry left"
echo "unattended run: OK ($((SECONDS - started)) s; countdown ${seen[*]}; shots in $shots)"
