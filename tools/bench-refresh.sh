#!/usr/bin/env bash
# How soon a file window shows changes made by other programs, with
# watching against the periodic check alone, and what a burst of 100,000
# creations costs it; on a private display. Prints the figures; nothing
# here is a pass/fail.
#   tools/bench-refresh.sh [runs]     (default 50)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VANTOR_BUILD_DIR:-build}
scratch=${VANTOR_BENCH_DIR:-$PWD/$build/bench-refresh-scratch}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOR_PROBE=ON >/dev/null
cmake --build "$build" --target vantor bench_refresh -j2 >/dev/null
tools/with-display.sh "$build/bench/bench_refresh" "$PWD/$build/src/main/vantor" "$scratch" "${1:-50}"
