#!/usr/bin/env bash
# The program as a release builds it: without the test support
# (VANTOR_PROBE off), in a build directory of its own. The install test
# installs and packages from there; kept between runs, only what changed
# is built again.
# Usage: release_build.sh SOURCE_DIR RELEASE_BUILD_DIR
set -euo pipefail
src=$1 release=$2
mkdir -p "$release"
cmake -S "$src" -B "$release" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOR_PROBE=OFF -DVANTOR_TESTS=OFF \
  -DVANTOR_BENCH=OFF -DVANTOR_WERROR=ON >"$release/configure.log" 2>&1 ||
  { cat "$release/configure.log" >&2; exit 1; }
jobs=$(nproc); [ "$jobs" -le 8 ] || jobs=8  # beside the tests that run meanwhile
cmake --build "$release" -j"$jobs" --target vantor vantor_installfiles >"$release/build.log" 2>&1 ||
  { tail -40 "$release/build.log" >&2; exit 1; }
