#!/usr/bin/env bash
# Builds everything, the X/Motif parts included, with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs the unit and GUI tests (labels "unit"
# and "gui", end-to-end scripts included) on a private display.
#
# Every report of every instrumented process goes to a file under
# $build/sanitizer/, also from processes whose exit status a test does not
# look at (the program an end-to-end script drives); the run fails when any
# report was written, and prints them all at the end.
# Usage: tools/sanitize.sh [CTEST ARGS...]; VANTOR_SANITIZE_LABELS (a ctest
# label regex) narrows the run, e.g. to "^unit$".
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
build=${VANTOR_ASAN_BUILD_DIR:-build-asan}
labels=${VANTOR_SANITIZE_LABELS:-^(unit|gui)$}
cmake -S . -B "$build" -DVANTOR_SANITIZE=ON -DVANTOR_GUI=ON -DVANTOR_BENCH=OFF -DVANTOR_PROBE=ON \
  -DVANTOR_WERROR="${VANTOR_WERROR:-ON}" -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" -j"$(nproc)"

reports=$PWD/$build/sanitizer
rm -rf "$reports"; mkdir -p "$reports"
# fast_unwind_on_malloc=0: the libraries are built without frame pointers;
# the slower unwinder follows a leak through them back to our call.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:fast_unwind_on_malloc=0:log_path=$reports/asan:log_exe_name=1"
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
# Sanitized programs run several times slower: GUI waits get longer deadlines.
export VANTOR_TEST_TIMEOUT_SCALE=${VANTOR_TEST_TIMEOUT_SCALE:-3}
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan:log_exe_name=1"

rc=0
tools/with-display.sh ctest --test-dir "$build" --output-on-failure -j"$(nproc)" -L "$labels" "$@" || rc=$?

mapfile -t found < <(find "$reports" -type f | sort)
if [ "${#found[@]}" -gt 0 ]; then
  for f in "${found[@]}"; do
    echo "==== sanitizer report ${f#"$PWD"/}" >&2
    cat "$f" >&2
  done
  echo "sanitize: ${#found[@]} sanitizer report(s):" >&2
  for f in "${found[@]}"; do
    # the report's first line, and the first frame in our sources
    echo "  ${f##*/}: $(grep -m1 -E 'ERROR|runtime error' "$f" | sed -E 's/^(==[^=]*)+==//')" >&2
    grep -m1 -E " in .* $PWD/(src|tests)/" "$f" | sed 's/^ */      /' >&2 || true
  done
  [ "$rc" -ne 0 ] || rc=1
fi
exit "$rc"
