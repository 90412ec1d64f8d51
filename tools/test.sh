#!/usr/bin/env bash
# Builds everything and runs every test: unit tests without a display, GUI
# and end-to-end tests on a private Xvfb display with a window manager.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
build=${VANTOR_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
tools/with-display.sh ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@"
