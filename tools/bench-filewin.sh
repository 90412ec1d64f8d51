#!/usr/bin/env bash
# Builds vantor and the file-window benchmark and runs it on a private
# display: first paint against ls -l, one expose at 1k and 1M entries under
# callgrind, and memory per entry at 1M entries. Fixture directories (up to
# a million empty files) are made once in ${VANTOR_BENCH_DIR:-/tmp/vantor-bench}.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
build=${VANTOR_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOR_PROBE=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target vantor bench_filewin
tools/with-display.sh "$build/bench/bench_filewin" "$build/src/main/vantor" "${VANTOR_BENCH_DIR:-/tmp/vantor-bench}"
