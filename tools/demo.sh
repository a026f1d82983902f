#!/bin/bash
# The program's main job on the demo medium (tools/make-medium.sh): Zelvar.exe starts under Wine
# on a virtual screen, counts down, installs the Demo profile with nobody at the keyboard and
# closes. Takes a screenshot of the main window during the countdown and one of the progress
# window while the NSIS installer runs, then shows the event log and what got installed.
#   ZLV_BUILD             the win64 build tree (default build/win64)
#   ZLV_DEMO_TIMEOUT      seconds the whole run may take (default 300)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
export ZLV_BUILD="${ZLV_BUILD:-$ROOT/build/win64}"
if [ ! -f "$ZLV_BUILD/Zelvar.exe" ]; then
    echo "demo: $ZLV_BUILD/Zelvar.exe is missing: run make win64" >&2
    exit 1
fi
OUT="$ROOT/build/demo"
export ZLV_WINE_HOME="${ZLV_WINE_HOME:-$OUT/home}"
export WINEPREFIX="${WINEPREFIX:-$OUT/prefix}"
source "$ROOT/tools/wine-env.sh"
WINESERVER="${WINESERVER:-/usr/lib/wine/wineserver64}"
[ -x "$WINESERVER" ] || WINESERVER="$(command -v wineserver)"
TIMEOUT="${ZLV_DEMO_TIMEOUT:-300}"
MAIN_SHOT="$OUT/main-window.png"
PROGRESS_SHOT="$OUT/progress-window.png"
UNINSTALL='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
NSIS_KEY="$UNINSTALL\\ZelvarinDemoEditor"
MSI_CODE="$(sed -n 's/.*<Product Id="\({[0-9A-F-]*}\)".*/\1/p' "$ROOT/tools/demo/DemoViewer.wxs")"
MSI_KEY="$UNINSTALL\\$MSI_CODE"
TWEAK_KEY='HKCU\Software\ZelvarinDemo'

fail() { echo "demo: $*" >&2; exit 1; }
for tool in Xvfb xwininfo import iconv; do
    command -v "$tool" >/dev/null || fail "$tool is missing: run tools/install-deps.sh"
done

xvfb_pid=""
zelvar_pid=""
medium=""
keep_medium=1
cleanup() {
    if [ -n "$zelvar_pid" ] && kill -0 "$zelvar_pid" 2>/dev/null; then
        "$WINESERVER" -k 2>/dev/null || true
    fi
    timeout 60 "$WINESERVER" -w 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    if [ -n "$medium" ]; then
        if [ "$keep_medium" = 1 ]; then
            echo "The demo medium is kept for a look: $medium"
        else
            rm -rf "$medium"
        fi
    fi
}
trap cleanup EXIT

echo "Preparing the Wine prefix $WINEPREFIX (first time: about half a minute)..."
zlv_wine_boot
"$WINESERVER" -w 2>/dev/null || true
# Wine keeps regedit.exe only in the Windows folder; the registry file's command line names the
# system folder, as on Windows.
sys32="$WINEPREFIX/drive_c/windows/system32"
[ -f "$sys32/regedit.exe" ] || cp "$WINEPREFIX/drive_c/windows/regedit.exe" "$sys32/regedit.exe"
roaming="$(find "$WINEPREFIX/drive_c/users" -maxdepth 3 -type d -name Roaming | head -1)"
[ -n "$roaming" ] || fail "the Wine prefix has no AppData\\Roaming folder"
desktop="$(readlink -f "$(dirname "$(dirname "$roaming")")/Desktop")"
programs="$WINEPREFIX/drive_c/Program Files"

medium="$(mktemp -d "${TMPDIR:-/tmp}/zelvarin-demo.XXXXXX")"
bash "$ROOT/tools/make-medium.sh" "$medium"

# A screen of our own: Xvfb picks a free display number and reports it.
mkdir -p "$OUT"
display_file="$OUT/.display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start"
    sleep 0.1
done
[ -s "$display_file" ] || fail "Xvfb reported no display"
DISPLAY=":$(tr -dc 0-9 < "$display_file")"
export DISPLAY
rm -f "$display_file"
echo "Virtual screen: DISPLAY=$DISPLAY"

