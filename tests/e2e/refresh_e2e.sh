#!/usr/bin/env bash
# Changes made by other programs show in a running window without its
# periodic check: the program is started with that check an hour apart, then
# a shell makes and removes files in the shown directory and directories in
# two expanded tree lines (the shown directory's parent, and a directory the
# user opened and left), and the status line, the entries and the tree lines
# (mirrored into window properties with VANTOR_TRACE) follow. A burst of
# files ends with every one of them shown. Every wait is a poll under a
# deadline; the screenshot is left in OUTDIR.
#
# Usage: refresh_e2e.sh VANTOR OUTDIR
set -uo pipefail
. "$(dirname "$0")/lib.sh"
e2e_begin "$0" "$@"

mkdir -p "$fix/shown" "$fix/side/existing"
printf '1' > "$fix/shown/first"
printf '22' > "$fix/shown/second"
cd "$fix/shown" || fail "no fixture"
VANTOR_TRACE=1 "$vantor" -xrm '*refreshInterval: 3600000' 2>"$fix.err" &
pid=$!
poll 20000 grep -q '^vantor: painted' "$fix.err" || fail "no first paint"
wid=$(xdotool search --onlyvisible --name "vantor \[$fix/shown\]" | head -1)
[ -n "$wid" ] || fail "no window titled with $fix/shown"
xdotool windowmove "$wid" 0 0
# the tree above the files, as wide as the window: the deep fixture's
# names fit (the trace lists the lines whose name shows)
size0=$(xdotool getwindowgeometry "$wid" | awk '/Geometry/ { print $2 }')
xdotool windowsize "$wid" 1000 1000
# (the window manager keeps it on the screen, and the program learns of the
# size it got before it is asked for the layout)
size() { xdotool getwindowgeometry "$wid" | awk '/Geometry/ { print $2 }'; }
poll 10000 eval '[ "$(size)" != "$size0" ]' || fail "the window kept its size $size0"
button_at() { prop _VANTOR_BUTTONS | sed 's/\\n/\n/g' | awk -v n="$1" '$1 == n { print $2, $3 }'; }
poll 10000 bash -c "[ -n \"\$(xprop -id $wid -notype _VANTOR_BUTTONS | grep horizontal)\" ]" || fail "no buttons"
# shellcheck disable=SC2046
redrawn_by "$wid" xdotool mousemove --window "$wid" $(button_at horizontal) click 1
poll 10000 bash -c "xprop -id $wid -notype _VANTOR_STATE | grep -q 'layout 3 '" || fail "no stacked layout"

want_status() { poll "${2:-10000}" status_has "$1" || fail "status '$(prop _VANTOR_STATUS)', expected '$1'"; }
entries() { prop _VANTOR_ENTRIES | sed 's/\\n/\n/g' | awk '{ $1 = $2 = $3 = ""; sub(/^ +/, ""); print }'; }
has_entry() { entries | grep -qx -- "$1"; }
no_entry() { ! has_entry "$1"; }
tree_lines() { prop _VANTOR_TREE | sed 's/\\n/\n/g' | awk '{ print $3 }'; }
has_line() { tree_lines | grep -qx -- "$1"; }
no_line() { ! has_line "$1"; }
want_title() { poll 10000 title_is "$(t_of "$1")" || fail "title '$(title)', expected $1"; want_idle; }
tree_at() { prop _VANTOR_TREE | sed 's/\\n/\n/g' | awk -v p="$1" '$3 == p { print $1, $2 }'; }
click_tree() {
  local pos; poll 5000 bash -c "[ -n \"\$(xprop -id $wid -notype _VANTOR_TREE | grep -F '$1')\" ]"
  pos=$(tree_at "$1"); [ -n "$pos" ] || fail "tree line $1 not shown"
  # shellcheck disable=SC2086
  xdotool mousemove --window "$wid" $pos click 1
}

want_status "in 2 Files"
poll 10000 has_line "$fix/side" || fail "the tree does not show $fix/side: $(tree_lines | tr '\n' '|')"
pass "started on $fix/shown"

# ---- the shown directory ----------------------------------------------------------
( printf 'abc' > "$fix/shown/made-by-a-shell"; printf 'defg' > "$fix/shown/and another" )
want_status "in 4 Files"
poll 10000 has_entry "made-by-a-shell" || fail "entry not shown: $(entries | tr '\n' '|')"
poll 10000 has_entry "and another" || fail "entry with a blank not shown"
import -window "$wid" "$out/refresh-appeared.png" 2>/dev/null
pass "files made by a shell showed"
( rm -f "$fix/shown/first" )
want_status "in 3 Files"
poll 10000 no_entry "first" || fail "removed entry still shown"
pass "a file removed by a shell went"

# ---- the shown directory's parent, an expanded tree line --------------------------
( mkdir "$fix/sibling" )
poll 10000 has_line "$fix/sibling" || fail "new directory not in the tree: $(tree_lines | tr '\n' '|')"
( rmdir "$fix/sibling" )
poll 10000 no_line "$fix/sibling" || fail "removed directory still in the tree"
pass "the parent's line follows its subdirectories"

# ---- a line the user opened and left ----------------------------------------------
click_tree "$fix/side"
want_title "$fix/side"
# a double click on the tree's current line opens it (once the tree is
# drawn for the directory entered)
want_status "in 1 Files"
# the entries are published after the tree was drawn
poll 10000 has_entry existing || fail "the entries of $fix/side are not shown: $(entries | tr '\n' '|')"
pos=$(tree_at "$fix/side")
# shellcheck disable=SC2086
dblclick "$wid" $pos
poll 10000 has_line "$fix/side/existing" || { import -window "$wid" "$out/dbl.png"; fail "a double click did not open $fix/side at $pos"; }
click_tree "$fix/shown"
want_title "$fix/shown"
( mkdir "$fix/side/inner" )
poll 10000 has_line "$fix/side/inner" || fail "new directory under side not in the tree: $(tree_lines | tr '\n' '|')"
want_status "in 3 Files"
pass "an expanded line that is not shown follows its subdirectories"

# ---- a burst ----------------------------------------------------------------------
( for i in $(seq 1 2000); do : > "$fix/shown/burst-$i"; done )
want_status "in 2003 Files" 60000
pass "a burst of 2000 files ended with all of them shown"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
echo "all passed; screenshot in $out"
