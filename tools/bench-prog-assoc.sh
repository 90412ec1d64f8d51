#!/usr/bin/env bash
# Association and icon-extension matching: patterns compiled once against
# matching each name afresh. Prints the cost per name and the ratio;
# nothing here is a pass/fail.
#
#   tools/bench-prog-assoc.sh [NAMES]      (default: 100000)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VANTOR_BENCH_BUILD_DIR:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVANTOR_GUI=OFF -DVANTOR_TESTS=OFF >/dev/null
cmake --build "$build" --target bench_prog_assoc -j"$(nproc)" >/dev/null
exec "$build/bench/bench_prog_assoc" "$@"
