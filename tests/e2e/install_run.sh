#!/bin/bash
# A whole unattended run of a medium under Wine, through the run driver (the run without its
# windows): a recording installer, a script, a registry file, a real .msi and a real NSIS
# installer for 64-bit entries, a portable zip with its desktop shortcut, and a crafted zip that
# must not write outside its folder. Checks what each installer received, the event log, the
# installed programs and that the finished run removed its local state.
# Usage: install_run.sh path/to/Zelvar.exe   (RunDriver.exe and the test installers beside it)
set -euo pipefail
BUILD="$(cd "$(dirname "$1")" && pwd)"
source "$(dirname "$0")/../../tools/wine-env.sh"
zlv_wine_boot
WINESERVER="${WINESERVER:-/usr/lib/wine/wineserver64}"

work="$(mktemp -d "${TMPDIR:-/tmp}/zlv-run.XXXXXX")"
cleanup() {
    "$WINE64" msiexec /x "$BUILD/tests/VersionProbe.msi" /qn >/dev/null 2>&1 || true
    local nsis="$WINEPREFIX/drive_c/Program Files/ZelvarinNsisProbe/Uninstall.exe"
    [ -f "$nsis" ] && "$WINE64" "$nsis" /S >/dev/null 2>&1 || true
    "$WINE64" reg delete 'HKCU\Software\ZelvarinE2E' /f >/dev/null 2>&1 || true
    rm -f "${desktop:-/nonexistent}/App.exe.lnk"
    "$WINESERVER" -w 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
utf16() { printf '\xff\xfe'; printf '%s\r\n' "$@" | iconv -f UTF-8 -t UTF-16LE; }

roaming="$(find "$WINEPREFIX/drive_c/users" -maxdepth 3 -type d -name Roaming | head -1)"
desktop="$(readlink -f "$(dirname "$(dirname "$roaming")")/Desktop")"
rm -rf "$roaming/Zelvarin" "$roaming/PortableApps" "$desktop/App.exe.lnk"
# Wine keeps regedit.exe only in the Windows folder; the registry-file command line names the
# system folder, as on Windows.
sys32="$WINEPREFIX/drive_c/windows/system32"
[ -f "$sys32/regedit.exe" ] || cp "$WINEPREFIX/drive_c/windows/regedit.exe" "$sys32/regedit.exe"

m="$work/medium"
mkdir -p "$m/AppZLV/Config" "$m/AppZLV/Profile" "$m/Lang" \
         "$m/Software/Rec" "$m/Software/Script" "$m/Software/Tweak" "$m/Software/Msi" \
         "$m/Software/Nsis" "$m/Software/Portable/App" "$m/Software/Portable/Evil"
cp "$BUILD/RunDriver.exe" "$m/RunDriver.exe"
cp "$BUILD/tests/FakeInstaller.exe" "$m/Software/Rec/setup.exe"
cp "$BUILD/tests/FakeInstaller.exe" "$m/Software/Rec/before.exe"
cp "$BUILD/tests/VersionProbe.msi" "$m/Software/Msi/probe.msi"
cp "$BUILD/tests/NsisProbe.exe" "$m/Software/Nsis/probe.exe"
printf '@echo off\r\necho script ran %%ZLVRDisk%%> "%%~dp0script.txt"\r\n' > "$m/Software/Script/run.cmd"
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\ZelvarinE2E]\r\n"Imported"="yes"\r\n' \
    > "$m/Software/Tweak/tweak.reg"
printf '@echo off\r\necho pre> "%%~dp0pre.txt"\r\n' > "$m/AppZLV/Config/PreInstall.cmd"
printf '@echo off\r\necho post> "%%~dp0post.txt"\r\n' > "$m/AppZLV/Config/PostInstall.cmd"
(mkdir -p "$work/zip/app/sub" && cd "$work/zip/app" && printf 'MZ' > App.exe &&
    echo data > sub/data.txt && zip -q -r "$m/Software/Portable/App/App.zip" .)
python3 - "$m/Software/Portable/Evil/Evil.zip" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("Evil.exe", "MZ")
    z.writestr("../escaped.txt", "climbed out")
PY

utf16 "[Form]" "Position=1" "" "[Setting]" "Language=Default" "AutoLanguage=0" "Style=Windows" \
    "MinVerOS=6.0" "SkipReboot=0" "Delay=0" "RestorePoint=0" "Profile=Demo" "TypeInstall=0" \
    "PreInstall=PreInstall.cmd" "PostInstall=PostInstall.cmd" "EndInstall=5" "VerCmparison=0" \
    > "$m/AppZLV/Config/Setting.ini"
