#!/bin/bash
# Runs every native benchmark of build/native.
# Buffers of tens of MB would otherwise come fresh from mmap on every iteration and pay a page
# fault per 4 KB page (very slow on virtual machines); keeping them on the heap makes every size
# measure the same code path, which is what the linearity figures compare.
set -euo pipefail
cd "$(dirname "$0")/.."
export GLIBC_TUNABLES=glibc.malloc.mmap_threshold=1073741824:glibc.malloc.trim_threshold=4294967295
for b in build/native/bench/bench_*; do
    [ -x "$b" ] && "$b" --benchmark_min_time=1
done
