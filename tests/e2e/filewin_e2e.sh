#!/usr/bin/env bash
# Drives the real program on the test display (DISPLAY from
# tools/with-display.sh) as a user would: starts it on a fixture directory,
# switches views and layouts with the keys and the buttons, enters a
# directory by clicking the tree, goes back through the History menu and the
# parent button, and watches it pick up a file created by another process
# and move up when its directory is removed. What it checks is what a user
# reads: the title, the status line (mirrored into a window property with
# VANTOR_TRACE) and screenshots, which are left in OUTDIR to look at.
# Every wait is a poll under a deadline.
#
# Usage: filewin_e2e.sh VANTOR OUTDIR
set -uo pipefail
# A display of its own: other GUI tests running at the same time would take
# the keyboard focus and the pointer from under the clicks and keys here.
. "$(dirname "$0")/lib.sh"
e2e_begin "$0" "$@"

# ---- no display ------------------------------------------------------------
nodisp=$(env -u DISPLAY "$vantor" 2>/dev/null); rc=$?
[ "$rc" -eq 1 ] || fail "without a display the exit status is $rc, not 1"
[ "$nodisp" = "vantor: can't open the Display, aborted" ] || fail "without a display it printed '$nodisp'"
nodisp=$(DISPLAY=:59999 "$vantor" 2>/dev/null); rc=$?
[ "$rc" -eq 1 ] && [ "$nodisp" = "vantor: can't open the Display, aborted" ] || fail "unreachable display: rc $rc '$nodisp'"
pass "no display: message on standard output, status 1"

# ---- start on a fixture -----------------------------------------------------
mkdir -p "$fix/alpha/deep" "$fix/beta"
printf '12345' > "$fix/five.txt"
printf '1234567890' > "$fix/ten.c"
cd "$fix" || fail "no fixture"
VANTOR_TRACE=1 "$vantor" 2>"$fix.err" &
pid=$!
poll 20000 grep -q '^vantor: painted' "$fix.err" || fail "no first paint"
wid=$(xdotool search --onlyvisible --name "vantor \[$fix\]" | head -1)
[ -n "$wid" ] || fail "no window titled with $fix"
pass "started: $(xdotool getwindowname "$wid")"

state_has() { prop _VANTOR_STATE | grep -q -- "$1"; }
# a directory change is over (and the next input taken) once the window is
# no longer busy
want_title() { poll "${2:-5000}" title_is "$1" || fail "title '$(title)', expected '$1'"; want_idle; }
want_status() { poll "${2:-5000}" status_has "$1" || fail "status '$(prop _VANTOR_STATUS)', expected '$1'"; }
want_state() { poll 5000 state_has "$1" || fail "state '$(prop _VANTOR_STATE)', expected '$1'"; }

want_title "$(t_of "$fix")"
# the status line sums every entry's size, directories included
kbytes() { stat -c %s "$@" | awk '{ s += $1 } END { printf "%.3f", s / 1000 }'; }
want_status "$(kbytes alpha beta five.txt ten.c) KBytes in 4 Files"
pass "title and status line"

# xwd of the window: the picture a user sees
shot() { import -window "$wid" "$out/$1.png" 2>/dev/null; xwd -id "$wid" -silent | md5sum | cut -d' ' -f1; }

# a button by its widget name, from the positions the program publishes
button_at() { prop _VANTOR_BUTTONS | sed 's/\\n/\n/g' | awk -v n="$1" '$1 == n { print $2, $3 }'; }
click_button() {
  local pos; pos=$(button_at "$1"); [ -n "$pos" ] || fail "no button $1"
  # shellcheck disable=SC2086
  xdotool mousemove --window "$wid" $pos click 1
}
key() { xdotool key --window "$wid" "$1"; }

# ---- views by keys and buttons ---------------------------------------------
declare -A seen
for step in "F8 3 details-key" "F7 2 small-key" "F6 1 large-key"; do
  set -- $step
  # the entries move to their places in the view once it is drawn
  changed_by "$wid" _VANTOR_ENTRIES key "$1"; want_state "view $2 "
  seen[$3]=$(shot "$3")
