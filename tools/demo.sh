#!/bin/bash
# The program's job on a demo medium: a folder with Zelvar.exe is started under Wine and shows
# what the program prepared on its first start.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
EXE="$ROOT/build/win64/Zelvar.exe"
[ -f "$EXE" ] || { echo "build/win64/Zelvar.exe is missing: run make build" >&2; exit 1; }
export ZLV_WINE_HOME="${ZLV_WINE_HOME:-$ROOT/build/demo/home}"
export WINEPREFIX="${WINEPREFIX:-$ROOT/build/demo/prefix}"
source "$ROOT/tools/wine-env.sh"
echo "Preparing the Wine prefix (first time: about half a minute)..."
zlv_wine_boot

medium="$(mktemp -d "${TMPDIR:-/tmp}/zelvarin-demo.XXXXXX")"
mkdir -p "$medium/Software"
cp "$EXE" "$medium/Zelvar.exe"
echo "Demo medium: $medium"
echo "Starting Zelvar.exe..."
(cd "$medium" && "$WINE64" ./Zelvar.exe)
echo "Zelvar.exe exited with $?"
"${WINESERVER:-/usr/lib/wine/wineserver64}" -w 2>/dev/null || true

echo
echo "== What the first start created on the medium =="
(cd "$medium" && find . -mindepth 1 | sort | sed 's/^\.\///')
echo
echo "== AppZLV/Config/Setting.ini (UTF-16LE) =="
iconv -f UTF-16LE -t UTF-8 "$medium/AppZLV/Config/Setting.ini" | sed '1s/^\xEF\xBB\xBF//' | tr -d '\r'
echo "== Lang/Rus.lng, first lines =="
iconv -f UTF-16LE -t UTF-8 "$medium/Lang/Rus.lng" | sed '1s/^\xEF\xBB\xBF//' | tr -d '\r' | head -14
roaming="$(find "$WINEPREFIX/drive_c/users" -maxdepth 3 -type d -name Roaming | head -1)"
echo "== The user's state folder =="
(cd "$roaming" && find Zelvarin | sort)
echo "== ZLVRDisk in the user's environment =="
"$WINE64" reg query 'HKCU\Environment' /v ZLVRDisk 2>/dev/null | tr -d '\r' | grep ZLVRDisk
