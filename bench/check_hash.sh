#!/bin/bash
# The catalogue check with the file checks (Zelvar.exe /check /hash) under Wine on a medium on
# disk: N module files (2,000 by default) in the editor's layout in 12 groups, each with the
# SHA256 of its installer, a profile of all N sections, and N installers of SIZE_MB MiB of random
# bytes (2 by default, 4 GiB in all), each in a folder of its own (Software\GroupG\AppN). Every
# value is right, so the check must end with exit code 0 and no finding.
# Against it: the same files hashed alone through the program's own hashing (CNG, HashBench.exe
# @list) on as many threads as the machine has cores (THREADS; the check hashes on several
# threads at once too); and /check without /hash on the same medium, which reads the catalogue,
# lists the folders and opens each installer without reading it whole. The three are run in
# turn, ROUNDS times (3 by default), with the files in the page cache, so that a drift of the
# machine's speed meets all of them; each figure is the median of its runs, of the whole process
# (Wine's start included), in wall seconds and in CPU seconds (user and system): on a busy
# machine a process's wall time depends on how many threads it claims the cores with, so the CPU
# ratio is the steadier one. Prints the medians and /check /hash against hashing alone.
# Usage: bash bench/check_hash.sh   (after building build/win64; BUILD=folder for another tree)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${BUILD:-$ROOT/build/win64}"
N="${N:-2000}"
SIZE_MB="${SIZE_MB:-2}"
ROUNDS="${ROUNDS:-3}"
THREADS="${THREADS:-$(nproc)}"
source "$ROOT/tools/wine-env.sh"
zlv_wine_boot
for f in "$BUILD/Zelvar.exe" "$BUILD/tests/HashBench.exe"; do
    [ -f "$f" ] || { echo "$f is missing: build $BUILD first" >&2; exit 1; }
done
# Its medium is kept in $ZLV_BENCH_DIR when set (made again only when N or SIZE_MB changed);
# otherwise this run makes it in a folder of its own and removes it at the end.
if [ -n "${ZLV_BENCH_DIR:-}" ]; then
    dir=$ZLV_BENCH_DIR/check-hash
else
    dir=$(mktemp -d "${TMPDIR:-/tmp}/zlv-bench-check-hash.XXXXXX")
    trap 'rm -rf "$dir"' EXIT
fi
m="$dir/medium"
mkdir -p "$dir"

if [ "$(cat "$m/made" 2>/dev/null)" != "$N $SIZE_MB" ]; then
    rm -rf "$m"
    mkdir -p "$m/AppZLV/Config" "$m/AppZLV/Module" "$m/AppZLV/Profile" "$m/Lang"
    echo "making the medium: $N installers of $SIZE_MB MiB" >&2
    python3 - "$m" "$N" "$SIZE_MB" <<'EOF'
import hashlib, os, sys

medium, count, size_mb = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
GROUPS = 12

def utf16(lines):
    return b'\xff\xfe' + ''.join(line + '\r\n' for line in lines).encode('utf-16-le')

with open(os.path.join(medium, 'AppZLV', 'Config', 'DefGroup.txt'), 'wb') as f:
    f.write(utf16([f'{g}=Group number {g}' for g in range(GROUPS)]))
