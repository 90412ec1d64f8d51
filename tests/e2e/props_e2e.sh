#!/usr/bin/env bash
# Changes permissions, owner and group with the real program on the test
# display, as a user does: selects a tree, opens the Properties dialog with
# Ctrl+P (and by dropping a name on the "properities" button), sets the
# permission and option boxes and picks owner and group from their
# drop-down lists with the pointer and the keyboard, and starts it. What it
# checks is on disk: the tree changed, the file a link inside it leads to
# left as it was, the sticky bit of a shared directory kept, and a hostile
# name changed as exactly that one file. Every wait is a poll under a
# deadline.
#
# Usage: props_e2e.sh VANTOR OUTDIR
set -uo pipefail
. "$(dirname "$0")/lib.sh"
e2e_begin "$0" "$@"
[ "$(id -u)" = 0 ] || { echo "skipped: changing owners needs root"; exit 0; }

# ---- the fixture --------------------------------------------------------------
mkdir -p "$fix/tree/sub" "$fix/tree/shared"
printf 'x' > "$fix/tree/a.txt"
printf 'x' > "$fix/tree/sub/b.sh"
printf 'o' > "$fix/outside"
odd='odd $(touch pwned) -rf'
printf 'x' > "$fix/$odd"
chmod 0755 "$fix/tree" "$fix/tree/sub"
chmod 0644 "$fix/tree/a.txt" "$fix/$odd"
chmod 0755 "$fix/tree/sub/b.sh"
chmod 01777 "$fix/tree/shared"
chmod 0600 "$fix/outside"
ln -s ../outside "$fix/tree/link"
chown -h 0:0 "$fix/outside" "$fix/tree/link"
cd "$fix" || fail "no fixture"
e2e_start "$fix"

lines() { prop "$1" "${2:-$wid}" | sed 's/\\n/\n/g' | sed '/^$/d'; }
entries() { lines _VANTOR_ENTRIES; }
pos_of() {
  entries | awk -v n="$1" '{ x = $1; y = $2; $1 = $2 = $3 = ""; sub(/^ +/, ""); if ($0 == n) print x, y }'
}
click_entry() {
  local pos; pos=$(pos_of "$1"); [ -n "$pos" ] || fail "no entry $1"
  # shellcheck disable=SC2086
  xdotool mousemove --window "$wid" $pos click 1
}
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
activate() {
  local w=$1 h
  h=$(xdotool getwindowgeometry "$w" | awk '/Geometry/ { split($2, g, "x"); print g[2] }')
  xdotool mousemove --window "$w" 40 $(( h - 8 )) click 1
  poll 5000 focused "$w" || fail "window $w did not take the focus"
}
shot() { import -window "$1" "$out/$2.png" 2>/dev/null; }
titled() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null; }
props_win() { titled Properities | while read -r w; do
  [ -n "$(prop _VANTOR_CONTROLS "$w")" ] && echo "$w"; done | head -1; }
has_props() { [ -n "$(props_win)" ]; }
no_props() { [ -z "$(props_win)" ]; }
control_at() { lines _VANTOR_CONTROLS "$pwid" | awk -v n="$1" '$1 == n { print $2, $3 }'; }
click_control() {
  local pos; pos=$(control_at "$1"); [ -n "$pos" ] || fail "no control $1"
  # shellcheck disable=SC2086
  xdotool mousemove --window "$pwid" $pos click 1
}
mode_of() { stat -c %a "$fix/$1"; }
owner_of() { stat -c %u:%g "$fix/$1"; }
want_mode() { [ "$(mode_of "$1")" = "$2" ] || fail "$1 has mode $(mode_of "$1"), expected $2"; }
want_owner() { [ "$(owner_of "$1")" = "$2" ] || fail "$1 belongs to $(owner_of "$1"), expected $2"; }



# The drop-down lists hold the users and groups in the order of their
# tables; the second of each is picked.
second_user=$(getent passwd | sed -n 2p | cut -d: -f3)
second_group=$(getent group | sed -n 2p | cut -d: -f3)
[ "$second_user" != 0 ] && [ "$second_group" != 0 ] || fail "the second user or group is root"

pass "started on $fix"

# ---- a tree: permissions, owner and group -------------------------------------------
activate "$wid"
click_entry tree
xdotool key ctrl+p
poll 5000 has_props || fail "Ctrl+P did not open the Properities dialog"
pwid=$(props_win)
activate "$pwid"
# rwxr-xr-x as shown: taking read and execute from the others gives 750.
click_control Read#3
click_control Execute#3
click_control Recursive
click_control Owner#3
click_control Group#3
# Each list opens under its field with the keyboard on its first name;
# Down picks the next one and closes the list.
click_control Owner
xdotool key Down
click_control Group
xdotool key Down
shot "$pwid" props-dialog
click_control Start
poll 10000 no_props || fail "the dialog stayed open after the change"
# Only those two bits go, from every entry's own mode: no file gains
# execute bits it did not have.
want_mode tree 750
want_mode tree/sub 750
want_mode tree/sub/b.sh 750
want_mode tree/a.txt 640
want_mode tree/shared 1772
for f in tree tree/sub tree/a.txt tree/shared tree/sub/b.sh; do
  want_owner "$f" "$second_user:$second_group"
done
[ "$(stat -c %u:%g "$fix/tree/link")" = "$second_user:$second_group" ] \
  || fail "the link inside the tree kept its owner"
want_mode outside 600
want_owner outside 0:0
pass "the others lost read and execute through the tree, owner $second_user:$second_group, the sticky bit kept, the file outside untouched"

# ---- a hostile name dropped on the properities button --------------------------------
button_at() { lines _VANTOR_BUTTONS | awk -v n="$1" '$1 == n { print $2, $3 }'; }
activate "$wid"
read -r x y <<<"$(pos_of "$odd")"
[ -n "$x" ] || fail "no entry $odd"
xdotool mousemove --window "$wid" "$x" "$y" mousedown 1
xdotool mousemove --window "$wid" $((x + 10)) $((y + 10))
read -r bx by <<<"$(button_at properities)"
[ -n "$bx" ] || fail "no properities button"
xdotool mousemove --window "$wid" "$bx" "$by"
xdotool mousemove --window "$wid" "$bx" $((by + 1))
xdotool mouseup 1
poll 5000 has_props || fail "the drop on the properities button did not open the dialog"
pwid=$(props_win)
activate "$pwid"
click_control Read#2
click_control Read#3
shot "$pwid" props-drop
xdotool key Return
poll 10000 no_props || fail "the dialog stayed open after changing the dropped name"
want_mode "$odd" 600
[ ! -e "$fix/pwned" ] && [ ! -e pwned ] || fail "a command inside the name ran"
want_mode tree/a.txt 640
pass "a dropped name with \$(...) and -rf changed as one file, nothing ran"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
echo "all passed; screenshots in $out"
