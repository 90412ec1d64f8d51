#!/usr/bin/env bash
# Builds vantor and starts it on the working directory (or the directory
# given). Without a DISPLAY it starts on a virtual display and saves a
# screenshot, since nothing could be seen otherwise.
set -euo pipefail
here=$(pwd)
cd "$(dirname "$0")/.."
top=$(pwd)
tools/deps.sh
cd "${1:-$here}"
if [ -n "${DISPLAY:-}" ]; then
  # the program as it installs: without the test support
  cmake -S "$top" -B "$top/build-release" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOR_PROBE=OFF >/dev/null
  cmake --build "$top/build-release" -j"$(nproc)" --target vantor
  exec "$top/build-release/src/main/vantor"
fi
# Headless, the screenshot waits for the first window to be fully drawn,
# which only the test support's build says.
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOR_PROBE=ON >/dev/null
cmake --build "$top/build" -j"$(nproc)" --target vantor
shot="$top/vantor-screenshot.png"
echo "run: no DISPLAY; starting vantor on a virtual display." >&2
echo "run: a screenshot goes to $shot after the first window shows." >&2
echo "run: to see and use it live, run this command from an X session (DISPLAY set). Ctrl-C stops it." >&2
# VANTOR_TRACE makes the program say when its first window is fully drawn
"$top/tools/with-display.sh" bash -c '
  log=$(mktemp)
  VANTOR_TRACE=1 "$0" 2>"$log" & pid=$!
  for _ in $(seq 1200); do
    grep -q "^vantor: painted" "$log" && break
    kill -0 $pid 2>/dev/null || break
    sleep 0.05
  done
  grep -v "^vantor: painted" "$log" >&2
  if grep -q "^vantor: painted" "$log"; then
    import -window root "$1"
    echo "run: screenshot saved: $1" >&2
  fi
  rm -f "$log"
  wait $pid' "$top/build/src/main/vantor" "$shot"
