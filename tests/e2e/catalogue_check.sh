#!/bin/bash
# /check under Wine with no display, on media of real installers: signed 64-bit NSIS installers
# with version resources, .msi packages and a portable zip. A clean medium checks clean and its
# /auto run installs version 1.0; a copy with a fault of every kind names each in its printed
# lines and its JSON report, /profile narrows the check to one profile, /hash adds the file
# checks, and a bad start is refused (exit 4). Then newer installers beside the old ones (and
# two of other products, which must be left alone): /check only notes them and writes nothing,
# /check /update rewrites the modules and the profiles' copies value by value in each file's own
# encoding, the medium then checks clean with /hash, and /auto installs version 2.0.
# Usage: catalogue_check.sh path/to/Zelvar.exe
set -euo pipefail
source "$(dirname "$0")/lib/auto.sh" "$1"
for tool in makensis wixl osslsigncode openssl zip python3; do
    command -v "$tool" >/dev/null || fail "$tool is missing (tools/install-deps.sh)"
done

UNINSTALL='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
TOOL_KEY=ZelvarinCheckTool
# The packages' codes: the viewer 1.0 and 2.0 share their upgrade code, the other product not.
P1='{6F1C2B7E-0D7A-4E55-9A41-1C3B8F2D7A01}'
P2='{6F1C2B7E-0D7A-4E55-9A41-1C3B8F2D7A02}'
P3='{6F1C2B7E-0D7A-4E55-9A41-1C3B8F2D7A03}'
UPGRADE='{6F1C2B7E-0D7A-4E55-9A41-1C3B8F2D7AF0}'
OTHER_UPGRADE='{6F1C2B7E-0D7A-4E55-9A41-1C3B8F2D7AF3}'

# What the runs install is taken off the prefix again, before (a run cut short leaves it) and
# after.
forget_installs() {
    local code
    for code in "$P1" "$P2"; do
        if "$WINE64" reg query "$UNINSTALL\\$code" >/dev/null 2>&1; then
            "$WINE64" msiexec /x "$code" /qn >/dev/null 2>&1 || true
        fi
    done
    "$WINE64" reg delete "$UNINSTALL\\$TOOL_KEY" /f >/dev/null 2>&1 || true
    rm -rf "$roaming/PortableApps/Clock"
    rmdir "$roaming/PortableApps" 2>/dev/null || true
}
trap 'forget_installs; cleanup' EXIT
forget_installs

# The installers. The NSIS script writes its uninstall key with the version it is built with.
cat > "$work/tool.nsi" <<'EOF'
Unicode true
Target amd64-unicode
RequestExecutionLevel admin
SetCompressor zlib
Name "${PRODUCT}"
OutFile "${OUTFILE}"
VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "Zelvarin Tests"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} setup"
VIAddVersionKey "LegalCopyright" "Zelvarin Tests"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${KEY}"
Section
  SetRegView 64
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
SectionEnd
EOF
cat > "$work/viewer.wxs" <<'EOF'
<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="$(var.Code)" Name="$(var.Name)" Language="1033" Version="$(var.Version)"
           Manufacturer="Zelvarin Tests" UpgradeCode="$(var.Upgrade)">
    <Package InstallerVersion="200" Compressed="yes" InstallScope="perMachine"
             Description="$(var.Name)" />
    <Media Id="1" Cabinet="package.cab" EmbedCab="yes" />
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="ProgramFiles64Folder">
        <Directory Id="INSTALLDIR" Name="$(var.Name) $(var.Version)">
          <Component Id="Readme" Guid="$(var.Component)" Win64="yes">
            <File Id="Readme" Name="Readme.txt" Source="$(var.Readme)" KeyPath="yes" />
          </Component>
        </Directory>
      </Directory>
    </Directory>
    <Feature Id="Main" Level="1"><ComponentRef Id="Readme" /></Feature>
  </Product>
</Wix>
EOF
echo "Zelvarin check test package" > "$work/Readme.txt"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -keyout "$work/vendor.key" \
    -out "$work/vendor.pem" -subj "/CN=Zelvarin Check Vendor/O=Zelvarin tests" \
    -addext "extendedKeyUsage=codeSigning" 2>/dev/null