done
for step in "details 3" "small 2" "large 1"; do
  set -- $step
  changed_by "$wid" _VANTOR_ENTRIES click_button "$1"; want_state "view $2 "
  seen[$1]=$(shot "view-$1")
done
[ "${seen[details]}" != "${seen[small]}" ] && [ "${seen[small]}" != "${seen[large]}" ] &&
  [ "${seen[details]}" != "${seen[large]}" ] || fail "the three views look alike"
pass "views switch by F6/F7/F8 and by the large/small/details buttons"

# ---- layouts by buttons ------------------------------------------------------
for step in "fixed 1" "horizontal 3" "vertical 2"; do
  set -- $step
  # the rebuilt panes are drawn again: tree lines and entries are back
  redrawn_by "$wid" click_button "$1"; want_state "layout $2 "
  want_status "in 4 Files"
  seen[$1]=$(shot "layout-$1")
done
[ "${seen[fixed]}" != "${seen[horizontal]}" ] && [ "${seen[horizontal]}" != "${seen[vertical]}" ] ||
  fail "the layouts look alike"
pass "layouts switch by the fixed/horizontal/vertical buttons"

# ---- the tree ---------------------------------------------------------------
tree_at() { prop _VANTOR_TREE | sed 's/\\n/\n/g' | awk -v p="$1" '$3 == p { print $1, $2 }'; }
tree_moved() { [ "$(prop _VANTOR_TREE)" != "$old" ]; }
click_tree() {
  local pos="" i
  for i in $(seq 60); do
    pos=$(tree_at "$1"); [ -n "$pos" ] && break
    old=$(prop _VANTOR_TREE)
    click_button treedown  # scroll the tree down a line, as a user would
    poll 3000 tree_moved || fail "the tree did not scroll"
  done
  [ -n "$pos" ] || fail "tree line $1 never showed"
  # Two clicks at one spot within the double-click time are a double click,
  # however long the script took between them: a line clicked where the
  # last click went is clicked a few pixels beside it, still on its name.
  local x=${pos% *} y=${pos#* }
  [ "$x $y" != "$last_tree_click" ] || x=$((x + 6))
  last_tree_click="$x $y"
  xdotool mousemove --window "$wid" "$x" "$y" click 1
}
last_tree_click=""
click_tree "$fix/alpha"
want_title "$(t_of "$fix/alpha")"
want_status "in 1 Files"
shot tree-entered >/dev/null
pass "entered $fix/alpha by clicking its tree line"

# ---- history and parent ------------------------------------------------------
# the History menu by its mnemonic; once its pull-down shows (one more
# viewable top-level window), its first item has the focus
shown() { xdotool search --maxdepth 1 --onlyvisible --name '' 2>/dev/null | wc -l; }
menu_open() { [ "$(shown)" -gt "$windows" ]; }
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
windows=$(shown)
xdotool keydown alt key h keyup alt
poll 5000 menu_open || fail "the History menu did not open"
xdotool key Return
want_title "$(t_of "$fix")"
pass "back through the History menu"
click_tree "$fix/alpha"
want_title "$(t_of "$fix/alpha")"
click_button parent
want_title "$(t_of "$fix")"
pass "up by the parent button"

# ---- refresh picks up another program's change --------------------------------
start=$(date +%s%3N)
printf 'x' > "$fix/new-from-elsewhere"
want_status "in 5 Files" 4500
pass "a file made by another process showed after $(( $(date +%s%3N) - start )) ms"

click_tree "$fix/alpha"
want_title "$(t_of "$fix/alpha")"
start=$(date +%s%3N)
rm -rf "$fix/alpha"
want_title "$(t_of "$fix")" 4500
want_status "in 4 Files"
shot after-removal >/dev/null
pass "moved up $(( $(date +%s%3N) - start )) ms after its directory was removed"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
echo "all passed; screenshots in $out"
