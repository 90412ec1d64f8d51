#!/usr/bin/env bash
# Runs a command on a private Xvfb display with a window manager, and always
# stops both afterwards. Usage: tools/with-display.sh COMMAND [ARGS...]
set -uo pipefail
wm=${VANTOR_TEST_WM:-mwm}
dir=$(mktemp -d /tmp/vantor-display.XXXXXX)
mkfifo "$dir/fd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/fd" 2>"$dir/xvfb.log" &
xvfb=$!
# keep the pipe open for reading until the number arrived; Xvfb dies if the
# reader goes away early
num=""
exec 4<"$dir/fd"
while IFS= read -r -t 30 line <&4; do num=$line; break; done
if [ -z "$num" ]; then
  echo "with-display: Xvfb did not start:" >&2; cat "$dir/xvfb.log" >&2
  kill "$xvfb" 2>/dev/null; rm -rf "$dir"; exit 1
fi
export DISPLAY=":$num"
cleanup() {
  [ -n "${wmpid:-}" ] && kill -9 "$wmpid" 2>/dev/null
  kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null
  exec 4<&-
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
"$wm" >"$dir/wm.log" 2>&1 &
wmpid=$!
# mwm announces itself on the root window once it manages the screen;
# tests that start before that would see unmanaged windows
for _ in $(seq 200); do
  if [ "$wm" != mwm ] || xprop -root _MOTIF_WM_INFO 2>/dev/null | grep -q '='; then break; fi
  kill -0 "$wmpid" 2>/dev/null || { echo "with-display: $wm died" >&2; cat "$dir/wm.log" >&2; exit 1; }
  sleep 0.05
done
"$@"
rc=$?
exit $rc