nsis() { # out product version key: a signed installer
    makensis -V1 "-DOUTFILE=$work/unsigned.exe" "-DPRODUCT=$2" "-DVERSION=$3" "-DKEY=$4" \
        "$work/tool.nsi" >/dev/null || fail "makensis failed on $2 $3"
    osslsigncode sign -certs "$work/vendor.pem" -key "$work/vendor.key" -h sha256 -n "$2" \
        -in "$work/unsigned.exe" -out "$1" >/dev/null || fail "osslsigncode failed"
}
msi() { # out name version product-code upgrade-code component
    (cd "$work" && wixl -a x64 -D "Name=$2" -D "Version=$3" -D "Code=$4" -D "Upgrade=$5" \
        -D "Component=$6" -D Readme=Readme.txt -o "$1" viewer.wxs 2>/dev/null) ||
        fail "wixl failed on $2 $3"
}

# The clean medium: a signed NSIS installer, a package and a portable zip, each with its module,
# all three in the profile Office; the package also in Team\Desk.pf, saved as UTF-8 without BOM.
m="$work/medium"
mkdir -p "$m/AppZLV/Config" "$m/AppZLV/Module" "$m/AppZLV/Profile/Team" "$m/Lang" \
    "$m/Software/Tool" "$m/Software/Viewer" "$m/Software/Clock" "$work/clock"
cp "$EXE" "$m/Zelvar.exe"
nsis "$m/Software/Tool/ToolSetup.exe" "Zelvarin Check Tool" 1.0.0.0 "$TOOL_KEY"
msi "$m/Software/Viewer/Viewer.msi" "Zelvarin Check Viewer" 1.0.0 "$P1" "$UPGRADE" \
    '{6F1C2B7E-0D7A-4E55-9A41-1C3B8F2D7AC1}'
printf 'MZ' > "$work/clock/Clock.exe"
(cd "$work/clock" && zip -q "$m/Software/Clock/Clock.zip" Clock.exe)
sha_old="$(sha256sum "$m/Software/Tool/ToolSetup.exe" | cut -d' ' -f1)"

utf16 "[Setting]" "Language=Default" "AutoLanguage=0" "Style=Windows" "MinVerOS=6.0" \
    "SkipReboot=0" "Delay=0" "RestorePoint=0" "Profile=Office" "TypeInstall=0" "PreInstall=" \
    "PostInstall=" "EndInstall=0" "VerCmparison=0" > "$m/AppZLV/Config/Setting.ini"
utf16 "0=Tools" "1=Portable" > "$m/AppZLV/Config/DefGroup.txt"
# A section in the editor's layout: every key in its order (a module's with Items, a profile's
# with ImageIndex after them), then the optional keys given. Usage: section module|profile NAME
# KEY=VALUE... (later values win).
KEYS=(GroupId Items Folder FileName Size License Bit Version Caption Selected TypeProcess Reboot
    Shortcut Description UnInsallGUID SilentKey PreFile PostFile ExcludeFile RequiresFile URL)
