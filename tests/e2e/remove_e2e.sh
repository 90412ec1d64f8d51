#!/usr/bin/env bash
# Removes files with the real program on the test display, as a user does:
# selects entries, opens the Remove dialog with the Edit menu's Delete key
# (Ctrl+R) or by dropping a name on the delete button, sets its options and
# patterns with the pointer and the keyboard and starts it with Return or
# Start; answers the per-file question and the closing report. What it checks is what is left on disk, which windows are shown,
# and the file window's status line (mirrored into a window property with
# VANTOR_TRACE), which must show the result without waiting for the
# window's refresh timer. Every wait is a poll under a deadline.
#
# Usage: remove_e2e.sh VANTOR OUTDIR
set -uo pipefail
. "$(dirname "$0")/lib.sh"
e2e_begin "$0" "$@"

# ---- the fixture --------------------------------------------------------------
mkdir -p "$fix/tree/deeper/deepest" "$fix/objs/sub" "$fix/holder"
printf 'x' > "$fix/b b.txt"
printf 'x' > "$fix/b"
printf 'x' > "$fix/holder/inside"
for f in tree/one tree/deeper/two tree/deeper/deepest/three objs/x.o objs/y.c objs/sub/z.o \
         ask1 ask2; do
  printf 'x' > "$fix/$f"
done
cd "$fix" || fail "no fixture"
e2e_start "$fix"

lines() { prop "$1" "${2:-$wid}" | sed 's/\\n/\n/g' | sed '/^$/d'; }
status_has() { prop _VANTOR_STATUS | grep -q -- "$1"; }
entries() { lines _VANTOR_ENTRIES; }
pos_of() {
  entries | awk -v n="$1" '{ x = $1; y = $2; $1 = $2 = $3 = ""; sub(/^ +/, ""); if ($0 == n) print x, y }'
}
selected() { entries | awk '$3 ~ /s/' | cut -d' ' -f4- | paste -sd'|'; }
selected_is() { [ "$(selected)" = "$1" ]; }
want_selected() { poll 5000 selected_is "$1" || fail "$2: selected '$(selected)', expected '$1'"; }
click_entry() {
  local pos; pos=$(pos_of "$1"); [ -n "$pos" ] || fail "no entry $1"
  # shellcheck disable=SC2086
  xdotool mousemove --window "$wid" $pos click 1
}
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
# The window manager keeps the click that activates a window: give it on
# the window's message line, where it does nothing.
activate() {
  local w=$1 h
  h=$(xdotool getwindowgeometry "$w" | awk '/Geometry/ { split($2, g, "x"); print g[2] }')
  xdotool mousemove --window "$w" 40 $(( h - 8 )) click 1
  poll 5000 focused "$w" || fail "window $w did not take the focus"
}
shot() { import -window "$1" "$out/$2.png" 2>/dev/null; }

# Windows by their exact title; the dialog and its question share "Remove".
titled() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null; }
remove_win() { titled Remove | while read -r w; do
  [ -n "$(prop _VANTOR_CONTROLS "$w")" ] && echo "$w"; done | head -1; }
has_remove() { [ -n "$(remove_win)" ]; }
no_remove() { [ -z "$(remove_win)" ]; }
# The question is modal: it is the window with the keyboard focus.
question_win() {
  local w; w=$(xdotool getwindowfocus 2>/dev/null)
  [ -n "$w" ] && [ "$w" != "$rwid" ] && [ "$(xdotool getwindowname "$w" 2>/dev/null)" = Remove ] && echo "$w"
}
has_question() { [ -n "$(question_win)" ]; }
box_gone() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
has_box() { [ -n "$(titled "$1")" ]; }
control_at() { lines _VANTOR_CONTROLS "$rwid" | awk -v n="$1" '$1 == n { print $2, $3 }'; }
click_control() {
  local pos; pos=$(control_at "$1"); [ -n "$pos" ] || fail "no control $1"
  # shellcheck disable=SC2086
  xdotool mousemove --window "$rwid" $pos click 1
}
# Answers the box of that title with a key, once it has the focus.
answer() {
  local w; w=$(titled "$1" | tail -1); [ -n "$w" ] || fail "no box $1"
  xdotool windowfocus "$w" 2>/dev/null
  poll 5000 focused "$w" || fail "the box $1 did not take the focus"
  xdotool key "$2"
}
gone() { [ ! -e "$1" ] && [ ! -L "$1" ]; }
want_gone() { for f; do gone "$fix/$f" || fail "$f is still there"; done; }
want_kept() { for f; do [ -e "$fix/$f" ] || fail "$f was removed"; done; }
# The status line counts the directory's entries; the refresh timer would
# bring it up to date within 3000 ms, so a shorter deadline shows that the
# window was told at once.
want_count() {
  poll 2000 status_has "in $1 Files" || fail "status '$(prop _VANTOR_STATUS)', expected $1 entries"
}

