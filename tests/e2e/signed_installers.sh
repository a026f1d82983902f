#!/bin/bash
# An unattended run of installers checked by their signer: the fake installer signed with a
# certificate the script makes (osslsigncode, openssl), once unsigned, once changed after
# signing, once signed by another signer, once by the right one (with and without a SHA256) and
# once with no Signer at all. Only the right ones and the free one run; every line of an
# installer that ran names its signer. Wine verifies a signature and its digest but not whether
# the signer's root is trusted, so an untrusted or revoked certificate is not tried here.
# Usage: signed_installers.sh path/to/Zelvar.exe   (tests/WindowProbe.exe, tests/FakeInstaller.exe beside)
set -euo pipefail
source "$(dirname "$0")/lib/program.sh" "$1"
command -v osslsigncode >/dev/null || fail "osslsigncode is missing (tools/install-deps.sh)"

certificate() { # name common-name
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -keyout "$work/$1.key" -out "$work/$1.pem" \
        -subj "/CN=$2/O=Zelvarin tests" -addext "extendedKeyUsage=codeSigning" 2>/dev/null
}
sign() { # certificate in out
    osslsigncode sign -certs "$work/$1.pem" -key "$work/$1.key" -h sha256 -n "Zelvarin test" \
        -in "$2" -out "$3" >/dev/null
}
certificate vendor "Zelvarin Test Vendor"
certificate other "Someone Else"
fake="$BUILD/tests/FakeInstaller.exe"
sign vendor "$fake" "$work/vendor.exe"
sign other "$fake" "$work/other.exe"

m="$work/medium"
mkdir -p "$m/AppZLV/Config" "$m/AppZLV/Profile" "$m/Lang"
cp "$EXE" "$m/Zelvar.exe"
place() { mkdir -p "$m/Software/$1"; cp "$2" "$m/Software/$1/setup.exe"; }
place Unsigned "$fake"
place Tampered "$work/vendor.exe"
size=$(stat -c %s "$work/vendor.exe")
printf 'X' | dd of="$m/Software/Tampered/setup.exe" bs=1 seek=$((size / 2)) conv=notrunc 2>/dev/null
place Wrong "$work/other.exe"
place Good "$work/vendor.exe"
place Both "$work/vendor.exe"
place Free "$work/other.exe"
good="$(sha256sum "$work/vendor.exe" | cut -d' ' -f1)"

write_settings 2
utf16 "0=Tools" > "$m/AppZLV/Config/DefGroup.txt"
section() { # name extra...
    local name=$1; shift
    printf '%s\n' "[$name]" "GroupId=0" "Folder=$name" "FileName=setup.exe" "Caption=$name" \
        "Selected=2" "SilentKey=/S" "$@" ""
}
{
    section Unsigned 'Signer=Zelvarin Test Vendor'
    section Tampered 'Signer=Zelvarin Test Vendor'
    section Wrong 'Signer=Zelvarin Test Vendor'
    section Good 'Signer=Zelvarin Test Vendor'
    section Both "SHA256=$good" 'Signer=zelvarin test vendor'
    section Free
} | sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } > "$m/AppZLV/Profile/E2E.pf"

ZLV_RECORD="$(winpath "$work/record.txt")"
export ZLV_RECORD
(cd "$m" && exec "$WINE64" ./Zelvar.exe) &
pid=$!
probe wait TFrmMain 60 || fail "no main window"
# Applications were refused: the window stays on the results until it is closed.
until utf8 "$roaming/Zelvarin/Zelvarin.log" 2>/dev/null | grep -q '(EndInstall)'; do
    kill -0 $pid 2>/dev/null || fail "the program closed on a run with refused installers"
    sleep 0.5
done
shown="$(probe tree TFrmMain | tr -d '\r' | cut -f3)"
for line in "Unsigned — refused: not the verified file" "Good — installed"; do
    grep -qxF "$line" <<< "$shown" || fail "no tree item '$line':"$'\n'"$shown"
done
probe close TFrmMain
ends_within $pid 60 "the program did not end when its window was closed"
rc=0
wait $pid || rc=$?
[ $rc -eq 1 ] || fail "Zelvar.exe exited with $rc, not 1 (applications were refused)"

mwin="$(winpath "$m")"
record="$(tr -d '\r' < "$work/record.txt" | cut -f1)"
for name in Good Both Free; do
    grep -qF "\"$mwin\\Software\\$name\\setup.exe\"" <<< "$record" || fail "$name did not run:"$'\n'"$record"
done
[ "$(grep -c . <<< "$record")" -eq 3 ] || fail "a refused installer ran:"$'\n'"$record"

log="$(utf8 "$roaming/Zelvarin/Zelvarin.log")"
expect() { grep -qF -- "$1" <<< "$log" || fail "no line '$1':"$'\n'"$log"; }
expect " Error: Installation - setup.exe - refused, it is unsigned, not signed by Zelvarin Test Vendor"
expect " Error: Installation - setup.exe - refused, its signature does not verify: "
expect " Error: Installation - setup.exe - refused, it is signed by Someone Else, not by Zelvarin Test Vendor"
[ "$(grep -cF " OK: Installation - setup.exe - exit code 0, success - signed by Zelvarin Test Vendor" <<< "$log")" -eq 2 ] \
    || fail "the two good ones:"$'\n'"$log"
expect " OK: Installation - setup.exe - exit code 0, success - signed by Someone Else"
expect " Summary: 3 succeeded, 3 failed, 0 timed out, 0 skipped"
echo "signed installers: OK"