section() {
    local kind=$1 name=$2 kv key
    shift 2
    local -A value=([GroupId]=0 [Folder]=$name [License]=0 [Bit]=0 [Caption]=$name [Selected]=2
        [TypeProcess]=1 [Reboot]=0 [Shortcut]=0 [Items]=0)
    for kv in "$@"; do value[${kv%%=*}]=${kv#*=}; done
    echo "[$name]"
    for key in "${KEYS[@]}"; do
        [ "$kind:$key" = profile:Items ] || echo "$key=${value[$key]-}"
    done
    [ "$kind" = module ] || echo "ImageIndex=0"
    for key in SHA256 Timeout Signer; do
        [ -z "${value[$key]+set}" ] || echo "$key=${value[$key]}"
    done
    [ "$kind" = module ] || echo
}
as_utf16() { printf '\xff\xfe'; sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE; }
as_utf8() { sed 's/$/\r/'; }
TOOL=(Folder=Tool FileName=ToolSetup.exe Size=0.1 Bit=2 Version=1.0.0.0
    "Caption=Zelvarin Check Tool" "Description=A signed 64-bit NSIS installer"
    "UnInsallGUID=$TOOL_KEY" SilentKey=/S URL=https://example.org/tool "SHA256=$sha_old"
    "Signer=Zelvarin Check Vendor")
VIEWER=(Folder=Viewer FileName=Viewer.msi Bit=2 Version=1.0.0 "Caption=Zelvarin Check Viewer"
    "UnInsallGUID=$P1" SilentKey=/qn)
CLOCK=(GroupId=1 Folder=Clock FileName=Clock.zip TypeProcess=0 "Caption=Check Clock")
section module Tool "${TOOL[@]}" | as_utf16 > "$m/AppZLV/Module/Tool.txt"
section module Viewer "${VIEWER[@]}" | as_utf16 > "$m/AppZLV/Module/Viewer.txt"
section module Clock "${CLOCK[@]}" | as_utf16 > "$m/AppZLV/Module/Clock.txt"
office() { section profile Tool "${TOOL[@]}"; section profile Viewer "${VIEWER[@]}"
    section profile Clock "${CLOCK[@]}"; }
office | as_utf16 > "$m/AppZLV/Profile/Office.pf"
desk() { section profile Viewer "${VIEWER[@]}" "Description=Für das Prüfer-Büro"; }
desk | as_utf8 > "$m/AppZLV/Profile/Team/Desk.pf"

# One start of /check: its exit code in $rc, its output in the file $out_file and its lines in
# $out. Each start writes a file of its own.
starts=0
check() { # medium switches...
    out_file="$work/out-$((starts += 1)).txt"
    rc="$(AUTO_OUT="$out_file" start_auto "$@")"
    out="$(tr -d '\r' < "$out_file" 2>/dev/null || true)"
}
lines() { grep -E "^($1): " <<< "$out" || true; }
report() { winpath "$work/$1"; }
key_version() { # key: the DisplayVersion of an uninstall key, empty without one
    "$WINE64" reg query "$UNINSTALL\\$1" /v DisplayVersion 2>/dev/null | tr -d '\r' |
        awk '$1 == "DisplayVersion" {print $3}'
}
log_file="$roaming/Zelvarin/Zelvarin.log"

# 1. The clean medium checks clean, the files' hashes and signer too, and installs version 1.0.
check "$m" /check /hash
[ "$rc" = 0 ] || fail "/check /hash on the clean medium ended with '$rc':"$'\n'"$out"
[ -z "$(lines 'error|warning')" ] || fail "the clean medium has findings:"$'\n'"$out"
grep -q '0 errors, 0 warnings, 0 notes' <<< "$out" || fail "no closing count:"$'\n'"$out"
rc="$(start_auto "$m" /auto)"
[ "$rc" = 0 ] || fail "/auto on the clean medium ended with '$rc':"$'\n'"$(utf8 "$log_file")"
[ "$(key_version "$TOOL_KEY")" = 1.0.0.0 ] && [ "$(key_version "$P1")" = 1.0.0 ] ||
    fail "version 1.0 was not installed: '$(key_version "$TOOL_KEY")' '$(key_version "$P1")'"

# 2. A copy with one fault of each kind.
f="$work/faulty"
cp -a "$m" "$f"
section module Broken "${CLOCK[@]}" | as_utf16 > "$f/AppZLV/Module/Broken.txt"
section module Other "${CLOCK[@]}" | as_utf16 > "$f/AppZLV/Module/Nameless.txt"
section module Wide "${VIEWER[@]}" Bit=1 | as_utf16 > "$f/AppZLV/Module/Wide.txt"
echo "no archive" > "$f/Software/Clock/fake.zip"
{
    office
    section profile NoCaption "${CLOCK[@]}" Caption=
    section profile Gone "${TOOL[@]}" FileName=absent.exe
    section profile Needy "${CLOCK[@]}" RequiresFile=Nobody
    section profile Picky "${CLOCK[@]}" ExcludeFile=Ghost
    section profile Chicken "${CLOCK[@]}" RequiresFile=Egg
    section profile Egg "${CLOCK[@]}" RequiresFile=Chicken
    section profile Twice "${CLOCK[@]}"
    section profile Twice "${CLOCK[@]}"
    section profile Elsewhere "${CLOCK[@]}" GroupId=7
    section profile Fake "${CLOCK[@]}" FileName=fake.zip
    section profile BadHash "${TOOL[@]}" SHA256=$(printf '0%.0s' {1..64})
    section profile BadSigner "${TOOL[@]}" "Signer=Someone Else"
    section profile Quiet "${TOOL[@]}" SilentKey=
    section profile Coded "${VIEWER[@]}" 'UnInsallGUID={00000000-0000-0000-0000-000000000000}'
    section profile Dated "${TOOL[@]}" Version=0.9
} | as_utf16 > "$f/AppZLV/Profile/Office.pf"
{ desk; section profile Prüfer "${TOOL[@]}" FileName=nicht-da.exe; } |
    as_utf8 > "$f/AppZLV/Profile/Team/Desk.pf"
before="$(listing "$f")"

# Every expected finding (severity|rule|file|section as a pattern) must be in the JSON report and
# be printed as "severity: WHERE: ..."; none of the report's findings may match an unexpected one
# (file|rule pattern|section pattern); the counts of the report and of the closing line must be
# those of its findings.
verify() { # report expected unexpected
    python3 - "$work/$1" "$out_file" "$2" "$3" <<'PY' || fail "/check findings:"$'\n'"$out"
import json, re, sys
report = json.load(open(sys.argv[1], encoding="utf-8"))
printed = open(sys.argv[2], encoding="utf-8").read().replace("\r", "").split("\n")
rows = lambda text, parts: [line.split("|", parts - 1) for line in text.strip().split("\n") if line]
findings = report["findings"]
bad = []
for severity, rule, file, section in rows(sys.argv[3], 4):
    if not any(f["severity"] == severity and f["rule"] == rule and f["file"] == file
               and re.fullmatch(section, f["section"]) for f in findings):
        bad.append(f"no {severity} {rule} at {file} [{section}] in the report")
    where = re.escape(file) + (rf" \[(?:{section})\]" if section else "")
    if not any(re.match(rf"{severity}: {where}: \S", line) for line in printed):
        bad.append(f"no printed line '{severity}: {file} [{section}]: ...'")
for file, rule, section in rows(sys.argv[4], 3):
    for f in findings:
        if (f["file"] == file and re.fullmatch(rule, f["rule"])
                and re.fullmatch(section, f["section"])):
            bad.append(f"a finding at the clean {file} [{f['section']}]: {f['rule']}: {f['what']}")
counts = {s: sum(f["severity"] + "s" == s for f in findings)
          for s in ("errors", "warnings", "notes")}
for name, count in counts.items():
    if report[name] != count:
        bad.append(f"the report counts {report[name]} {name}, its findings {count}")
# "1 error" is as good as "1 errors".
closing = "{errors} errors?, {warnings} warnings?, {notes} notes?".format(**counts)
if not any(re.search(rf"\b{closing}\b", line) for line in printed):
    bad.append(f"no closing line '{closing}'")
if bad:
    print("\n".join(bad + ["report:", json.dumps(findings, indent=1, ensure_ascii=False)]))
    sys.exit(1)
PY
}
clean_places='Module\Tool.txt|.*|
Module\Viewer.txt|.*|
Module\Clock.txt|.*|
Profile\Office.pf|.*|Tool|Viewer|Clock
Profile\Team\Desk.pf|.*|Viewer'

# A Windows program holds Broken.txt open without sharing during the full check: it can't be
# read.
cat > "$work/locker.nsi" <<'EOF'
Unicode true
Target amd64-unicode
RequestExecutionLevel user
SilentInstall silent
OutFile "${OUTFILE}"
Section
  System::Call 'kernel32::CreateFileW(w "${HELD}", i 0x80000000, i 0, p 0, i 3, i 0x80, p 0) p .r0'
  FileOpen $1 "${READY}" w
  FileWrite $1 "$0"
  FileClose $1
  StrCpy $2 0
  wait:
    IfFileExists "${RELEASE}" done
    IntOp $2 $2 + 1
    IntCmp $2 1200 done
    Sleep 100
    Goto wait
  done:
SectionEnd
EOF
makensis -V1 "-DOUTFILE=$work/locker.exe" "-DHELD=$(winpath "$f/AppZLV/Module/Broken.txt")" \
    "-DREADY=$(winpath "$work/held")" "-DRELEASE=$(winpath "$work/release")" "$work/locker.nsi" \
    >/dev/null || fail "makensis failed on the locker"
"$WINE64" "$work/locker.exe" &
locker=$!
end=$((SECONDS + 30))
until [ -s "$work/held" ]; do
    [ $SECONDS -lt $end ] || fail "the locker did not start"
    sleep 0.2
done
[ "$(cat "$work/held")" != -1 ] || fail "the locker could not open Broken.txt"
check "$f" /check /hash "/report=$(report full.json)"
touch "$work/release"
wait $locker || true
[ "$rc" = 1 ] || fail "/check /hash on the faulty medium ended with '$rc', not 1:"$'\n'"$out"
verify full.json 'error|unreadable|Module\Broken.txt|
error|no-section|Module\Nameless.txt|
error|platform-mismatch|Module\Wide.txt|
warning|unused-module|Module\Wide.txt|
error|missing-value|Profile\Office.pf|NoCaption
error|installer-missing|Profile\Office.pf|Gone
error|installer-missing|Profile\Team\Desk.pf|Prüfer
error|unknown-relation|Profile\Office.pf|Needy
error|unknown-relation|Profile\Office.pf|Picky
error|requirement-cycle|Profile\Office.pf|Chicken|Egg
error|repeated-section|Profile\Office.pf|Twice
error|unknown-group|Profile\Office.pf|Elsewhere
error|not-zip|Profile\Office.pf|Fake
error|sha256-mismatch|Profile\Office.pf|BadHash
error|signer-mismatch|Profile\Office.pf|BadSigner
warning|empty-silent-key|Profile\Office.pf|Quiet
warning|product-code-mismatch|Profile\Office.pf|Coded
warning|version-mismatch|Profile\Office.pf|Dated
warning|module-gone|Profile\Team\Desk.pf|Prüfer' "$clean_places"

# One profile, the UTF-8 one in a subfolder, by its name in any letter case: its findings only.
check "$f" /check /profile=desk "/report=$(report desk.json)"
[ "$rc" = 1 ] || fail "/check /profile=desk ended with '$rc', not 1:"$'\n'"$out"
verify desk.json 'error|installer-missing|Profile\Team\Desk.pf|Prüfer' "$clean_places
Profile\Office.pf|.*|.*
Module\Wide.txt|.*|"
# Without /hash the files are not read whole: no SHA-256 or signer finding. Switches take "-" and
# any letter case.
check "$f" -CHECK -Profile=Office "-Report=$(report office.json)"
[ "$rc" = 1 ] || fail "-CHECK -Profile=Office ended with '$rc', not 1:"$'\n'"$out"
verify office.json 'error|installer-missing|Profile\Office.pf|Gone' "$clean_places
Profile\Team\Desk.pf|.*|.*
Profile\Office.pf|sha256-mismatch|.*
Profile\Office.pf|signer-mismatch|.*"
# Refused starts.
mkdir -p "$work/bare"
cp "$EXE" "$work/bare/Zelvar.exe"
while IFS='|' read -r medium arguments; do
    check "$medium" $arguments
    [ "$rc" = 4 ] || fail "'$arguments' on $medium ended with '$rc', not 4:"$'\n'"$out"
done <<CASES
$f|/check /hahs
$f|/check /profile=Nope
$work/bare|/check
CASES
[ "$(listing "$f")" = "$before" ] ||
    fail "/check wrote on the medium:"$'\n'"$(diff <(echo "$before") <(listing "$f") || true)"

# 3. Newer installers beside the old ones, and two of other products with higher versions.
nsis "$m/Software/Tool/tool_next.exe" "Zelvarin Check Tool" 2.0.0.0 "$TOOL_KEY"
nsis "$m/Software/Tool/helper.exe" "Zelvarin Check Helper" 3.0.0.0 ZelvarinCheckHelper
msi "$m/Software/Viewer/pkg-b.msi" "Zelvarin Check Viewer" 2.0.0 "$P2" "$UPGRADE" \
    '{6F1C2B7E-0D7A-4E55-9A41-1C3B8F2D7AC2}'
msi "$m/Software/Viewer/other.msi" "Zelvarin Check Other" 3.0.0 "$P3" "$OTHER_UPGRADE" \
    '{6F1C2B7E-0D7A-4E55-9A41-1C3B8F2D7AC3}'
sha_new="$(sha256sum "$m/Software/Tool/tool_next.exe" | cut -d' ' -f1)"
mkdir -p "$work/was"
for file in Module/Tool.txt Module/Viewer.txt Profile/Office.pf Profile/Team/Desk.pf; do
    cp "$m/AppZLV/$file" "$work/was/${file//\//_}"
done
before="$(listing "$m")"
check "$m" /check
[ "$rc" = 0 ] || fail "/check with newer installers ended with '$rc':"$'\n'"$out"
notes="$(lines note)"
[ "$(grep -c . <<< "$notes")" = 2 ] &&
    grep -E '^note: Module\\Tool\.txt: .*tool_next\.exe' <<< "$notes" >/dev/null &&
    grep -E '^note: Module\\Viewer\.txt: .*pkg-b\.msi' <<< "$notes" >/dev/null ||
    fail "not the two notes of the newer installers:"$'\n'"$out"
! grep -qE 'helper\.exe|other\.msi' <<< "$out" || fail "another product was taken:"$'\n'"$out"
[ "$(listing "$m")" = "$before" ] || fail "/check without /update wrote on the medium"

check "$m" /check /update
[ "$rc" = 0 ] || fail "/check /update ended with '$rc':"$'\n'"$out"
# The SHA-256 as written, whatever the letter case of its hex digits.
sha_written="$(utf8 "$m/AppZLV/Module/Tool.txt" | sed -n 's/^SHA256=//p')"
[ "${sha_written,,}" = "$sha_new" ] ||
    fail "the module's SHA256 is '$sha_written', not the new file's $sha_new"
changes() { # where old-file new-file old-version new-version [key old new]...
    local where=$1
    echo "$where: FileName: $2 -> $3"
    echo "$where: Version: $4 -> $5"
    shift 5
    while [ $# -gt 0 ]; do echo "$where: $1: $2 -> $3"; shift 3; done
}
expected="$({
    for where in 'Module\Tool.txt' 'Profile\Office.pf [Tool]'; do
        changes "$where" ToolSetup.exe tool_next.exe 1.0.0.0 2.0.0.0 \
            SHA256 "$sha_old" "$sha_written"
    done
    for where in 'Module\Viewer.txt' 'Profile\Office.pf [Viewer]' \
        'Profile\Team\Desk.pf [Viewer]'; do
        changes "$where" Viewer.msi pkg-b.msi 1.0.0 2.0.0 UnInsallGUID "$P1" "$P2"
    done
} | sort)"
printed="$(grep -E '^(Module|Profile)\\' <<< "$out" | sort || true)"
[ "$printed" = "$expected" ] ||
    fail "the change lines:"$'\n'"$(diff <(echo "$expected") <(echo "$printed") || true)"$'\n'"$out"
