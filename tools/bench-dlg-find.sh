#!/usr/bin/env bash
# The Find dialog's path (Start, the walk, its pacing and dispatching, every
# hit added to the list) against find -name, on a private display, on a
# scratch tree of 202,001 entries made on the file system of the work tree
# (VANTOR_BENCH_DIR to choose another):
#   tools/bench-dlg-find.sh [repeats]
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
build=${VANTOR_BUILD_DIR:-build}
scratch=${VANTOR_BENCH_DIR:-$PWD/$build/bench-dlg-find-scratch}
mkdir -p "$scratch"
df -h "$scratch"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOR_PROBE=ON >/dev/null
cmake --build "$build" --target bench_dlg_find -j"$(nproc)" >/dev/null
trap 'rm -rf "$scratch"' EXIT
tools/with-display.sh "$build/bench/bench_dlg_find" "$scratch" "${1:-4}"