utf16 "0=Tools" "1=Packages" "2=Portable" > "$m/AppZLV/Config/DefGroup.txt"
section() { # name group folder file extra... (the extra keys first: the first key wins)
    local name=$1 group=$2 folder=$3 file=$4; shift 4
    printf '%s\n' "[$name]" "$@" "GroupId=$group" "Folder=$folder" "FileName=$file" \
        "Caption=$name" "Selected=2" ""
}
{
    section Recorder 0 Rec setup.exe 'SilentKey=/S /D=%ZLVRDisk%\Apps' 'PreFile=before.exe'
    section Script 0 Script run.cmd
    section Tweak 0 Tweak tweak.reg
    section Unticked 0 Rec setup.exe 'Selected=1'
    section MsiProbe 1 Msi probe.msi 'Bit=2' 'SilentKey=/qn'
    section NsisProbe 1 Nsis probe.exe 'Bit=2' 'SilentKey=/S'
    section App 2 'Portable\App' App.zip 'TypeProcess=0' 'Shortcut=1'
    section Evil 2 'Portable\Evil' Evil.zip 'TypeProcess=0' 'Shortcut=1'
} | sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } > "$m/AppZLV/Profile/Demo.pf"

export ZLV_RECORD="$(winepath -w "$work/record.txt" 2>/dev/null || echo "Z:${work//\//\\}\\record.txt")"
WINEDEBUG=-all ZLV_RECORD="$ZLV_RECORD" "$WINE64" "$m/RunDriver.exe" || fail "the run driver exited with $?"
"$WINESERVER" -w 2>/dev/null || true

drive="$(echo "$ZLV_RECORD" | cut -c1-2)"
mwin="$(winepath -w "$m" 2>/dev/null)"
# 1. What the recording installer received: its full command line, folder and ZLVRDisk.
record="$(tr -d '\r' < "$work/record.txt")"
expected_setup="\"$mwin\\Software\\Rec\\setup.exe\" /S /D=$drive\\Apps	$mwin\\Software\\Rec	$drive"
expected_pre="\"$mwin\\Software\\Rec\\before.exe\" 	$mwin\\Software\\Rec	$drive"
[ "$(sed -n 1p <<< "$record")" = "$expected_pre" ] || fail "pre-file line: $(sed -n 1p <<< "$record")"
[ "$(sed -n 2p <<< "$record")" = "$expected_setup" ] || fail "installer line: $(sed -n 2p <<< "$record")"
[ "$(wc -l <<< "$record")" -eq 2 ] || fail "the unticked entry ran: $record"

# 2. Scripts, the registry file and the real installers.
[ -f "$m/AppZLV/Config/pre.txt" ] && [ -f "$m/AppZLV/Config/post.txt" ] || fail "pre/post-install scripts"
grep -q "script ran $drive" "$m/Software/Script/script.txt" || fail ".cmd through cmd.exe"
"$WINE64" reg query 'HKCU\Software\ZelvarinE2E' /v Imported 2>/dev/null | grep -q yes || fail ".reg import"
"$WINE64" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\{30E07363-2C80-40C2-A2E6-74EBF126151D}' \
    /v DisplayVersion 2>/dev/null | grep -q 1.2.3 || fail "the .msi was not installed"
"$WINE64" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\ZelvarinNsisProbe' \
    /v DisplayVersion 2>/dev/null | grep -q 2.0.0 || fail "the NSIS installer did not run"

# 3. Portable application and the crafted archive.
[ -f "$roaming/PortableApps/App/App.exe" ] && [ -f "$roaming/PortableApps/App/sub/data.txt" ] \
    || fail "portable app not unpacked"
[ -f "$desktop/App.exe.lnk" ] || fail "no desktop shortcut"
[ ! -e "$roaming/PortableApps/escaped.txt" ] && [ ! -e "$roaming/escaped.txt" ] || fail "zip escaped"
[ ! -e "$roaming/PortableApps/Evil" ] || fail "the crafted archive was partly written"

# 4. The event log frame and the finished run's cleanup.
log="$(iconv -f UTF-16LE -t UTF-8 "$roaming/Zelvarin/Zelvarin.log" | tr -d '\r' | sed '1s/^\xEF\xBB\xBF//')"
grep -q " (Install)$" <<< "$log" || fail "no (Install) line"
grep -q " OK: Extracting   - App.zip$" <<< "$log" || fail "no extracting line"
grep -q " Error extracting: Evil.zip$" <<< "$log" || fail "no error line for the crafted zip"
[ "$(tail -1 <<< "$log" | sed 's/.* //')" = "(EndInstall)" ] || fail "log does not end with (EndInstall)"
grep -q "Error:" <<< "$log" && fail "unexpected error lines:"$'\n'"$log"
[ ! -e "$roaming/Zelvarin/LocalSet" ] || fail "LocalSet not removed"
echo "install run: OK"