# Each file is the old one with only those values changed, in its own encoding and line ends.
edited() { # file [section] key=value... [section] key=value...
    python3 - "$work/was/${1//\//_}" "$m/AppZLV/$1" "${@:2}" <<'PY' || fail "$1 after /update"
import difflib, sys
was, now = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read()
values, section = {}, None
for arg in sys.argv[3:]:
    if arg.startswith("["):
        section = arg
    else:
        values.setdefault(section, {}).update([arg.split("=", 1)])
codec, bom = ("utf-16-le", b"\xff\xfe") if was.startswith(b"\xff\xfe") else \
             ("utf-8", b"\xef\xbb\xbf") if was.startswith(b"\xef\xbb\xbf") else ("utf-8", b"")
lines, section, done = was[len(bom):].decode(codec).splitlines(True), None, set()
for i, line in enumerate(lines):
    text = line.rstrip("\r\n")
    if text.startswith("["):
        section = text
    key = text.split("=", 1)[0]
    if key in values.get(section, {}) and (section, key) not in done:
        lines[i] = f"{key}={values[section][key]}" + line[len(text):]
        done.add((section, key))
want = bom + "".join(lines).encode(codec)
missing = [f"{s} {k}" for s in values for k in values[s] if (s, k) not in done]
if missing:
    sys.exit(f"no line for {', '.join(missing)} in the old file")
if now != want:
    show = lambda b: b.decode(codec, "replace").splitlines()
    diff = difflib.unified_diff(show(want), show(now), "expected", "written", lineterm="")
    print("\n".join(diff))
    print(f"(expected {len(want)} bytes, written {len(now)}, beginning {now[:3]!r})")
    sys.exit(1)
PY
}
tool_values=(FileName=tool_next.exe Version=2.0.0.0 "SHA256=$sha_written")
viewer_values=(FileName=pkg-b.msi Version=2.0.0 "UnInsallGUID=$P2")
edited Module/Tool.txt [Tool] "${tool_values[@]}"
edited Module/Viewer.txt [Viewer] "${viewer_values[@]}"
edited Profile/Office.pf [Tool] "${tool_values[@]}" [Viewer] "${viewer_values[@]}"
edited Profile/Team/Desk.pf [Viewer] "${viewer_values[@]}"

# The updated medium checks clean, the files' hashes and signer too.
check "$m" /check /hash
[ "$rc" = 0 ] && grep -q '0 errors, 0 warnings, 0 notes' <<< "$out" ||
    fail "/check /hash after /update ended with '$rc':"$'\n'"$out"

# 4. /auto installs the new versions over the old.
rc="$(start_auto "$m" /auto)"
[ "$rc" = 0 ] || fail "/auto after /update ended with '$rc':"$'\n'"$(utf8 "$log_file")"
[ "$(key_version "$TOOL_KEY")" = 2.0.0.0 ] && [ "$(key_version "$P2")" = 2.0.0 ] || fail \
    "version 2.0 was not installed: '$(key_version "$TOOL_KEY")' '$(key_version "$P2")':"$'\n'"$(
        utf8 "$log_file")"
echo "PASS catalogue_check"
