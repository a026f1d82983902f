# Sourced by the end-to-end scripts that start Zelvar.exe with its windows: the Wine prefix, a
# scratch folder, the cleanup that leaves the prefix as it was, and small helpers.
# Usage: source lib/program.sh path/to/Zelvar.exe   (tests/WindowProbe.exe beside it)
EXE="$(readlink -f "$1")"
BUILD="$(dirname "$EXE")"
source "$(dirname "${BASH_SOURCE[0]}")/../../../tools/wine-env.sh"
WINESERVER="${WINESERVER:-/usr/lib/wine/wineserver64}"
RUNONCE='HKCU\Software\Microsoft\Windows\CurrentVersion\RunOnce'
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -n "${DISPLAY:-}" ] || fail "no X display: run under xvfb-run"
zlv_wine_boot

work="$(readlink -f "$(mktemp -d "${TMPDIR:-/tmp}/zlv-e2e.XXXXXX")")"
roaming="$(find "$WINEPREFIX/drive_c/users" -maxdepth 3 -type d -name Roaming | head -1)"
[ -n "$roaming" ] || fail "no roaming application-data folder in the prefix"
cleanup() {
    "$WINESERVER" -k 2>/dev/null || true
    "$WINE64" reg delete "$RUNONCE" /v Zelvarin /f >/dev/null 2>&1 || true
    # A program ended from outside leaves its drive variable behind.
    "$WINE64" reg delete 'HKCU\Environment' /v ZLVRDisk /f >/dev/null 2>&1 || true
    "$WINESERVER" -k 2>/dev/null || true
    rm -rf "$roaming/Zelvarin" "$work"
}
trap cleanup EXIT
"$WINESERVER" -k 2>/dev/null || true
"$WINE64" reg delete "$RUNONCE" /v Zelvarin /f >/dev/null 2>&1 || true
rm -rf "$roaming/Zelvarin"

probe() { "$WINE64" "$BUILD/tests/WindowProbe.exe" "$@"; }
utf16() { printf '\xff\xfe'; printf '%s\r\n' "$@" | iconv -f UTF-8 -t UTF-16LE; }
utf8() { iconv -f UTF-16LE -t UTF-8 "$1" | tr -d '\r' | sed '1s/^\xEF\xBB\xBF//'; }
winpath() { local p="${1//\//\\}"; echo "Z:$p"; }
# The countdown's number while its panel shows; nothing otherwise.
countdown_digit() {
    probe children TFrmMain 2>/dev/null |
        awk -F'\t' '$1 == 1 && tolower($3) == "static" && $4 ~ /^[0-9]$/ {print $4; exit}'
}
