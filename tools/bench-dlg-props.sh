#!/usr/bin/env bash
# The Properties dialog (a recursive permission change started through its
# Start button's callback) against chmod -R on trees of 100,000 entries, on a scratch
# directory on the file system of the work tree (VANTOR_BENCH_DIR to choose
# another), under a private display.
#   tools/bench-dlg-props.sh [repeats]
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
build=${VANTOR_BUILD_DIR:-build-bench-gui}
scratch=${VANTOR_BENCH_DIR:-$PWD/$build/bench-scratch}
rm -rf "$scratch"
mkdir -p "$scratch"
df -h "$scratch"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOR_PROBE=ON >/dev/null
cmake --build "$build" --target bench_dlg_props -j"$(nproc)" >/dev/null
trap 'rm -rf "$scratch"' EXIT
tools/with-display.sh "$build/bench/bench_dlg_props" "$scratch" "${1:-6}"
