#!/usr/bin/env bash
# Directory model benchmarks: reading, status and sorting against ls, and
# memory per entry. Prints one table of ratios; nothing here is a pass/fail.
#
#   tools/bench-dirmodel.sh [SIZE...]      (default: 10000 100000 1000000)
#
# The generated directories are kept in $VANTOR_BENCH_DATA (default
# ${TMPDIR:-/tmp}/vantor-bench-dirmodel) and reused by later runs; the first
# run at a million entries spends some minutes creating them. Remove that
# directory to free the space.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VANTOR_BENCH_BUILD_DIR:-build-bench}
data=${VANTOR_BENCH_DATA:-${TMPDIR:-/tmp}/vantor-bench-dirmodel}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVANTOR_GUI=OFF -DVANTOR_TESTS=OFF >/dev/null
cmake --build "$build" --target bench_dirmodel -j"$(nproc)" >/dev/null
if [ $# -eq 0 ]; then
  set -- 10000 100000 1000000
fi
exec "$build/bench/bench_dirmodel" --dir "$data" "$@"
