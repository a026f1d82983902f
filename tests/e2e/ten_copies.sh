#!/bin/bash
# Ten copies started at once on a fresh medium, under Wine: one keeps running with its main
# window, the nine others end by themselves with exit code 0, and no copy shows a message box
# (a copy that finds another one running writes nothing, so none trips over another's files).
# Usage: ten_copies.sh path/to/Zelvar.exe   (tests/WindowProbe.exe beside it)
set -euo pipefail
source "$(dirname "$0")/lib/program.sh" "$1"

started=$SECONDS
for try in 1 2; do
    m="$work/medium$try"
    mkdir -p "$m/Software"
    cp "$EXE" "$m/Zelvar.exe"
    rm -rf "$roaming/Zelvarin"
    pids=()
    for i in $(seq 10); do
        (cd "$m" && exec "$WINE64" ./Zelvar.exe) &
        pids+=($!)
    done
    probe wait TFrmMain 90 || fail "try $try: no main window"
    # The others end; the one with the window stays.
    end=$((SECONDS + 60))
    while :; do
        alive=0
        for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null && alive=$((alive + 1)); done
        [ $alive -gt 1 ] || break
        [ $SECONDS -lt $end ] || break
        sleep 0.5
    done
    sleep 2
    box=""
    probe wait '#32770' 0 >/dev/null 2>&1 && box=yes
    alive=0 codes=""
    for pid in "${pids[@]}"; do
        if kill -0 "$pid" 2>/dev/null; then
            alive=$((alive + 1))
        else
            rc=0
            wait "$pid" || rc=$?
            codes+=" $rc"
        fi
    done
    [ -z "$box" ] || fail "try $try: a message box is shown"
    [ $alive -eq 1 ] || fail "try $try: $alive copies still run"
    [ "$(echo $codes | tr ' ' '\n' | sort -u)" = 0 ] || fail "try $try: exit codes$codes"
    [ -f "$m/AppZLV/Config/Config.ini" ] && [ -f "$m/AppZLV/Config/Setting.ini" ] \
        || fail "try $try: default files missing"
    [ "$(head -c2 "$m/AppZLV/Config/Config.ini" | od -An -tx1 | tr -d ' ')" = fffe ] \
        || fail "try $try: Config.ini damaged"
    "$WINESERVER" -k 2>/dev/null || true
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    echo "try $try: one window, nine copies ended, no box"
done
echo "ten copies at once: OK ($((SECONDS - started)) s)"
