#!/usr/bin/env bash
# Builds everything and runs every test: unit tests without a display, GUI
# and end-to-end tests on a private Xvfb display with a window manager.
# Warnings are errors here as in CI, so a warning found locally is found
# before CI; VANTOR_WERROR=OFF builds with warnings allowed.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
build=${VANTOR_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOR_PROBE=ON -DVANTOR_WERROR="${VANTOR_WERROR:-ON}" >/dev/null
cmake --build "$build" -j"$(nproc)"
tools/with-display.sh ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@"
