#!/usr/bin/env bash
# Screenshots of one file window on a fixed fixture, in the three views and
# the three layouts, for comparing two builds pixel by pixel:
#   tools/shots-filewin.sh VANTOR OUTDIR
#   compare -metric AE OUTDIR1/large.png OUTDIR2/large.png null:
# The fixture has fixed names, sizes and times, lives at a fixed path (the
# title and the tree show it) and the program runs with an empty HOME, so two runs of
# the same build give the same pictures. Runs on a private display of its
# own; every wait is a poll under a deadline.
set -uo pipefail
if [ -z "${VANTOR_SHOTS_OWN_DISPLAY:-}" ]; then
  VANTOR_SHOTS_OWN_DISPLAY=1 exec "$(dirname "$0")/with-display.sh" bash "$0" "$@"
fi
vantor=$(realpath "$1")
out=$(realpath -m "${2:-shots}")
mkdir -p "$out"
# deep below a chain of single directories: the tree pane then shows only
# the chain, never the changing neighbours in /tmp (which other programs fill)
chain=/var/tmp/vantor-shots$(printf '/d%02d' $(seq 1 30))
fix=$chain/fixture
home=$(mktemp -d /tmp/vantor-shots-home.XXXXXX)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$home"
}
trap cleanup EXIT
. "$(dirname "$0")/../tests/e2e/lib.sh"

rm -rf /var/tmp/vantor-shots
mkdir -p "$fix/alpha/deep" "$fix/beta" "$fix/gamma"
for i in 01 02 03 04 05 06 07 08 09 10 11 12; do
  head -c $((10#$i * 37)) /dev/zero > "$fix/file-$i.txt"
done
printf 'int main() { return 0; }\n' > "$fix/main.c"
printf '#!/bin/sh\n' > "$fix/run.sh"; chmod 755 "$fix/run.sh"
ln -s main.c "$fix/link-to-main"
find /var/tmp/vantor-shots -exec touch -h -d '2024-03-01 12:00:00' {} +

cd "$fix" || fail "no fixture"
HOME=$home VANTOR_TRACE=1 "$vantor" 2>"$out/vantor.err" &
pid=$!
poll 20000 grep -q '^vantor: painted' "$out/vantor.err" || fail "no first paint"
wid=$(xdotool search --onlyvisible --name "vantor \[$fix\]" | head -1)
[ -n "$wid" ] || fail "no window titled with $fix"

prop() { xprop -id "$wid" -notype "$1" 2>/dev/null | sed -e 's/^[^=]*= "//' -e 's/"$//'; }
state_has() { prop _VANTOR_STATE | grep -q -- "$1"; }
want_state() { poll 5000 state_has "$1" || fail "state '$(prop _VANTOR_STATE)', expected '$1'"; }
button_at() { prop _VANTOR_BUTTONS | sed 's/\\n/\n/g' | awk -v n="$1" '$1 == n { print $2, $3 }'; }
click_button() {
  local pos; pos=$(button_at "$1"); [ -n "$pos" ] || fail "no button $1"
  # shellcheck disable=SC2086
  xdotool mousemove --window "$wid" $pos click 1
}
# the pointer away from every control, so no button is highlighted
park() { xdotool mousemove 1270 1010; }
# a picture is taken once two in a row agree: the window has settled
last=""
settled() {
  local now; now=$(xwd -id "$wid" -silent | md5sum)
  [ "$now" = "$last" ] && return 0
  last=$now; sleep 0.1; return 1
}
shot() {
  park; last=""
  poll 10000 settled || fail "$1: the window never settled"
  import -window "$wid" "$out/$1.png" 2>/dev/null || fail "$1: no picture"
  echo "shot $1"
}

shot large
for step in "F7 2 small" "F8 3 details" "F6 1 large-again"; do
  set -- $step
  xdotool key --window "$wid" "$1"; want_state "view $2 "
  shot "$3"
done
for step in "fixed 1" "horizontal 3" "vertical 2"; do
  set -- $step
  click_button "$1"; want_state "layout $2 "
  poll 5000 bash -c "[ -n \"\$(xprop -id $wid -notype _VANTOR_TREE)\" ]" || fail "tree not drawn after $1"
  shot "layout-$1"
done
