#!/usr/bin/env bash
# Associations in the real program: the editor opened from the Options menu
# takes a new pattern "*.vtest" with a command (a script that writes a
# marker file), and a double click on a .vtest file in the file window then
# runs that command on the file at once, with a name that holds a quote and
# a command substitution that must never run. The icon-extension editor
# opens from the same menu. Screenshots of both editors go to the output
# directory. Every wait is a poll under a deadline.
#
# Usage: assoc_e2e.sh VANTOR OUTDIR
set -uo pipefail
. "$(dirname "$0")/lib.sh"
e2e_begin "$0" "$@"

# ---- the fixture --------------------------------------------------------------
work="$fix/work"
mkdir -p "$fix/home" "$work"
export HOME="$fix/home"
export E2E_OUT="$fix/out"
mkdir -p "$E2E_OUT"
target="it's \$(touch INJ1).vtest"
printf 'vtest\n' > "$work/$target"
opener="$fix/open-vtest.sh"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" > "$E2E_OUT/marker.tmp" && mv "$E2E_OUT/marker.tmp" "$E2E_OUT/marker"\n' > "$opener"
chmod 755 "$opener"
cd "$work" || fail "no fixture"

inj_found() { { find "$fix" -name 'INJ*'; find / /tmp -maxdepth 1 -name 'INJ*'; } 2>/dev/null; }

lines() { prop "$1" "${2:-$wid}" | sed -e 's/\\n/\n/g' -e 's/\\"/"/g' | sed '/^$/d'; }
pos_of() {
  lines _VANTOR_ENTRIES | awk -v n="$1" '{ x = $1; y = $2; $1 = $2 = $3 = ""; sub(/^ +/, ""); if ($0 == n) print x, y }'
}
control() { lines _VANTOR_CONTROLS "$2" | awk -v n="$1" '$1 == n { print $2, $3 }'; }
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
activate() {
  local w=$1 h
  h=$(xdotool getwindowgeometry "$w" | awk '/Geometry/ { split($2, g, "x"); print g[2] }')
  xdotool mousemove --window "$w" 40 $(( h - 8 )) click 1
  poll 5000 focused "$w" || fail "window $w did not take the focus"
}
shot() { import -window "$2" "$out/$1.png" 2>/dev/null || fail "no screenshot $1"; }
# The editor window, found by its title among the windows shown.
editor_wid() {
  local w
  for w in $(xdotool search --onlyvisible --name '^Association list$' 2>/dev/null); do
    echo "$w"; return 0
  done
  return 1
}
# option KEY: the Options menu's item with that mnemonic
option() {
  activate "$wid"
  xdotool keydown alt key o keyup alt
  xdotool key "$1"
}
click_control() {
  local p; p=$(control "$1" "$ewid"); [ -n "$p" ] || fail "no control $1"
  # shellcheck disable=SC2086
  xdotool mousemove --window "$ewid" $p click 1
}
fill() { click_control "$1"; xdotool type --delay 10 "$2"; }

e2e_start "$work"
poll 5000 eval 'test -n "$(pos_of "$target")"' || fail "the entries are not shown"

# ---- the association editor ------------------------------------------------------
option a
poll 10000 editor_wid >/dev/null || fail "no association editor from the Options menu"
ewid=$(editor_wid)
xdotool windowmove "$ewid" 0 560
poll 5000 eval 'test -n "$(control Add "$ewid")"' || fail "the editor's controls are not published"
poll 5000 eval 'test -n "$(control Pattern "$ewid")"' || fail "no Pattern field"
fill Pattern '*.vtest'
fill Execute "sh '$opener' %f"
fill Bg/Xterm bg
fill Info 'Vantor test files'
click_control Add

# ---- the association at work ----------------------------------------------------
read -r x y <<<"$(pos_of "$target")"
dblclick "$wid" "$x" "$y"
poll 10000 test -s "$E2E_OUT/marker" || fail "a double click did not run the new association"
[ "$(cat "$E2E_OUT/marker")" = "$work/$target" ] ||
  fail "the command got [$(cat "$E2E_OUT/marker")], not the file's path"
[ -z "$(inj_found)" ] || fail "an injected command ran: $(inj_found)"
pass "a double click ran the association just added in the editor on the file"

# the command ran, so the editor has long shown its new row
shot listeditor-assoc "$ewid"
click_control Close
poll 5000 bash -c '! xdotool search --onlyvisible --name "^Association list\$" >/dev/null 2>&1' ||
  fail "Close left the editor on the screen"
pass "Close took the association editor away"

# ---- the icon-extension editor ----------------------------------------------------
option i
poll 10000 editor_wid >/dev/null || fail "no icon-extension editor from the Options menu"
ewid=$(editor_wid)
xdotool windowmove "$ewid" 0 560
poll 5000 eval 'test -n "$(control Info "$ewid")"' || fail "the icon-extension editor's controls are not published"
[ -z "$(control Execute "$ewid")" ] || fail "the icon-extension editor has a command column"
shot listeditor-iconext "$ewid"
click_control Close
pass "the icon-extension editor opened from the Options menu"
