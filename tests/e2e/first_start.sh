#!/bin/bash
# The program's first start in a folder with an empty Software folder creates exactly its folders
# and default files, the local copy of the settings and a new log, and opens its (empty) window;
# a second start changes no file of the medium; a language folder with another pack gets no
# Rus.lng. Each start is ended from outside once its window shows, so that nothing is saved on
# closing.
# Usage: first_start.sh path/to/Zelvar.exe   (tests/WindowProbe.exe beside it)
set -euo pipefail
source "$(dirname "$0")/lib/program.sh" "$1"

run_program() { # folder [window class]: until the window shows, then every process of the prefix ends
    (cd "$1" && exec "$WINE64" ./Zelvar.exe) &
    local pid=$!
    probe wait "${2:-TFrmMain}" 60 || fail "no ${2:-TFrmMain} window in $1"
    "$WINESERVER" -k 2>/dev/null || true
    wait $pid 2>/dev/null || true
}

# An empty applications folder: the main window opens at once, with no profile and no tree.
medium="$work/medium"
mkdir -p "$medium/Software"
cp "$EXE" "$medium/Zelvar.exe"
run_program "$medium"

# 1. Exactly the folders and files of a first start.
actual="$(cd "$medium" && find . -mindepth 1 | sort)"
expected="$(printf '%s\n' ./AppZLV ./AppZLV/Config ./AppZLV/Config/Config.ini \
    ./AppZLV/Config/PostInstall.cmd ./AppZLV/Config/PreInstall.cmd ./AppZLV/Config/Setting.ini \
    ./AppZLV/Module ./AppZLV/Profile ./Lang ./Lang/Rus.lng ./Software ./Zelvar.exe | sort)"
[ "$actual" = "$expected" ] || fail "layout differs:"$'\n'"$(diff <(echo "$expected") <(echo "$actual"))"
[ "$(ls -A "$roaming/Zelvarin/LocalSet")" = Setting.ini ] || fail "LocalSet holds something else"

# 2. Default files, byte for byte. AutoLanguage=1 gives the medium's settings the user's
# country code once the window is made; the local copy was taken before that.
defaults() { # language
    utf16 "[Form]" "Top=197" "Left=408" "Height=375" "Width=550" "Position=1" "State=0" "" \
        "[Setting]" "Language=$1" "AutoLanguage=1" "Style=Windows" "MinVerOS=6.0" "SkipReboot=0" \
        "Delay=0" "RestorePoint=0" "Profile=" "TypeInstall=0" "PreInstall=" "PostInstall=" \
        "EndInstall=0" "VerCmparison=0"
}
cmp <(defaults RUS) "$roaming/Zelvarin/LocalSet/Setting.ini" || fail "LocalSet/Setting.ini bytes"
language="$(iconv -f UTF-16LE -t UTF-8 "$medium/AppZLV/Config/Setting.ini" | tr -d '\r' |
    sed -n 's/^Language=//p')"
[[ "$language" =~ ^[A-Z]{3}$ ]] || fail "Language in Setting.ini is '$language'"
# Written again, each section ends with an empty line.
cmp <(defaults "$language"; printf '\r\n' | iconv -f UTF-8 -t UTF-16LE) \
    "$medium/AppZLV/Config/Setting.ini" || fail "Setting.ini bytes"
for script in PreInstall PostInstall; do
    cmp <(printf '\xef\xbb\xbf@echo off\r\nrem cmd commands\r\nexit\r\n') \
        "$medium/AppZLV/Config/$script.cmd" || fail "$script.cmd bytes"
done
[ "$(head -c2 "$medium/AppZLV/Config/Config.ini" | od -An -tx1 | tr -d ' ')" = fffe ] || fail "Config.ini BOM"
[ "$(head -c2 "$medium/Lang/Rus.lng" | od -An -tx1 | tr -d ' ')" = fffe ] || fail "Rus.lng BOM"
iconv -f UTF-16LE -t UTF-8 "$medium/Lang/Rus.lng" | grep -q "NoAdminPrivileges=Для установки нужны права Администратора!" \
    || fail "Rus.lng content"

# 3. A new log starts with the header; ZLVRDisk in the user's environment: the program's
# drive, no backslash.
log="$(iconv -f UTF-16LE -t UTF-8 "$roaming/Zelvarin/Zelvarin.log" | tr -d '\r' | sed '1s/^\xEF\xBB\xBF//')"
for label in Information: CurrentUser: "System Path:" GetHomePath: ProgramPath: "Config Path:" \
    "Source Path:"; do
    grep -q "^$label " <<< "$log" || fail "no '$label' line in the log:"$'\n'"$log"
done
mwin="Z:${medium//\//\\}"
[ "$(sed -n 's/^ProgramPath: *//p' <<< "$log")" = "$mwin\\" ] || fail "ProgramPath in:"$'\n'"$log"
zdisk="$("$WINE64" reg query 'HKCU\Environment' /v ZLVRDisk 2>/dev/null | tr -d '\r' | awk '/ZLVRDisk/ {print $NF}')"
[[ "$zdisk" =~ ^[A-Z]:$ ]] || fail "ZLVRDisk is '$zdisk'"

# 4. A second start changes no file of the medium: Setting.ini is written again with the same
# language, so only contents count, not time stamps.
snapshot() { (cd "$medium" && find . -mindepth 1 | sort && find . -type f -exec sha256sum {} + | sort); }
before="$(snapshot)"
run_program "$medium"
[ "$(snapshot)" = "$before" ] || fail "the second start changed the medium:"$'\n'"$(
    diff <(echo "$before") <(snapshot))"

# 5. A language folder that holds another pack gets no Rus.lng; an emptied one gets it back.
# Without an applications folder the folders dialog comes first.
other="$work/other"
mkdir -p "$other/Lang"
cp "$EXE" "$other/Zelvar.exe"
printf '\xff\xfe' > "$other/Lang/En.lng"
run_program "$other" TFrmSource
[ ! -e "$other/Lang/Rus.lng" ] || fail "Rus.lng written beside En.lng"
rm "$other/Lang/En.lng"
run_program "$other" TFrmSource
[ -f "$other/Lang/Rus.lng" ] || fail "Rus.lng not written into the emptied folder"

echo "first start: OK"
