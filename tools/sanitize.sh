#!/usr/bin/env bash
# Builds the libraries and unit tests with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs the unit tests (no display needed).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
build=build-asan
cmake -S . -B "$build" -DVANTOR_SANITIZE=ON -DVANTOR_GUI=OFF -DVANTOR_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" -j"$(nproc)"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$build" --output-on-failure -j"$(nproc)" -L unit
