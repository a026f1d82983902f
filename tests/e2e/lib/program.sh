# Sourced by the end-to-end scripts that start Zelvar.exe with its windows: the Wine prefix, a
# scratch folder, the cleanup that leaves the prefix as it was, and small helpers.
# Usage: source lib/program.sh path/to/Zelvar.exe   (tests/WindowProbe.exe beside it)
[ -n "${DISPLAY:-}" ] || { echo "FAIL: no X display: run under xvfb-run" >&2; exit 1; }
source "$(dirname "${BASH_SOURCE[0]}")/prefix.sh" "$1"

probe() { "$WINE64" "$BUILD/tests/WindowProbe.exe" "$@"; }
# The countdown's number while its panel shows; nothing otherwise.
countdown_digit() {
    probe children TFrmMain 2>/dev/null |
        awk -F'\t' '$1 == 1 && tolower($3) == "static" && $4 ~ /^[0-9]$/ {print $4; exit}'
}
# Polls a command until it succeeds, for at most `seconds`: the machine may be loaded.
# Usage: until_ok seconds "what failed" command...
until_ok() {
    local seconds=$1 what=$2
    shift 2
    local end=$((SECONDS + seconds))
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -lt $end ] || fail "$what"
        sleep 0.5
    done
}
# Waits for the program started as `pid` to end by itself within `seconds`.
ends_within() {
    local pid=$1 seconds=$2 what=$3
    local end=$((SECONDS + seconds))
    while kill -0 "$pid" 2>/dev/null; do
        [ $SECONDS -lt $end ] || fail "$what"
        sleep 0.2
    done
}
# Types the path into the shown file dialog's file-name box and presses its button.
answer_file_dialog() {
    local path=$1 button=$2
    probe wait '#32770' 60 || fail "no file dialog"
    until_ok 30 "cannot type into the file dialog:"$'\n'"$(probe children '#32770')" \
        probe settext '#32770' Edit "$path"
    until_ok 30 "cannot press $button in the file dialog:"$'\n'"$(probe children '#32770')" \
        probe click '#32770' "$button"
    probe gone '#32770' 60 || fail "the file dialog stays open:"$'\n'"$(probe children '#32770')"
}
# The editor's menu items by id: its menu bar numbers them from 1000 in the order they are
# made (Module 1000 with New, Save, Save As and Delete; Builder 1005 with New, Save, Save As and
# Delete; Profile 1010; Tools 1011 with "Create a ZIP File" first). Wine keeps a program's menu
# inside its process, so another program cannot find an item by its text there.
MODULE_NEW=1001 MODULE_SAVE_AS=1003 MODULE_DELETE=1004 BUILDER_SAVE=1007 TOOLS_CREATE_ZIP=1012
# The settings of the medium "$m": the profile E2E, the given countdown, nothing else switched on.
write_settings() { # delay
    utf16 "[Setting]" "Language=Default" "AutoLanguage=0" "Style=Windows" "MinVerOS=6.0" \
        "SkipReboot=0" "Delay=$1" "RestorePoint=0" "Profile=E2E" "TypeInstall=0" "PreInstall=" \
        "PostInstall=" "EndInstall=0" "VerCmparison=0" > "$m/AppZLV/Config/Setting.ini"
}
# The unattended run of the medium "$m" once the editor is closed: fresh local state, a countdown
# of 2 s, the program left to end by itself (its exit code in $run_code). Sets $ran to the
# installers the recording fake installer saw, "name switches," each.
unattended_run() {
    "$WINESERVER" -w 2>/dev/null || true
    rm -rf "$roaming/Zelvarin"
    write_settings 2
    ZLV_RECORD="$(winpath "$work/record.txt")"
    export ZLV_RECORD
    (cd "$m" && exec "$WINE64" ./Zelvar.exe) &
    pid=$!
    ends_within $pid 120 "the unattended run did not end by itself"
    run_code=0
    wait $pid || run_code=$?
    ran=""
    [ -f "$work/record.txt" ] && ran="$(tr -d '\r' < "$work/record.txt" |
        sed -n 's/^"[^"]*\\\([a-z]*\)\.exe" \([^\t]*\)\t.*/\1 \2/p' | tr '\n' ',')"
    return 0
}
# Starts the program on the medium "$m" in edit mode ($pid) and opens its editor.
open_editor() {
    (cd "$m" && exec "$WINE64" ./Zelvar.exe /edit) &
    pid=$!
    probe wait TFrmMain 90 || fail "no main window in edit mode"
    until_ok 30 "cannot press Editor" probe click TFrmMain Editor
    probe wait TFrmEditor 60 || fail "no editor window"
}