profile = []
for i in range(count):
    name = f'Application {i}'
    group = i % GROUPS
    folder = f'Group{group}\\App{i}'
    file_name = f'setup-{i}.exe'
    target = os.path.join(medium, 'Software', f'Group{group}', f'App{i}')
    os.makedirs(target, exist_ok=True)
    data = os.urandom(size_mb << 20)
    with open(os.path.join(target, file_name), 'wb') as f:
        f.write(data)
    values = [('GroupId', str(group)), ('Items', str(i // GROUPS + 1)), ('Folder', folder),
              ('FileName', file_name), ('Size', f'{size_mb}.00 Mb'), ('License', str(i % 3)),
              ('Bit', '0'), ('Version', f'1.{i}.0'), ('Caption', name), ('Selected', '2'),
              ('TypeProcess', '1'), ('Reboot', '0'), ('Shortcut', '0'),
              ('Description', f'A useful application for everyday work, number {i}'),
              ('UnInsallGUID', '{4F2C1B7A-0000-4000-8000-%d}' % (100000 + i)),
              ('SilentKey', '/S'), ('PreFile', ''), ('PostFile', ''), ('ExcludeFile', ''),
              ('RequiresFile', ''), ('URL', f'https://example.org/app{i}'),
              ('SHA256', hashlib.sha256(data).hexdigest())]
    with open(os.path.join(medium, 'AppZLV', 'Module', name + '.txt'), 'wb') as f:
        f.write(utf16([f'[{name}]'] + [f'{k}={v}' for k, v in values]))
    profile += [f'[{name}]'] + [f'{k}={v}' for k, v in values if k != 'Items']
    profile += [f'ImageIndex={i}', '']
with open(os.path.join(medium, 'AppZLV', 'Profile', 'Big.pf'), 'wb') as f:
    f.write(utf16(profile))
EOF
    cp "$BUILD/Zelvar.exe" "$m/Zelvar.exe"
    echo "$N $SIZE_MB" > "$m/made"
else
    cp "$BUILD/Zelvar.exe" "$m/Zelvar.exe"
fi

# The installers as HashBench's list (Windows paths, in module order) and their digests as the
# modules give them.
win_medium="$(winepath -w "$m")"
python3 - "$m" "$N" "$win_medium" "$dir/list.txt" "$dir/expected.txt" <<'EOF'
import os, sys
medium, count, win, listing, expected = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5]
with open(listing, 'w', newline='\r\n') as paths, open(expected, 'w') as digests:
    for i in range(count):
        paths.write(f'{win}\\Software\\Group{i % 12}\\App{i}\\setup-{i}.exe\n')
        text = open(os.path.join(medium, 'AppZLV', 'Module', f'Application {i}.txt'), 'rb').read()
        for line in text[2:].decode('utf-16-le').splitlines():
            if line.startswith('SHA256='):
                digests.write(line[len('SHA256='):] + '\n')
EOF
cat "$m"/Software/*/*/* > /dev/null

# Runs one command with its output in $dir/out; prints its wall seconds and its CPU seconds (user
# and system, of the process and what it waited for). A run that fails stops the bench with its
# output.
timed() { # command...
    local TIMEFORMAT='%R %U %S' rc=0 real user system
    { time "$@" > "$dir/out" 2>&1; } 2> "$dir/time" || rc=$?
    if [ "$rc" != 0 ]; then
        echo "$* ended with exit code $rc:" >&2
        tr -d '\r' < "$dir/out" | tail -40 >&2
        exit 1
    fi
    read -r real user system < "$dir/time"
    echo "$real $(echo "$user + $system" | bc)"
}
check() { (cd "$m" && "$WINE64" ./Zelvar.exe /check "$@"); }
hash_alone() { "$WINE64" "$BUILD/tests/HashBench.exe" "@$(winepath -w "$dir/list.txt")" "$THREADS"; }
clean_check() { # the output of a /check run: nothing but the closing count
    local out
    out="$(tr -d '\r' < "$dir/out")"
    [ "$out" = "0 errors, 0 warnings, 0 notes" ] || {
        echo "the check found something:" >&2
        head -40 <<< "$out" >&2
        exit 1
    }
}

# A warm Wine, and the digests of the hashing alone checked against the modules' once.
timed hash_alone > /dev/null
tr -d '\r' < "$dir/out" | grep -v '^files ' | cut -d' ' -f1 | diff -q - "$dir/expected.txt" > /dev/null ||
    { echo "HashBench's digests are not the modules'" >&2; exit 1; }
timed check > /dev/null
clean_check

: > "$dir/check-hash.txt"
: > "$dir/hash.txt"
: > "$dir/check.txt"
for round in $(seq 1 "$ROUNDS"); do
    timed check /hash >> "$dir/check-hash.txt"
    clean_check
    timed hash_alone >> "$dir/hash.txt"
    timed check >> "$dir/check.txt"
    clean_check
    echo "round $round (wall, CPU s): /check /hash $(tail -1 "$dir/check-hash.txt")," \
        "hashing alone $(tail -1 "$dir/hash.txt"), /check $(tail -1 "$dir/check.txt")" >&2
done
python3 - "$N" "$SIZE_MB" "$THREADS" "$dir/check-hash.txt" "$dir/hash.txt" "$dir/check.txt" <<'EOF'
import statistics, sys
n, size_mb, threads = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
def medians(path):
    runs = [tuple(map(float, line.split())) for line in open(path) if line.strip()]
    return statistics.median(r[0] for r in runs), statistics.median(r[1] for r in runs)
(ch_wall, ch_cpu), (h_wall, h_cpu), (c_wall, c_cpu) = map(medians, sys.argv[4:7])
print(f'{n} installers, {n * size_mb / 1024:.2f} GiB; medians of the runs, wall (CPU) seconds:')
print(f'  /check /hash                {ch_wall:7.2f} ({ch_cpu:.2f})')
print(f'  hashing alone, {threads} threads   {h_wall:7.2f} ({h_cpu:.2f})')
print(f'  /check                      {c_wall:7.2f} ({c_cpu:.2f})')
print(f'/check /hash against hashing alone: {ch_wall / h_wall:.2f}x wall, {ch_cpu / h_cpu:.2f}x CPU')
EOF
