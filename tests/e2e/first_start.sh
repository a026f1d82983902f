#!/bin/bash
# The program's first start in an empty folder creates exactly its folders and default files;
# a second start changes none of them; a language folder with another pack gets no Rus.lng.
# Usage: first_start.sh path/to/Zelvar.exe
set -euo pipefail
EXE="$(readlink -f "$1")"
source "$(dirname "$0")/../../tools/wine-env.sh"
zlv_wine_boot

work="$(mktemp -d "${TMPDIR:-/tmp}/zlv-e2e.XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

roaming="$(find "$WINEPREFIX/drive_c/users" -maxdepth 3 -type d -name Roaming | head -1)"
[ -n "$roaming" ] || fail "no roaming application-data folder in the prefix"
rm -rf "$roaming/Zelvarin"

run_program() { # folder
    (cd "$1" && "$WINE64" ./Zelvar.exe) || fail "Zelvar.exe exited with $?"
    "${WINESERVER:-/usr/lib/wine/wineserver64}" -w 2>/dev/null || true
}

medium="$work/medium"
mkdir -p "$medium"
cp "$EXE" "$medium/Zelvar.exe"
run_program "$medium"

# 1. Exactly the folders and files of a first start.
actual="$(cd "$medium" && find . -mindepth 1 | sort)"
expected="$(printf '%s\n' ./AppZLV ./AppZLV/Config ./AppZLV/Config/Config.ini \
    ./AppZLV/Config/PostInstall.cmd ./AppZLV/Config/PreInstall.cmd ./AppZLV/Config/Setting.ini \
    ./AppZLV/Module ./AppZLV/Profile ./Lang ./Lang/Rus.lng ./Zelvar.exe | sort)"
[ "$actual" = "$expected" ] || fail "layout differs:"$'\n'"$(diff <(echo "$expected") <(echo "$actual"))"
[ -d "$roaming/Zelvarin/LocalSet" ] || fail "LocalSet missing"
[ -z "$(ls -A "$roaming/Zelvarin/LocalSet")" ] || fail "LocalSet not empty"

# 2. Default files, byte for byte.
utf16() { printf '\xff\xfe'; printf '%s\r\n' "$@" | iconv -f UTF-8 -t UTF-16LE; }
cmp <(utf16 "[Form]" "Top=197" "Left=408" "Height=375" "Width=550" "Position=1" "State=0" "" \
    "[Setting]" "Language=RUS" "AutoLanguage=1" "Style=Windows" "MinVerOS=6.0" "SkipReboot=0" \
    "Delay=0" "RestorePoint=0" "Profile=" "TypeInstall=0" "PreInstall=" "PostInstall=" \
    "EndInstall=0" "VerCmparison=0") "$medium/AppZLV/Config/Setting.ini" || fail "Setting.ini bytes"
for script in PreInstall PostInstall; do
    cmp <(printf '\xef\xbb\xbf@echo off\r\nrem cmd commands\r\nexit\r\n') \
        "$medium/AppZLV/Config/$script.cmd" || fail "$script.cmd bytes"
done
[ "$(head -c2 "$medium/AppZLV/Config/Config.ini" | od -An -tx1 | tr -d ' ')" = fffe ] || fail "Config.ini BOM"
[ "$(head -c2 "$medium/Lang/Rus.lng" | od -An -tx1 | tr -d ' ')" = fffe ] || fail "Rus.lng BOM"
iconv -f UTF-16LE -t UTF-8 "$medium/Lang/Rus.lng" | grep -q "NoAdminPrivileges=Для установки нужны права Администратора!" \
    || fail "Rus.lng content"

# 3. ZLVRDisk in the user's environment: the program's drive, no backslash.
zdisk="$("$WINE64" reg query 'HKCU\Environment' /v ZLVRDisk 2>/dev/null | tr -d '\r' | awk '/ZLVRDisk/ {print $NF}')"
[[ "$zdisk" =~ ^[A-Z]:$ ]] || fail "ZLVRDisk is '$zdisk'"

# 4. A second start changes nothing, not even a time stamp.
snapshot() { (cd "$medium" && find . -mindepth 1 -printf '%p %s %T@\n' | sort && find . -type f -exec sha256sum {} + | sort); }
before="$(snapshot)"
sleep 1
run_program "$medium"
[ "$(snapshot)" = "$before" ] || fail "the second start changed the medium"

# 5. A language folder that holds another pack gets no Rus.lng; an emptied one gets it back.
other="$work/other"
mkdir -p "$other/Lang"
cp "$EXE" "$other/Zelvar.exe"
printf '\xff\xfe' > "$other/Lang/En.lng"
run_program "$other"
[ ! -e "$other/Lang/Rus.lng" ] || fail "Rus.lng written beside En.lng"
rm "$other/Lang/En.lng"
run_program "$other"
[ -f "$other/Lang/Rus.lng" ] || fail "Rus.lng not written into the emptied folder"

echo "first start: OK"