echo "Removing what an earlier demo left..."
if "$WINE64" reg query "$MSI_KEY" >/dev/null 2>&1; then
    "$WINE64" msiexec /x "$MSI_CODE" /qn >/dev/null 2>&1 || true
fi
if [ -f "$programs/Zelvarin Demo Editor/Uninstall.exe" ]; then
    "$WINE64" "$programs/Zelvarin Demo Editor/Uninstall.exe" /S >/dev/null 2>&1 || true
fi
"$WINE64" reg delete "$TWEAK_KEY" /f >/dev/null 2>&1 || true
# The NSIS uninstaller goes on running from a copy of itself.
timeout 60 "$WINESERVER" -w 2>/dev/null || true
rm -rf "$programs/Zelvarin Demo Editor" "$programs/Zelvarin Demo Viewer" \
       "$roaming/Zelvarin" "$roaming/PortableApps/DemoClock" "$desktop/DemoClock.exe.lnk" \
       "$MAIN_SHOT" "$PROGRESS_SHOT"

# The id of a shown top-level window whose title starts with $1.
find_window() {
    local id
    for id in $(xwininfo -root -children 2>/dev/null | grep -F " \"$1" | awk '{print $1}'); do
        if xwininfo -id "$id" 2>/dev/null | grep -q "Map State: IsViewable"; then
            echo "$id"
            return 0
        fi
    done
    return 1
}
# The screen area of window $1 into $2. The whole screen is read, not the window: the window may
# go away meanwhile. import holds the X server while it reads, so it gets a time limit.
shoot() {
    local geometry
    geometry="$(xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/ { x = $NF }
        /Absolute upper-left Y/ { y = $NF } /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF }
        END { if (w > 0 && h > 0) printf "%dx%d+%d+%d", w, h, x, y }')"
    [ -n "$geometry" ] || return 1
    timeout 20 import -window root -crop "$geometry" +repage "$2" 2>/dev/null && return 0
    rm -f "$2"
    return 1
}

echo "Starting Zelvar.exe (countdown of 5 s, then the installation)..."
(cd "$medium" && exec "$WINE64" ./Zelvar.exe) >"$OUT/zelvar-output.txt" 2>&1 &
zelvar_pid=$!
start=$SECONDS
main_seen=0
main_note="not taken: the main window never showed"
progress_note="not taken: the progress window never showed"
editor="$programs/Zelvarin Demo Editor"
finished=0
while [ $((SECONDS - start)) -lt "$TIMEOUT" ]; do
    if ! kill -0 "$zelvar_pid" 2>/dev/null; then
        finished=1
        break
    fi
    if [ "$main_seen" = 0 ] && id=$(find_window "Zelvarin"); then
        main_seen=1
        # Let the tree paint and the countdown run a little.
        sleep 1.5
        if find_window "Zelvarin" >/dev/null && shoot "$id" "$MAIN_SHOT"; then
            main_note="$MAIN_SHOT"
        else
            main_note="not taken: the main window closed within 1.5 s"
        fi
    fi
    # The NSIS installer has written its first file and sleeps before its uninstaller.
    if [ ! -f "$PROGRESS_SHOT" ] && id=$(find_window "Installing"); then
        if [ -f "$editor/Readme.txt" ] && [ ! -f "$editor/Uninstall.exe" ]; then
            sleep 0.3
            shoot "$id" "$PROGRESS_SHOT" && progress_note="$PROGRESS_SHOT"
        elif [ -f "$editor/Uninstall.exe" ]; then
            # Missed the installer's pause: any moment of the progress window will do.
            shoot "$id" "$PROGRESS_SHOT" &&
                progress_note="$PROGRESS_SHOT (taken after the NSIS installer)"
        fi
    fi
    sleep 0.2
done
if [ "$finished" = 0 ]; then
    "$WINESERVER" -k 2>/dev/null || true
    fail "Zelvar.exe did not finish within $TIMEOUT s (ZLV_DEMO_TIMEOUT)," \
         "its output: $OUT/zelvar-output.txt"
