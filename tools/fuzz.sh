#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number
# of seconds (default 300). Crashes are kept under build-fuzz/crashes/.
set -euo pipefail
secs=${1:-300}
cd "$(dirname "$0")/.."
tools/deps.sh
build=build-fuzz
CXX=clang++ cmake -S . -B "$build" -DVANTOR_FUZZ=ON -DVANTOR_GUI=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVANTOR_WERROR="${VANTOR_WERROR:-ON}" >/dev/null
cmake --build "$build" -j"$(nproc)"
mkdir -p "$build/crashes"
for t in "$build"/fuzz/fuzz_*; do
  [ -x "$t" ] || continue
  name=$(basename "$t")
  corpus="$build/corpus/$name"; mkdir -p "$corpus"
  seeds="fuzz/seeds/${name#fuzz_}"
  echo "fuzz: $name for ${secs}s" >&2
  "$t" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$build/crashes/$name-" "$corpus" $( [ -d "$seeds" ] && echo "$seeds" ) \
       2> "$build/$name.log" || { tail -40 "$build/$name.log" >&2; exit 1; }
done
