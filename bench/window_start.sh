#!/bin/bash
# Start-up of the program under Wine with a large profile: a medium of N applications whose
# start refuses to install (MinVerOS above any Windows), so Zelvar.exe loads the profile, builds
# its tree view and ends without showing its window. A medium of one application is the
# yardstick. Prepares both media and prints the two commands to time.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$ROOT/build/win64"
N="${N:-2000}"
source "$ROOT/tools/wine-env.sh"
zlv_wine_boot
roaming="$(find "$WINEPREFIX/drive_c/users" -maxdepth 3 -type d -name Roaming | head -1)"

utf16() { printf '\xff\xfe'; printf '%s\r\n' "$@" | iconv -f UTF-8 -t UTF-16LE; }
make_medium() { # folder count
    local m=$1 count=$2
    rm -rf "$m"
    mkdir -p "$m/AppZLV/Config" "$m/AppZLV/Profile" "$m/Lang" "$m/Software/Apps"
    cp "$BUILD/Zelvar.exe" "$m/Zelvar.exe"
    utf16 "[Setting]" "Language=Default" "AutoLanguage=0" "Profile=Bench" "MinVerOS=99.0" \
        "Delay=0" > "$m/AppZLV/Config/Setting.ini"
    utf16 "0=Tools" "1=Media" "2=System" "3=Office" > "$m/AppZLV/Config/DefGroup.txt"
    {
        for i in $(seq 1 "$count"); do
            : > "$m/Software/Apps/app$i.exe"
            printf '%s\n' "[App$i]" "GroupId=$((i % 4))" "Folder=Apps" "FileName=app$i.exe" \
                "Caption=Application $i" "Description=Application number $i" "Selected=2" \
                "License=$((i % 3))" "URL=https://example.org/app$i" "SilentKey=/S" ""
        done
    } | sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } \
        > "$m/AppZLV/Profile/Bench.pf"
    # Each start begins without local state, as on a new machine.
    printf '#!/bin/bash\nexport WINEPREFIX=%q HOME=%q WINEDEBUG=-all\nrm -rf %q\ncd %q && exec %q ./Zelvar.exe\n' \
        "$WINEPREFIX" "$HOME" "$roaming/Zelvarin" "$m" "$WINE64" > "$m/start.sh"
}
make_medium "$ROOT/build/bench-start/large" "$N"
make_medium "$ROOT/build/bench-start/small" 1
echo "large: bash $ROOT/build/bench-start/large/start.sh"
echo "small: bash $ROOT/build/bench-start/small/start.sh"
