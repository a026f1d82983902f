#!/bin/bash
# Leftover local state that can't be written, under Wine: an unattended start over a LocalSet
# folder made read-only with its files, over a read-only Setting.ini alone and over a read-only
# Selected.txt alone. Each time the countdown starts the run, every ticked installer runs once,
# the failure stands in the log, no box waits for a click and the program ends by itself.
# Usage: readonly_state.sh path/to/Zelvar.exe (tests/WindowProbe.exe, tests/FakeInstaller.exe beside)
set -euo pipefail
source "$(dirname "$0")/lib/program.sh" "$1"

m="$work/medium"
mkdir -p "$m/AppZLV/Config" "$m/AppZLV/Profile" "$m/Lang" "$m/Software/Rec"
cp "$EXE" "$m/Zelvar.exe"
for name in a b; do cp "$BUILD/tests/FakeInstaller.exe" "$m/Software/Rec/$name.exe"; done
settings() { # Delay
    utf16 "[Form]" "Position=1" "" "[Setting]" "Language=Default" "AutoLanguage=0" \
        "Style=Windows" "MinVerOS=6.0" "SkipReboot=0" "Delay=$1" "RestorePoint=0" "Profile=E2E" \
        "TypeInstall=0" "PreInstall=" "PostInstall=" "EndInstall=0" "VerCmparison=0"
}
settings 0 > "$m/AppZLV/Config/Setting.ini"
utf16 "0=Tools" > "$m/AppZLV/Config/DefGroup.txt"
utf16 "[A]" "Caption=A" "GroupId=0" "Folder=Rec" "FileName=a.exe" "SilentKey=/A" "Selected=2" "" \
    "[B]" "Caption=B" "GroupId=0" "Folder=Rec" "FileName=b.exe" "SilentKey=/B" "Selected=2" \
    > "$m/AppZLV/Profile/E2E.pf"
export ZLV_RECORD="Z:${work//\//\\}\\record.txt"
local_set="$roaming/Zelvarin/LocalSet"
started=$SECONDS

for readonly in folder Setting.ini Selected.txt; do
    # The state an interrupted run leaves: Delay=1 and both applications still to do.
    [ -d "$local_set" ] && chmod -R u+w "$local_set"
    rm -rf "$roaming/Zelvarin" "$work/record.txt"
    mkdir -p "$local_set"
    settings 1 > "$local_set/Setting.ini"
    printf '3,2,2' > "$local_set/Selected.txt"
    printf '3,2,2' > "$local_set/Default.txt"
    case $readonly in
        folder) chmod a-w "$local_set"/* "$local_set" ;;
        *) chmod a-w "$local_set/$readonly" ;;
    esac

    (cd "$m" && exec "$WINE64" ./Zelvar.exe) &
    pid=$!
    begun=$SECONDS
    box=""
    while kill -0 $pid 2>/dev/null; do
        probe wait '#32770' 0 >/dev/null 2>&1 && box=yes
        [ -z "$box" ] || break
        [ $((SECONDS - begun)) -lt 60 ] || break
        sleep 0.5
    done
    if kill -0 $pid 2>/dev/null; then
        "$WINESERVER" -k 2>/dev/null || true
        wait $pid 2>/dev/null || true
        [ -z "$box" ] || fail "$readonly read-only: a message box waits for a click"
        fail "$readonly read-only: the program did not end by itself:"$'\n'"$(utf8 "$roaming/Zelvarin/Zelvarin.log" 2>/dev/null)"
    fi
    wait $pid || fail "$readonly read-only: exit code $?"
    ran="$(tr -d '\r' < "$work/record.txt" 2>/dev/null | cut -f1 | sed 's/.*\\//')"
    [ "$ran" = "$(printf '%s\n' 'a.exe" /A' 'b.exe" /B')" ] || fail "$readonly read-only: ran"$'\n'"$ran"
    log="$(utf8 "$roaming/Zelvarin/Zelvarin.log")"
    grep -q '^[^ ].* Error: .*LocalSet' <<< "$log" || fail "$readonly read-only: no error line:"$'\n'"$log"
    [ "$(tail -1 <<< "$log" | sed 's/.* //')" = "(EndInstall)" ] || fail "$readonly: last line:"$'\n'"$log"
    echo "$readonly read-only: ended by itself after $((SECONDS - begun)) s, logging:"
    grep ' Error: ' <<< "$log" | sed 's/^/    /'
done
chmod -R u+w "$local_set" 2>/dev/null || true
echo "read-only leftover state: OK ($((SECONDS - started)) s)"
