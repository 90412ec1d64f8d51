#!/usr/bin/env bash
# The copy and remove engines against cp -a and rm -rf, on scratch trees
# made on the file system of the work tree (VANTOR_BENCH_DIR to choose
# another; both tools always work on the same one).
#   tools/bench-copy.sh [big|small|all|move] [repeats]
# "move" moves both trees between the scratch directory and
# $VANTOR_BENCH_OTHER_DIR (default /dev/shm, which must be another file
# system) in each direction, against mv.
# The small-file removals dominate on a disk mounted with online discard
# (about a minute each here); "big" alone takes well under a minute.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
build=${VANTOR_BUILD_DIR:-build-bench}
scratch=${VANTOR_BENCH_DIR:-$PWD/$build/bench-scratch}
mkdir -p "$scratch"
df -h "$scratch"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOR_GUI=OFF >/dev/null
cmake --build "$build" --target bench_copy -j"$(nproc)" >/dev/null
trap 'rm -rf "$scratch"' EXIT
"$build/bench/bench_copy" "$scratch" "${1:-all}" "${2:-4}" "${VANTOR_BENCH_OTHER_DIR:-/dev/shm}"
