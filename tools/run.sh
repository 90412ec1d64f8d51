#!/usr/bin/env bash
# Builds vantor and starts it on the working directory (or the directory
# given). Without a DISPLAY it starts on a virtual display and saves a
# screenshot, since nothing could be seen otherwise.
set -euo pipefail
here=$(pwd)
cd "$(dirname "$0")/.."
top=$(pwd)
tools/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target vantor 2>/dev/null || {
  cmake --build build -j"$(nproc)"
  echo "run: the libraries are built; the program itself does not exist yet in this version." >&2
  exit 0
}
cd "${1:-$here}"
if [ -n "${DISPLAY:-}" ]; then
  exec "$top/build/src/main/vantor"
fi
shot="$top/vantor-screenshot.png"
echo "run: no DISPLAY; starting vantor on a virtual display." >&2
echo "run: a screenshot goes to $shot after the first window shows; run with DISPLAY set to see it live." >&2
"$top/tools/with-display.sh" bash -c '
  "$0" & pid=$!
  xdotool search --sync --onlyvisible --name "vantor" >/dev/null
  sleep 1   # let the first paint finish before the picture is taken
  import -window root "$1"
  echo "run: screenshot saved: $1" >&2
  wait $pid' "$top/build/src/main/vantor" "$shot"
