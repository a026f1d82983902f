# Sourced by lib/program.sh and lib/auto.sh: the Wine prefix booted, a scratch folder in $work,
# the cleanup that leaves the prefix as it was, and the file helpers both kinds of script use.
# The caller has set up the display (or its absence) first.
# Usage: source lib/prefix.sh path/to/Zelvar.exe
EXE="$(readlink -f "$1")"
BUILD="$(dirname "$EXE")"
source "$(dirname "${BASH_SOURCE[0]}")/../../../tools/wine-env.sh"
WINESERVER="${WINESERVER:-/usr/lib/wine/wineserver64}"
RUNONCE='HKCU\Software\Microsoft\Windows\CurrentVersion\RunOnce'
ZLV_KEY='HKLM\SOFTWARE\Zelvarin'
fail() { echo "FAIL: $*" >&2; exit 1; }
zlv_wine_boot

work="$(readlink -f "$(mktemp -d "${TMPDIR:-/tmp}/zlv-e2e.XXXXXX")")"
roaming="$(find "$WINEPREFIX/drive_c/users" -maxdepth 3 -type d -name Roaming | head -1)"
[ -n "$roaming" ] || fail "no roaming application-data folder in the prefix"
cleanup() {
    "$WINESERVER" -k 2>/dev/null || true
    "$WINE64" reg delete "$RUNONCE" /v Zelvarin /f >/dev/null 2>&1 || true
    # A program ended from outside leaves its drive variable behind.
    "$WINE64" reg delete 'HKCU\Environment' /v ZLVRDisk /f >/dev/null 2>&1 || true
    # What /auto starts keep of each profile: the next script starts on a machine without it.
    "$WINE64" reg delete "$ZLV_KEY" /f >/dev/null 2>&1 || true
    "$WINESERVER" -k 2>/dev/null || true
    # A read-only medium made by the script is removed too.
    chmod -R u+w "$work" 2>/dev/null || true
    rm -rf "$roaming/Zelvarin" "$work"
}
trap cleanup EXIT
"$WINESERVER" -k 2>/dev/null || true
"$WINE64" reg delete "$RUNONCE" /v Zelvarin /f >/dev/null 2>&1 || true
"$WINE64" reg delete "$ZLV_KEY" /f >/dev/null 2>&1 || true
rm -rf "$roaming/Zelvarin"

utf16() { printf '\xff\xfe'; printf '%s\r\n' "$@" | iconv -f UTF-8 -t UTF-16LE; }
utf8() { iconv -f UTF-16LE -t UTF-8 "$1" | tr -d '\r' | sed '1s/^\xEF\xBB\xBF//'; }
winpath() { local p="${1//\//\\}"; echo "Z:$p"; }