fi
status=0
wait "$zelvar_pid" || status=$?
zelvar_pid=""
timeout 60 "$WINESERVER" -w 2>/dev/null || true
echo "Zelvar.exe ended after $((SECONDS - start)) s with exit code $status."

utf8() { iconv -f UTF-16LE -t UTF-8 "$1" | sed '1s/^\xEF\xBB\xBF//' | tr -d '\r'; }
# The value of $2 under the registry key $1, empty when missing.
reg_value() {
    "$WINE64" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
        awk -v name="$2" '$1 == name { $1 = ""; $2 = ""; sub(/^ +/, ""); print; exit }' || true
}

echo
echo "== Event log ($roaming/Zelvarin/Zelvarin.log) =="
log_errors=""
if [ -f "$roaming/Zelvarin/Zelvarin.log" ]; then
    utf8 "$roaming/Zelvarin/Zelvarin.log"
    log_errors="$(utf8 "$roaming/Zelvarin/Zelvarin.log" | grep -c " Error" || true)"
else
    echo "(no event log)"
fi

echo
echo "== What got installed =="
installed=0
problems=()
report() { # label, text or empty
    if [ -n "$2" ]; then
        printf '  %-24s %s\n' "$1" "$2"
        installed=$((installed + 1))
    else
        printf '  %-24s MISSING\n' "$1"
        problems+=("$1 missing")
    fi
}
product() { # label, key
    local name version
    name="$(reg_value "$2" DisplayName)"
    version="$(reg_value "$2" DisplayVersion)"
    report "$1" "${name:+$name $version   ($2)}"
}
file_text() { [ -f "$1" ] && tr -d '\r' < "$1" | head -1 || true; }
product "NSIS installer (x64)" "$NSIS_KEY"
product "Windows Installer (x64)" "$MSI_KEY"
theme="$(reg_value "$TWEAK_KEY" Theme)"
tips="$(reg_value "$TWEAK_KEY" ShowTips)"
report "Registry file" "${theme:+$TWEAK_KEY: Theme=$theme, ShowTips=$tips}"
report "Script (ZLVRDisk)" "$(file_text "$medium/Software/Notes/Notes.txt")"
report "Spell checker (requires)" "$(file_text "$editor/SpellCheck.txt")"
report "Pre-install script" "$(file_text "$medium/AppZLV/Config/PreInstall.done")"
report "Post-install script" "$(file_text "$medium/AppZLV/Config/PostInstall.done")"
portable="$roaming/PortableApps/DemoClock"
report "Portable application" \
    "$([ -f "$portable/DemoClock.exe" ] && cd "$portable" && find . -type f | cut -c3- | sort |
        tr '\n' ' ')"
shortcut="$desktop/DemoClock.exe.lnk"
report "Desktop shortcut" "$([ -f "$shortcut" ] && echo "$shortcut")"
if [ -f "$medium/Software/Samples/Sample.txt" ]; then
    echo "  An entry that is not ticked by default ran as well."
    problems+=("an unticked entry ran")
fi
if [ "${log_errors:-0}" -gt 0 ]; then
    echo "  The event log reports $log_errors error line(s)."
    problems+=("errors in the event log")
fi
if [ -e "$roaming/Zelvarin/LocalSet" ]; then
    echo "  LocalSet:                still present ($roaming/Zelvarin/LocalSet)"
else
    echo "  LocalSet:                removed by the finished run"
fi

echo
echo "== Screenshots =="
echo "  main window:     $main_note"
echo "  progress window: $progress_note"

if [ "$installed" -eq 0 ]; then
    [ "$main_seen" = 1 ] || echo "demo: Zelvar.exe showed no main window" >&2
    fail "nothing was installed (Zelvar.exe exit code $status; its output: $OUT/zelvar-output.txt)"
fi
if [ ${#problems[@]} -gt 0 ]; then
    joined="$(printf ', %s' "${problems[@]}")"
    fail "the run is incomplete: ${joined:2}"
fi
keep_medium=0
echo
echo "Demo finished: every application of the Demo profile was installed."
