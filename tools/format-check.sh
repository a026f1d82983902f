#!/usr/bin/env bash
# Checks that C++ files are formatted as .clang-format says; with --fix, formats them in place.
# Usage: tools/format-check.sh [--fix] [file...]   (no files: every C++ file git tracks)
set -euo pipefail
cd "$(dirname "$0")/.."
fix=0
if [[ "${1:-}" == "--fix" ]]; then
    fix=1
    shift
fi
command -v clang-format >/dev/null || { echo "clang-format is missing (apt-get install clang-format)"; exit 2; }
if (($# == 0)); then
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
    files=("$@")
fi
if ((fix)); then
    clang-format -i "${files[@]}"
    exit 0
fi
if clang-format --dry-run --Werror "${files[@]}" 2> /tmp/format-check.$$; then
    rm -f /tmp/format-check.$$
    echo "format: ${#files[@]} files as .clang-format says"
    exit 0
fi
grep -o '^[^:]*:[0-9]*:[0-9]*: error' /tmp/format-check.$$ | cut -d: -f1 | sort | uniq -c |
    awk '{print $2 ": " $1 " places to format"}'
rm -f /tmp/format-check.$$
echo "format: run tools/format-check.sh --fix (or make format) and look at the change"
exit 1
