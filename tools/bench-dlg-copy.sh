#!/usr/bin/env bash
# The Copy/Move dialog's path (a file window's request, Start, the run with
# its bar, progress line and dispatching) against cp -a, on a private
# display, on scratch trees made on the file system of the work tree
# (VANTOR_BENCH_DIR to choose another):
#   tools/bench-dlg-copy.sh [small|big|all] [repeats]
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
build=${VANTOR_BUILD_DIR:-build}
scratch=${VANTOR_BENCH_DIR:-$PWD/$build/bench-dlg-scratch}
mkdir -p "$scratch"
df -h "$scratch"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOR_PROBE=ON >/dev/null
cmake --build "$build" --target bench_dlg_copy -j"$(nproc)" >/dev/null
trap 'rm -rf "$scratch"' EXIT
tools/with-display.sh "$build/bench/bench_dlg_copy" "$scratch" "${1:-all}" "${2:-4}"
