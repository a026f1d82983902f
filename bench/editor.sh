#!/bin/bash
# The editor's speed figures under Wine and Xvfb: opening on 2,000 modules, and one module read
# into the fields and written back, each against plain reading (and writing) of the same files.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$ROOT/tools/wine-run" \
    "$ROOT/build/win64/tests/EditorBench.exe" "Z:${folder//\//\\}" "${N:-2000}"
