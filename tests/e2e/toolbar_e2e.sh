#!/usr/bin/env bash
# The toolbar in the real program: the Toolbar editor (Options menu) adds
# programs, "Toolbar on/off" (View menu) shows them as buttons, in a column
# or, after the editor's "View horizontal", in a row, and a pressed button
# runs its program in the window's directory. When the program keeps a
# setup file, Exit and a new start bring the toolbar back shown, where it
# was, with the added program. What it checks is the file system and the
# windows; every wait is a poll under a deadline.
#
# Usage: toolbar_e2e.sh VANTOR OUTDIR
set -uo pipefail
. "$(dirname "$0")/lib.sh"
e2e_begin "$0" "$@"

work="$fix/work"
mkdir -p "$fix/home" "$work"
export HOME="$fix/home"
cd "$work" || fail "no fixture"
e2e_extra+=("$fix")

lines() { prop "$1" "$2" | sed -e 's/\\n/\n/g' | sed '/^$/d'; }
control() { lines _VANTOR_CONTROLS "$2" | awk -v n="$1" '$1 == n { print $2, $3 }'; }
click_control() {  # click_control NAME WINDOW
  local pos; pos=$(control "$1" "$2")
  [ -n "$pos" ] || fail "no control $1"
  # shellcheck disable=SC2086
  xdotool mousemove --window "$2" $pos click 1
}
type_into() {  # type_into NAME WINDOW TEXT: replaces the field's text
  click_control "$1" "$2"
  xdotool key --clearmodifiers Home shift+End BackSpace
  xdotool type --delay 5 -- "$3"
}
shown() { xdotool search --maxdepth 1 --onlyvisible --name '' 2>/dev/null | wc -l; }
menu_open() { [ "$(shown)" -gt "$windows" ]; }
focus_main() { xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"; }
editor() { xdotool search --onlyvisible --name '^Toolbar$' 2>/dev/null | head -1; }
toolbar() { xdotool search --onlyvisible --name '^vantor@Programs$' 2>/dev/null | head -1; }
no_toolbar() { [ -z "$(toolbar)" ]; }
shot() { import -window root "$out/$1.png" 2>/dev/null; }

# menu_item KEY "KEYS" DONE...: opens the menu by its mnemonic, types KEYS
# (from its first item to the wanted one, and Return) once the pull-down
# shows (it holds the keyboard from then on), and waits until DONE succeeds.
# The main window has the keyboard first: a closed editor or toolbar leaves
# it nowhere, and a user would click into the window too.
menu_item() {
  local key=$1 keys=$2; shift 2
  focus_main
  windows=$(shown)
  xdotool keydown alt key "$key" keyup alt
  poll 5000 menu_open || fail "the menu of Alt+$key did not open"
  # shellcheck disable=SC2086
  xdotool key $keys
  # the editor and the toolbar show while the main window is still busy
  poll 5000 "$@" && want_idle "$wid"
}
has_editor() { test -n "$(editor)"; }
has_toolbar() { test -n "$(toolbar)"; }
# open_editor: Options > Toolbar (the third item)
open_editor() {
  menu_item o "Down Down Return" has_editor || fail "no Toolbar editor"
  ewid=$(editor)
  poll 5000 eval 'test -n "$(control Executable "$ewid")"' || fail "the editor's controls are not known"
}
# toolbar_on / toolbar_off: View > Toolbar on/off (the last item, one step
# up from the first)
toolbar_on() { menu_item v "Up Return" has_toolbar || fail "Toolbar on/off showed no toolbar"; }
toolbar_off() { menu_item v "Up Return" no_toolbar || fail "Toolbar on/off did not hide the toolbar"; }
# add_program COMMAND LABEL ICON MODE INFO
add_program() {
  type_into Executable "$ewid" "$1"
  type_into Label "$ewid" "$2"
  type_into Icon#2 "$ewid" "$3"
  type_into Bg/Xterm "$ewid" "$4"
  type_into Info "$ewid" "$5"
  click_control Add "$ewid"
}

e2e_start "$work"

# ---- the editor adds programs -----------------------------------------------------
open_editor
add_program "touch toolbar-marker" "Marker" "" "bg" "Leaves a marker # here"
add_program "xterm -e top" "Top" "xterm.xpm" "xterm" "Processes = top"
add_program "emacs -nw" "Emacs Text" "emacs.xpm" "bg" "Emacs in a terminal"
shot toolbar-editor
click_control Ok "$ewid"
poll 5000 eval 'test -z "$(editor)"' || fail "Ok did not close the editor"
pass "the Toolbar editor added three programs"

# ---- the toolbar runs them ------------------------------------------------------------
toolbar_on
twid=$(toolbar)
poll 5000 eval 'test -n "$(control Marker "$twid")"' || fail "the toolbar's buttons are not known"
for b in Top Emacs_Text; do [ -n "$(control "$b" "$twid")" ] || fail "no button $b"; done
# sorted by command: "emacs -nw" before "touch ...", in a column
read -r x0 y0 <<<"$(control Emacs_Text "$twid")"
read -r x1 y1 <<<"$(control Marker "$twid")"
[ "$x0" -eq "$x1" ] && [ "$y1" -gt "$y0" ] || fail "the buttons are not stacked ($x0,$y0 $x1,$y1)"
place() { xdotool getwindowgeometry "$twid" | awk '/Position/ { print $2 }'; }
before=$(place)
xdotool windowmove "$twid" 700 100
poll 5000 eval 'test "$(place)" != "$before"' || fail "the toolbar could not be moved"
shot toolbar-vertical
click_control Marker "$twid"
poll 10000 test -e "$work/toolbar-marker" || fail "the Marker button did not run its program"
pass "a toolbar button ran its program in the window's directory"

toolbar_off
open_editor
click_control View_horizontal "$ewid"
click_control Ok "$ewid"
poll 5000 eval 'test -z "$(editor)"' || fail "Ok did not close the editor"
toolbar_on
twid=$(toolbar)
poll 5000 eval 'test -n "$(control Marker "$twid")"' || fail "the toolbar's buttons are not known"
read -r x0 y0 <<<"$(control Emacs_Text "$twid")"
read -r x1 y1 <<<"$(control Marker "$twid")"
[ "$y0" -eq "$y1" ] && [ "$x1" -gt "$x0" ] || fail "the buttons are not in a row ($x0,$y0 $x1,$y1)"
shot toolbar-horizontal
pass "View horizontal puts the buttons in a row"

# ---- after a restart ----------------------------------------------------------------
# Needs the setup file; without it the program keeps nothing to restart with.
eval "$(xdotool getwindowgeometry --shell "$twid")"
tx=$X ty=$Y
focus_main
xdotool key ctrl+q
poll 10000 bash -c "! kill -0 $pid 2>/dev/null" || fail "Exit did not end the program"
wait "$pid" 2>/dev/null
pid=""
if ! grep -q '^\[Toolbar\]' "$HOME/.vantorrc" 2>/dev/null; then
  echo "skip: restart (this build keeps no setup file)"
  exit 0
fi
rm -f "$work/toolbar-marker"
e2e_start "$work"
poll 10000 eval 'test -n "$(toolbar)"' || fail "the toolbar was not shown again at start-up"
twid=$(toolbar)
poll 5000 bash -c "xdotool getwindowgeometry --shell $twid | grep -qx 'X=$tx' && xdotool getwindowgeometry --shell $twid | grep -qx 'Y=$ty'" ||
  fail "the toolbar came back at $(xdotool getwindowgeometry "$twid" | grep Position), not $tx,$ty"
poll 5000 eval 'test -n "$(control Marker "$twid")"' || fail "the toolbar's buttons are not known"
click_control Marker "$twid"
poll 10000 test -e "$work/toolbar-marker" || fail "after a restart the Marker button did not run"
pass "after a restart the toolbar is back where it was, with its programs"
