#!/usr/bin/env bash
# Drags between the real program and another program (the small peer
# built beside this script), both ways, on the test display: names with a
# blank, a newline and bytes that are no UTF-8 arrive intact; a drop from
# the other program onto a directory entry, the pane's background and a
# tree line asks for the Copy/Move dialog with the right sources and
# destination (the trace's request line) and opens it; a drop the file
# pane refuses is refused to the other program too; an internal drag that
# leaves for the other program's window shows its answer as the cursor,
# leaves it again when it comes back, and drops there. Every wait is a poll
# under a deadline.
#
# Usage: xdnd_peer.sh VANTOR OUTDIR XDNDPEER
set -uo pipefail
. "$(dirname "$0")/lib.sh"
if [ -z "${VANTOR_E2E_OWN_DISPLAY:-}" ]; then
  VANTOR_E2E_OWN_DISPLAY=1 exec "$(dirname "$0")/../../tools/with-display.sh" bash "$0" "$@"
fi
e2e_args "$@"
peer=$(realpath "$3")
peerpid=""
e2e_extra+=("$fix.src" "$fix.peer" "$fix.dropped")
stop_peer() { [ -n "$peerpid" ] && kill "$peerpid" 2>/dev/null && wait "$peerpid" 2>/dev/null; peerpid=""; }
trap 'stop_peer; e2e_cleanup' EXIT

# ---- fixtures ----------------------------------------------------------------
hard=$(printf 'two words\nnext line \351\377 end')
mkdir -p "$fix/dest" "$fix/out" "$fix/in"
printf 'h' > "$fix/out/$hard"
printf 'h' > "$fix/in/$hard"
printf 'a' > "$fix/in/alpha"

cd "$fix" || fail "no fixture"
e2e_start "$fix"

entries() { prop _VANTOR_ENTRIES "${1:-$wid}" | sed 's/\\n/\n/g' | sed '/^$/d'; }
pos_of() {
  entries | awk -v n="$1" '{ x = $1; y = $2; $1 = $2 = $3 = ""; sub(/^ +/, ""); if ($0 == n) print x, y }'
}
shows() { [ -n "$(pos_of "$1")" ]; }
tree_at() { prop _VANTOR_TREE | sed 's/\\n/\n/g' | awk -v p="$1" '$3 == p { print $1, $2 }'; }
tree_shows() { [ -n "$(tree_at "$1")" ]; }
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
activate() {
  local w=$1 h
  h=$(xdotool getwindowgeometry "$w" | awk '/Geometry/ { split($2, g, "x"); print g[2] }')
  xdotool mousemove --window "$w" 40 $(( h - 8 )) click 1
  poll 5000 focused "$w" || fail "window $w did not take the focus"
}
cursor_is() { [ "$(prop _VANTOR_CURSOR)" = "$1" ]; }
shot() { import -window root "$out/$1.png" 2>/dev/null; }
copy_dialog() { xdotool search --onlyvisible --name '^Copy - Move$' 2>/dev/null | head -1; }
has_copy_dialog() { [ -n "$(copy_dialog)" ]; }
no_copy_dialog() { [ -z "$(copy_dialog)" ]; }
close_copy_dialog() {
  poll 5000 has_copy_dialog || fail "the drop opened no Copy/Move dialog"
  activate "$(copy_dialog)"
  xdotool key Escape
  poll 5000 no_copy_dialog || fail "Escape did not close the Copy/Move dialog"
}
# requested "NAME..." "DEST": the trace's request line for exactly these
# names (they may hold newlines, so the log is searched as one string)
requested() {
  local want="vantor: request copyMove move=-1" n
  for n in "${@:1:$#-1}"; do want+=" [$n]"; done
  want+=" -> [${*: -1}]"
  tr '\n' '\001' <"$fix.err" | grep -qF "$(printf '%s' "$want" | tr '\n' '\001')"
}
requests() { grep -c '^vantor: request copyMove' "$fix.err"; }

poll 5000 shows dest || fail "the window shows no dest"

# ---- from the other program into the file pane and the tree ----------------------
# two names onto the directory entry dest
read -r x y <<<"$(pos_of dest)"
"$peer" source "$wid" "$x" "$y" "$fix/in/alpha" "$fix/in/$hard" >"$fix.src" 2>&1 ||
  fail "the drop onto dest was not taken: $(cat "$fix.src")"
grep -qx "finished accepted=1" "$fix.src" || fail "no finish from the drop onto dest"
poll 5000 requested "$fix/in/alpha" "$fix/in/$hard" "$fix/dest" ||
  fail "the drop onto dest did not ask for the Copy/Move dialog with both names"
