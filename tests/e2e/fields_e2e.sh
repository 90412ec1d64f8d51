#!/usr/bin/env bash
# The keyboard in fields and message boxes of the real program, driven
# without the pointer: the New Directory prompt (F3) is answered with line
# keys and control keys among the letters, and the Remove dialog's error box
# is answered by moving along its buttons with Tab. What it checks is what
# the user gets: the names on disk, and which answer the box took (seen in
# what the run then removed). Every key is sent once, after the window it
# is meant for is shown and has the keyboard; screenshots are left in
# OUTDIR.
#
# Usage: fields_e2e.sh VANTOR OUTDIR
set -uo pipefail
. "$(dirname "$0")/lib.sh"
e2e_begin "$0" "$@"

rm -rf "$fix" && mkdir -p "$fix/a-full" || fail "no fixture"
printf 'x' > "$fix/a-full/inside"
printf 'x' > "$fix/b-file"
cd "$fix" || fail "no fixture"
e2e_start "$fix"

lines() { prop "$1" "${2:-$wid}" | sed 's/\\n/\n/g' | sed '/^$/d'; }
entries() { lines _VANTOR_ENTRIES; }
selected() { entries | awk '$3 ~ /s/' | cut -d' ' -f4- | paste -sd'|'; }
selected_is() { [ "$(selected)" = "$1" ]; }
shot() { import -window root "$out/$1.png" 2>/dev/null; }
titled() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null; }
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
# waits for the window titled $1 and gives it the keyboard; prints its id
window_for_keys() {
  local w
  w=$(timeout $(( 10 * ${VANTOR_TEST_TIMEOUT_SCALE:-1} )) xdotool search --sync --onlyvisible --name "^$1\$" | tail -1)
  [ -n "$w" ] || fail "no window '$1'"
  xdotool windowfocus --sync "$w" 2>/dev/null
  poll 5000 focused "$w" || fail "the window '$1' did not take the keyboard"
  echo "$w"
}
has() { [ -n "$(titled "$1")" ]; }
gone_box() { [ -z "$(titled "$1")" ]; }
controls() { [ -n "$(prop _VANTOR_CONTROLS "$1")" ]; }
remove_win() { titled Remove | while read -r w; do controls "$w" && echo "$w"; done | head -1; }
has_remove() { [ -n "$(remove_win)" ]; }
# a name in the fixture with a control character in it
control_names() { find "$fix" -name '*[[:cntrl:]]*' | head -3; }

poll 5000 status_has "in 2 Files" || fail "status '$(prop _VANTOR_STATUS)' at start"
pass "started on $fix"

# ---- line keys and control keys in the New Directory prompt --------------------
xdotool windowfocus --sync "$wid"
poll 5000 focused "$wid" || fail "the file window did not take the keyboard"
xdotool key F3
p=$(window_for_keys "Create a new directory")
# The prompt opens with its field holding the keyboard (its only field).
# One xdotool run types the whole line, letters and keys in their order.
xdotool key a b Home x End y ctrl+a z ctrl+b ctrl+g
shot fields-e2e-prompt
xdotool key Return
poll 5000 test -d "$fix/zxaby" ||
  fail "no directory zxaby; names: $(ls -b "$fix" | paste -sd' '); bindings: $(xprop -root _MOTIF_DEFAULT_BINDINGS | cut -c1-120)"
poll 5000 gone_box "Create a new directory" || fail "the prompt stayed after Return"
[ -z "$(control_names)" ] || fail "a name with a control character: $(control_names | cat -A)"
pass "ab Home x End y Ctrl+A z Ctrl+B Ctrl+G Return made 'zxaby' and nothing else"

# ---- Tab along the buttons of a message box ----------------------------------------
# a-full cannot go without recursion: the error box asks Continue or Cancel
# before b-file, which comes after it, is removed.
xdotool windowfocus --sync "$wid"
poll 5000 focused "$wid" || fail "the file window did not take the keyboard back"
xdotool key ctrl+s
window_for_keys "Select some entries" >/dev/null
xdotool type -- '?-*'
xdotool key Return
poll 5000 selected_is "a-full|b-file" || fail "selected '$(selected)', expected a-full and b-file"

xdotool windowfocus --sync "$wid"
poll 5000 focused "$wid" || fail "the file window did not take the keyboard back"
xdotool key ctrl+r
poll 5000 has_remove || fail "Ctrl+R did not open the Remove dialog"
rwid=$(remove_win)
xdotool windowfocus --sync "$rwid"
poll 5000 focused "$rwid" || fail "the Remove dialog did not take the keyboard"
xdotool key Return   # Start
window_for_keys "Remove Error" >/dev/null
shot fields-e2e-error-box
# OK ("Continue") has the keyboard; Tab goes on to Cancel, space presses it
xdotool key Tab space
window_for_keys "Remove End" >/dev/null
[ -e "$fix/b-file" ] || fail "b-file was removed: the box took Continue, not Cancel"
[ -e "$fix/a-full/inside" ] || fail "a-full lost its contents"
xdotool key Return
poll 5000 gone_box "Remove End" || fail "the report stayed"
pass "Tab moved from Continue to Cancel and space pressed it: the run stopped, b-file kept"

# Runs the Remove dialog's Start again and answers its error box with KEYS.
answer_error() {
  has_remove || fail "the Remove dialog closed after the error"
  xdotool windowfocus --sync "$rwid"
  poll 5000 focused "$rwid" || fail "the Remove dialog did not take the keyboard back"
  xdotool key Return   # Start
  window_for_keys "Remove Error" >/dev/null
  # shellcheck disable=SC2086
  xdotool key $1
  window_for_keys "Remove End" >/dev/null
  [ -e "$fix/a-full/inside" ] || fail "a-full lost its contents"
}
close_report() {
  xdotool key Return
  poll 5000 gone_box "Remove End" || fail "the report stayed"
}

# Shift+Tab from Continue goes round backwards past the greyed Help to
# Cancel, which Return presses (not the box's default, Continue).
answer_error "shift+Tab Return"
[ -e "$fix/b-file" ] || fail "b-file was removed: Return took Continue, not Cancel"
close_report
pass "Shift+Tab went back round to Cancel and Return pressed it: b-file kept"

# Tab twice passes Cancel and the greyed Help and comes round to Continue.
answer_error "Tab Tab Return"
[ -e "$fix/b-file" ] && fail "b-file kept: Tab Tab did not come round to Continue"
close_report
pass "Tab, Tab came round to Continue and Return pressed it: b-file removed, a-full kept"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
echo "all passed; screenshots in $out"