# Selects the entries (first by a click, the others by shift-click), opens
# the Remove dialog with Ctrl+R and waits for it.
open_remove() {
  activate "$wid"
  click_entry "$1"
  local n
  for n in "${@:2}"; do xdotool keydown shift; click_entry "$n"; xdotool keyup shift; done
  want_selected "$(printf '%s|' "$@" | sed 's/|$//')" "selection for removal"
  xdotool key ctrl+r
  poll 5000 has_remove || fail "Ctrl+R did not open the Remove dialog"
  rwid=$(remove_win)
  activate "$rwid"
}

poll 5000 status_has "in 7 Files" || fail "status '$(prop _VANTOR_STATUS)' at start"
pass "started on $fix"

# ---- a name with a blank, the default options -----------------------------------
open_remove "b b.txt"
shot "$rwid" remove-dialog
xdotool key Return
poll 5000 no_remove || fail "the dialog stayed open after removing 'b b.txt'"
want_gone "b b.txt"
want_kept b
want_count 6
pass "Ctrl+R and Return removed 'b b.txt' (not 'b'), closed the dialog, the status shows it"

# ---- a directory without and with recursion ---------------------------------------
open_remove holder
click_control Start
poll 5000 has_box "Remove Error" || fail "removing a full directory without recursion gave no error box"
answer "Remove Error" Return   # Continue
poll 5000 has_box "Remove End" || fail "no closing report"
shot "$(titled "Remove End" | tail -1)" remove-end
answer "Remove End" Return
poll 5000 box_gone "Remove End" || fail "the report stayed"
has_remove || fail "the dialog closed after an error"
want_kept holder/inside
click_control "Recursive_Remove_(danger)"
click_control Start
poll 5000 no_remove || fail "the recursive removal did not close the dialog"
want_gone holder
open_remove tree
click_control "Recursive_Remove_(danger)"
xdotool key Return
poll 5000 no_remove || fail "the dialog stayed open after removing the tree"
want_gone tree
want_count 4
pass "a full directory is an error without recursion and goes with it"

# ---- a remove pattern ------------------------------------------------------------
open_remove objs
click_control "Recursive_Remove_(danger)"
click_control Remove_Filter
xdotool key End BackSpace
xdotool type '*.o'
xdotool key Return
poll 5000 has_box "Remove End" || fail "a filtered run that keeps files ended without the report"
answer "Remove End" Return
poll 5000 box_gone "Remove End" || fail "the report stayed"
want_gone objs/x.o objs/sub/z.o objs/sub
want_kept objs/y.c
has_remove || fail "the dialog closed after a run that kept files"
click_control Close
poll 5000 no_remove || fail "Close did not close the dialog"
pass "Remove Filter *.o removed only the .o files and the directory they emptied"

# ---- asking for every file ------------------------------------------------------------
open_remove ask1 ask2
click_control Ask_for_every_file
click_control Start
poll 5000 has_question || fail "no question for the first file"
q=$(question_win)
shot "$q" remove-question
xdotool key Return   # Remove
poll 5000 gone "$fix/ask1" || fail "'Remove' did not remove ask1"
second_question() { q2=$(question_win); [ -n "$q2" ] && [ "$q2" != "$q" ]; }
poll 5000 second_question || fail "no question for the second file"
# "Continue": the middle button of the question
read -r qw qh <<<"$(xdotool getwindowgeometry "$q2" | awk '/Geometry/ { split($2, g, "x"); print g[1], g[2] }')"
xdotool mousemove --window "$q2" $(( qw / 2 )) $(( qh - 22 )) click 1
poll 5000 no_remove || fail "a run with a skipped file did not close the dialog"
want_kept ask2
want_count 3
pass "with Ask for every file, Remove removes and Continue keeps"

# ---- a drop on the delete button ----------------------------------------------------
button_at() { lines _VANTOR_BUTTONS | awk -v n="$1" '$1 == n { print $2, $3 }'; }
activate "$wid"
read -r x y <<<"$(pos_of b)"
[ -n "$x" ] || fail "no entry b"
xdotool mousemove --window "$wid" "$x" "$y" mousedown 1
xdotool mousemove --window "$wid" $((x + 10)) $((y + 10))
read -r bx by <<<"$(button_at delete)"
[ -n "$bx" ] || fail "no delete button"
xdotool mousemove --window "$wid" "$bx" "$by"
xdotool mousemove --window "$wid" "$bx" $((by + 1))   # a second motion over the button
xdotool mouseup 1
poll 5000 has_remove || fail "the drop on the delete button did not open the Remove dialog"
rwid=$(remove_win)
activate "$rwid"
xdotool key Return
poll 5000 no_remove || fail "the dialog stayed open after removing the dropped name"
want_gone b
want_count 2
pass "a name dropped on the delete button is removed"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
echo "all passed; screenshots in $out"