shot xdnd-drop-in
close_copy_dialog
pass "two names from another program onto a directory entry"

# the hard name alone onto the background: copied into the shown directory
before=$(requests)
"$peer" source "$wid" "$x" $(( y + 150 )) "$fix/in/$hard" >"$fix.src" 2>&1 ||
  fail "the drop onto the background was not taken: $(cat "$fix.src")"
poll 5000 requested "$fix/in/$hard" "$fix/$hard" ||
  fail "the hard name did not arrive intact at the pane's background"
close_copy_dialog
pass "a name with a blank, a newline and bytes that are no UTF-8 arrives intact"

# two names onto the background: refused there as an internal drag is
before=$(requests)
"$peer" source "$wid" "$x" $(( y + 150 )) "$fix/in/alpha" "$fix/in/$hard" >"$fix.src" 2>&1
rc=$?
[ "$rc" = 1 ] || fail "two names onto the background: exit $rc, $(cat "$fix.src")"
grep -qx "status accept=0" "$fix.src" || fail "two names onto the background were not refused"
[ "$(requests)" = "$before" ] || fail "a refused drop asked for the dialog"
no_copy_dialog || fail "a refused drop opened the dialog"
pass "a drop the pane refuses is refused to the other program"

# one name onto the tree line of the shown directory
poll 5000 tree_shows "$fix" || { shot no-tree-line; fail "the tree shows no line for $fix: $(prop _VANTOR_TREE)"; }
read -r tx ty <<<"$(tree_at "$fix")"
"$peer" source "$wid" "$tx" "$ty" "$fix/in/alpha" >"$fix.src" 2>&1 ||
  fail "the drop onto the tree line was not taken: $(cat "$fix.src")"
poll 5000 requested "$fix/in/alpha" "$fix/alpha" ||
  fail "the drop onto the tree line did not ask for the Copy/Move dialog"
close_copy_dialog
pass "a name from another program onto a tree line"

# ---- from a file window into the other program -------------------------------------
"$peer" target "$fix.dropped" >"$fix.peer" 2>&1 &
peerpid=$!
peer_ready() { grep -q '^ready' "$fix.peer"; }
poll 10000 peer_ready || fail "the peer's window did not come up"
pwid=$(awk '/^ready/ { print $2; exit }' "$fix.peer")
xdotool windowmove "$pwid" 900 100
peer_at() { xdotool getwindowgeometry "$pwid" | grep -q 'Position: 9[0-9][0-9],'; }
poll 5000 peer_at || fail "the peer's window did not move"

read -r x y <<<"$(pos_of out)"
dblclick "$wid" "$x" "$y"
want_title_of "$fix/out"
first_entry() { entries | head -1 | awk '{ print $1, $2 }'; }
has_entry() { [ -n "$(first_entry)" ]; }
poll 5000 has_entry || fail "the window on out shows no entry"
read -r x y <<<"$(first_entry)"
xdotool mousemove --window "$wid" "$x" "$y" mousedown 1
xdotool mousemove --window "$wid" $((x + 10)) $((y + 10))
xdotool mousemove --window "$pwid" 150 100
poll 5000 cursor_is 2 || fail "the cursor over the peer is $(prop _VANTOR_CURSOR), not copy"
grep -q '^enter version=5 files=1' "$fix.peer" || fail "the peer saw no enter offering files"
shot xdnd-drag-out
xdotool mousemove --window "$wid" $((x + 10)) $((y + 10))
peer_left() { grep -q '^leave' "$fix.peer"; }
poll 5000 peer_left || fail "coming back did not leave the peer"
xdotool mousemove --window "$pwid" 150 100
entered_twice() { [ "$(grep -c '^enter' "$fix.peer")" -ge 2 ]; }
poll 5000 entered_twice || fail "going out again did not enter the peer"
poll 5000 cursor_is 2 || fail "the cursor over the peer again is $(prop _VANTOR_CURSOR)"
xdotool mouseup 1
peer_dropped() { grep -q '^dropped' "$fix.peer"; }
poll 5000 peer_dropped || fail "the peer got no drop"
printf '%s\0' "$fix/out/$hard" | cmp -s - "$fix.dropped" ||
  fail "the peer got $(od -c "$fix.dropped" | head -5)"
! grep -q 'xdndpeer:' "$fix.peer" || fail "the peer found a bad list: $(cat "$fix.peer")"
no_copy_dialog || fail "a drop on the other program opened our dialog"
not_copy() { ! cursor_is 2; }
poll 3000 not_copy || fail "the drag cursor stayed"
pass "an entry dragged into another program arrives there intact"
stop_peer
