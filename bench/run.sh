#!/bin/bash
# Runs every native benchmark of build/native (bench_check among them: the catalogue check on a
# medium at 0 and 30 ms a call); with --wine also the Windows-side hashing benches under Wine,
# which need build/win64: one 1 GiB installer against sha256sum (hash_sha256.sh) and
# Zelvar.exe /check /hash on 2,000 installers of 2 MiB against hashing them alone (check_hash.sh).
# Buffers of tens of MB would otherwise come fresh from mmap on every iteration and pay a page
# fault per 4 KB page (very slow on virtual machines); keeping them on the heap makes every size
# measure the same code path, which is what the linearity figures compare.
set -euo pipefail
cd "$(dirname "$0")/.."
export GLIBC_TUNABLES=glibc.malloc.mmap_threshold=1073741824:glibc.malloc.trim_threshold=4294967295
for b in build/native/bench/bench_*; do
    [ -x "$b" ] && "$b" --benchmark_min_time=1
done
if [ "${1:-}" = --wine ]; then
    unset GLIBC_TUNABLES
    bash bench/hash_sha256.sh
    bash bench/check_hash.sh
fi
