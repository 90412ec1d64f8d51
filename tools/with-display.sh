#!/usr/bin/env bash
# Runs a command on a private Xvfb display with a window manager, and always
# stops both afterwards. Usage: tools/with-display.sh COMMAND [ARGS...]
#
# The display is handed over only once it is usable: the server answers a
# client, and the window manager manages the screen. A server or window
# manager that fails to come up is started once more; when the second try
# fails too, both logs go to stderr and the script fails without running the
# command.
set -uo pipefail
wm=${VANTOR_TEST_WM:-mwm}
dir=$(mktemp -d /tmp/vantor-display.XXXXXX)
xvfb="" wmpid="" num=""

log() { echo "with-display: $*" >&2; }

# Polls COMMAND every 50 ms until it succeeds or SECONDS seconds have passed.
wait_for() {
  local secs=$1; shift
  local deadline=$(( $(date +%s%N) + secs * 1000000000 ))
  until "$@" >/dev/null 2>&1; do
    [ "$(date +%s%N)" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

stop_wm() {
  # mwm ignores SIGTERM
  [ -n "$wmpid" ] && { kill -9 "$wmpid" 2>/dev/null; wait "$wmpid" 2>/dev/null; }
  wmpid=""
}

gone() { ! kill -0 "$1"; }

stop_server() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null
    wait_for 5 gone "$xvfb" || kill -9 "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
  fi
  xvfb=""
  exec 4<&-
}

cleanup() {
  if [ -n "${cmdpid:-}" ]; then
    kill "$cmdpid" 2>/dev/null
    wait_for 5 gone "$cmdpid" || kill -9 "$cmdpid" 2>/dev/null
  fi
  stop_wm
  stop_server
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

server_answers() { xdpyinfo -display ":$num"; }

# Starts Xvfb on a free display (it writes the number it took to the pipe)
# and waits until it answers a client. -noreset: the probes that connect
# and go away must not make the server reset under the window manager.
start_server() {
  local try=$1
  rm -f "$dir/fd"; mkfifo "$dir/fd" || return 1
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$dir/fd" 2>"$dir/xvfb.$try.log" 4<&- &
  xvfb=$!
  # Keep the pipe open until the number has arrived: Xvfb dies when its
  # reader goes away early. The number and the newline may come in two
  # writes; read waits for the newline.
  exec 4<"$dir/fd"
  num=""
  IFS= read -r -t 30 num <&4 || num=""
  if [ -z "$num" ]; then
    log "Xvfb did not report a display (try $try)"
    return 1
  fi
  if ! wait_for 15 server_answers; then
    log "Xvfb on :$num does not answer (try $try)"
    return 1
  fi
}

wm_ready() {
  kill -0 "$wmpid" 2>/dev/null || return 2
  # mwm announces itself on the root window once it manages the screen;
  # tests that start before that would see unmanaged windows.
  [ "$wm" != mwm ] && return 0
  xprop -display ":$num" -root _MOTIF_WM_INFO 2>/dev/null | grep -q '='
}

start_wm() {
  local try=$1
  DISPLAY=":$num" "$wm" >"$dir/wm.$try.log" 2>&1 4<&- &
  wmpid=$!
  local deadline=$(( $(date +%s%N) + 15000000000 ))
  while :; do
    wm_ready; local st=$?
    [ "$st" -eq 0 ] && return 0
    if [ "$st" -eq 2 ]; then log "$wm died (try $try)"; wmpid=""; return 1; fi
    if [ "$(date +%s%N)" -ge "$deadline" ]; then log "$wm did not manage the screen (try $try)"; return 1; fi
    sleep 0.05
  done
}

show_logs() {
  local f
  for f in "$dir"/xvfb.*.log "$dir"/wm.*.log; do
    [ -e "$f" ] || continue
    echo "---- ${f##*/}" >&2
    cat "$f" >&2
  done
}

up=0
for server_try in 1 2; do
  if ! start_server "$server_try"; then
    stop_server
    continue
  fi
  for wm_try in 1 2; do
    if start_wm "$server_try.$wm_try"; then up=1; break; fi
    stop_wm
  done
  [ "$up" -eq 1 ] && break
  stop_server
done
if [ "$up" -ne 1 ]; then
  log "no usable display; logs follow"
  show_logs
  exit 1
fi

# The command runs in the background and the script waits for it, so that
# a signal to the script stops the command and the display at once (a
# foreground command would delay the traps until it ended). Its standard
# input stays the script's.
export DISPLAY=":$num"
"$@" 4<&- <&0 &
cmdpid=$!
wait "$cmdpid"
rc=$?
cmdpid=""
exit $rc
