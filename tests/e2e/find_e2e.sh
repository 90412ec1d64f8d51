#!/usr/bin/env bash
# Finds files with the real program on the test display, as a user does:
# opens the Find window with Ctrl+F, types a pattern, starts the search
# with Return, goes to the first hit's directory with F5, selects every hit
# (Ctrl+A) and removes them through the Remove dialog (Ctrl+R, Return).
# One of the names holds a command substitution and starts with "-": it is
# found and removed like any other, and the command in it never runs.
# Checked on disk, by window titles and by the trace's report of each
# search. Every wait is a poll under a deadline.
#
# Usage: find_e2e.sh VANTOR OUTDIR
set -uo pipefail
. "$(dirname "$0")/lib.sh"
e2e_begin "$0" "$@"

# ---- the fixture --------------------------------------------------------------
mkdir -p "$fix/deep/er" "$fix/other" "$fix.out"
e2e_extra+=("$fix.out")
hostile='-n $(touch PWNED).c'
for f in "deep/$hostile" "deep/a.c" "deep/er/b b.c" "deep/er/d.h" "other/keep.txt" "z.c"; do
  printf 'x' > "$fix/$f"
done
ln -s "$fix.out" "$fix/deep/link.c"   # listed as a hit, never entered
printf 'x' > "$fix.out/inside.c"
cd "$fix" || fail "no fixture"
e2e_start "$fix"

lines() { prop "$1" "${2:-$wid}" | sed 's/\\n/\n/g' | sed '/^$/d'; }
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
activate() {
  local w=$1 h
  xdotool windowraise "$w"
  h=$(xdotool getwindowgeometry "$w" | awk '/Geometry/ { split($2, g, "x"); print g[2] }')
  xdotool mousemove --window "$w" 40 $(( h - 8 )) click 1
  poll 5000 focused "$w" || fail "window $w did not take the focus"
}
shot() { import -window "$1" "$out/$2.png" 2>/dev/null; }
titled() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null; }
# The dialogs are the windows of that title that publish their controls
# (their message boxes share the title).
dialog_win() { titled "$1" | while read -r w; do
  [ -n "$(prop _VANTOR_CONTROLS "$w")" ] && echo "$w"; done | head -1; }
has_find() { [ -n "$(dialog_win Find)" ]; }
has_remove() { [ -n "$(dialog_win Remove)" ]; }
no_remove() { [ -z "$(dialog_win Remove)" ]; }
control_at() { lines _VANTOR_CONTROLS "$fwid" | awk -v n="$1" '$1 == n { print $2, $3 }'; }
click_control() {
  local pos; pos=$(control_at "$1"); [ -n "$pos" ] || fail "no control $1"
  # shellcheck disable=SC2086
  xdotool mousemove --window "$fwid" $pos click 1
}
searches() { grep -c '^vantor: find end=' "$fix.err"; }
searched() { [ "$(searches)" -ge "$1" ]; }
last_search() { grep '^vantor: find end=' "$fix.err" | tail -1; }
want_search() {
  poll 10000 searched "$1" || fail "search $1 did not end"
  want_idle "$fwid"  # the search's end is written before its busy pointer goes
  [ "$(last_search)" = "vantor: find end=0 hits=$2" ] || fail "search $1: '$(last_search)', expected $2 hits"
}
gone() { [ ! -e "$1" ] && [ ! -L "$1" ]; }
want_gone() { for f; do gone "$fix/$f" || fail "$f is still there"; done; }
want_kept() { for f; do [ -e "$fix/$f" ] || [ -L "$fix/$f" ] || fail "$f was removed"; done; }
no_injection() { [ -z "$(find "$fix" "$fix.out" "$(dirname "$fix")" /tmp "$HOME" -maxdepth 3 -name PWNED 2>/dev/null | head -1)" ] || fail "the command in a name ran"; }

pass "started on $fix"

# ---- Ctrl+F opens the window in the file window's directory -----------------------
activate "$wid"
xdotool key ctrl+f
poll 5000 has_find || fail "Ctrl+F did not open the Find window"
fwid=$(dialog_win Find)
activate "$fwid"
click_control Find
xdotool key End BackSpace
xdotool type '*.c'
xdotool key Return
want_search 1 5
shot "$fwid" find-hits
pass "Ctrl+F, '*.c' and Return found the five names (the link listed, not entered)"

# ---- F5 goes to the first hit's directory ------------------------------------------
click_control Found_list
xdotool key ctrl+Home
xdotool key F5
want_title_of "$fix/deep"
pass "F5 took the file window to the first hit's directory"

# ---- Ctrl+A and Ctrl+R remove every hit through the Remove dialog ------------------
activate "$fwid"
xdotool key ctrl+a ctrl+r
poll 5000 has_remove || fail "Ctrl+R did not open the Remove dialog"
rwid=$(dialog_win Remove)
shot "$rwid" find-remove
activate "$rwid"
xdotool key Return
poll 10000 no_remove || fail "the Remove dialog stayed open"
want_gone "deep/$hostile" deep/a.c "deep/er/b b.c" z.c deep/link.c
want_kept deep/er/d.h other/keep.txt
[ -e "$fix.out/inside.c" ] || fail "the file behind the link was removed"
no_injection
pass "the hits were removed, the link without its target, nothing else"

# ---- searching again finds nothing ------------------------------------------------
activate "$fwid"
click_control Start
want_search 2 0
shot "$fwid" find-empty
pass "a second search finds nothing left"
