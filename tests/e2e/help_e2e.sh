#!/usr/bin/env bash
# The help texts with the real program on the test display, as a user meets
# them: the pointer on a control of the file window or of the Find window
# shows its status text in that window's message area, and the status line
# comes back when it leaves; a field with the keyboard focus shows its own;
# F1 with the pointer on the New button opens the Help window at its entry;
# a help text edited there and saved with File > Save Help File is there
# again after a restart; the About box opens from the Help menu and closes.
# The help file is the user's own copy in a HOME of the fixture. Message
# areas, the Help window's entry and the buttons' places are read from the
# trace's properties. Every wait is a poll under a deadline.
#
# Usage: help_e2e.sh VANTOR OUTDIR [DOCS_DIR]
set -uo pipefail
. "$(dirname "$0")/lib.sh"
e2e_begin "$0" "$@"
docs=${3:-}

# ---- the fixture --------------------------------------------------------------
mkdir -p "$fix/dir" "$fix.home/.vantor"
e2e_extra+=("$fix.home")
printf 'x' > "$fix/dir/one"
export HOME="$fix.home"
help_file="$HOME/.vantor/mirren.hlp"
entry() { printf '[%s]\nThema=%s\nHelp=%s\nMesgArea=%s\n' "$1" "$2" "$3" "$4"; }
{
  printf '## help texts of the end-to-end test\n##\n\n'
  entry MWIN_NEW "New" 'Opens the editor\non a new file.' "Edit a new file"
  entry MWIN_HELP "The file window" 'Shows one directory.' "The file window"
  entry FND_OK "Start" 'Starts the search.' "Start searching"
  entry FND_CLOSE "Close" 'Closes the window.' "Close the Find window"
  entry FND_INCLUSE "Find" 'The pattern.' "Names to look for"
  entry HLP_FND_FILES "Search in" 'Where to look.' "Directory to search"
  entry FND_IGNORE "Skip" 'Names to skip.' "Names to skip"
  entry HLP_txtHelp "Help text" 'The help text.' "The help text of the entry"
} > "$help_file"
cd "$fix/dir" || fail "no fixture"
e2e_start "$fix/dir"

lines() { prop "$1" "${2:-$wid}" | sed 's/\\n/\n/g' | sed '/^$/d'; }
# (an empty text is printed without quotes)
message() { xprop -id "${1:-$wid}" -notype _VANTOR_MESSAGE 2>/dev/null | sed -e 's/^[^=]*= *//' -e 's/^"//' -e 's/"$//'; }
message_is() { [ "$(message "${2:-$wid}")" = "$1" ]; }
want_message() {
  poll 5000 message_is "$1" "${2:-$wid}" || fail "message area '$(message "${2:-$wid}")', expected '$1'"
}
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
height() { xdotool getwindowgeometry "$1" | awk '/Geometry/ { split($2, g, "x"); print g[2] }'; }
# the message area line at the bottom of a window: no control there
to_message_line() { xdotool mousemove --window "$1" 40 $(( $(height "$1") - 8 )); }
activate() {
  xdotool windowraise "$1"
  to_message_line "$1"
  xdotool click 1
  poll 5000 focused "$1" || fail "window $1 did not take the focus"
}
titled() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null; }
at() { lines "$1" "$2" | awk -v n="$3" '$1 == n { print $2, $3 }'; }
hover() {
  local pos; pos=$(at "$1" "$2" "$3"); [ -n "$pos" ] || fail "no control $3 in $1"
  # shellcheck disable=SC2086
  xdotool mousemove --window "$2" $pos
}
help_win() { titled Help | while read -r w; do
  [ -n "$(prop _VANTOR_HELP "$w")" ] && echo "$w"; done | head -1; }
help_has() { local h; h=$(help_win); [ -n "$h" ] && lines _VANTOR_HELP "$h" | grep -qx -- "$1"; }
want_help() { poll 5000 help_has "$1" || fail "help window without '$1': $(lines _VANTOR_HELP "$(help_win)" | head -3)"; }
shot() { [ -n "$docs" ] && import -window "$1" "$docs/$2.png" 2>/dev/null; import -window "$1" "$out/$2.png" 2>/dev/null; }
# a pull-down of the focused window by its mnemonic (in a file window
# Alt+H is History, the menu left of Help); once it shows (one
# more viewable top-level window) its first item has the focus and the
# given keys move to an item and choose it
shown() { xdotool search --maxdepth 1 --onlyvisible --name '' 2>/dev/null | wc -l; }
menu() {
  local letter=$1 windows; shift
  windows=$(shown)
  xdotool keydown alt key "$letter" keyup alt
  poll 5000 eval '[ "$(shown)" -gt "$windows" ]' || fail "the menu $letter did not open"
  xdotool key "$@"
}

pass "started with the help file in $help_file"

# ---- the file window: hover shows, leaving gives the status line back ------------
status=$(prop _VANTOR_STATUS)
[ -n "$status" ] || fail "no status line"
activate "$wid"
want_message "$status"
hover _VANTOR_BUTTONS "$wid" new
want_message "Edit a new file"
to_message_line "$wid"
want_message "$status"
pass "the New button's status text shows under the pointer; the status line '$status' comes back"

# ---- F1 on the New button opens the Help window at its entry ----------------------
hover _VANTOR_BUTTONS "$wid" new
want_message "Edit a new file"
xdotool key F1
want_help "key MWIN_NEW"
want_help "help Opens the editor on a new file."
hwid=$(help_win)
pass "F1 with the pointer on New opened the Help window at MWIN_NEW"

# ---- the Help menu's "Main window" ---------------------------------------------------
activate "$wid"
menu h Right Return
want_help "key MWIN_HELP"
pass "Help > Main window selected MWIN_HELP"

# ---- edit, Mod, File > Save Help File ----------------------------------------------
activate "$hwid"
hover _VANTOR_CONTROLS "$hwid" Helptext
want_message "The help text of the entry" "$hwid"
xdotool click 1
xdotool key ctrl+slash
xdotool type 'Edited end to end'
hover _VANTOR_CONTROLS "$hwid" Mod
xdotool click 1
want_help "modified 1"
want_help "help Edited end to end"
shot "$hwid" help-window
menu f Return
want_help "modified 0"
grep -q '^Help=Edited end to end$' "$help_file" || fail "the saved file lacks the edit: $(grep -A2 MWIN_HELP "$help_file")"
pass "the edited text was taken with Mod and saved to the user's copy"

# ---- a restart reads the edit back ------------------------------------------------
kill "$pid"; wait "$pid" 2>/dev/null; pid=""
e2e_start "$fix/dir"
activate "$wid"
menu h Right Return
want_help "key MWIN_HELP"
want_help "help Edited end to end"
pass "after a restart the Help window shows the edited text"

# ---- the Find window: hover and focus ----------------------------------------------
activate "$wid"
xdotool key ctrl+f
find_win() { titled Find | while read -r w; do [ -n "$(prop _VANTOR_CONTROLS "$w")" ] && echo "$w"; done | head -1; }
poll 5000 eval '[ -n "$(find_win)" ]' || fail "no Find window"
fwid=$(find_win)
activate "$fwid"
hover _VANTOR_CONTROLS "$fwid" Start
want_message "Start searching" "$fwid"
hover _VANTOR_CONTROLS "$fwid" Close
want_message "Close the Find window" "$fwid"
to_message_line "$fwid"
want_message "" "$fwid"
hover _VANTOR_CONTROLS "$fwid" Search_in
want_message "Directory to search" "$fwid"
xdotool click 1
to_message_line "$fwid"
want_message "" "$fwid"
xdotool key shift+Tab
want_message "Names to look for" "$fwid"
pass "the Find window's buttons and fields show their status texts under the pointer and with the focus"

# ---- About ----------------------------------------------------------------------
activate "$wid"
menu h Right Down Return
about_win() { titled About | head -1; }
poll 5000 eval '[ -n "$(about_win)" ]' || fail "the About box did not open"
awid=$(about_win)
shot "$awid" about
xdotool key Return
poll 5000 eval '[ -z "$(about_win)" ]' || fail "the About box stayed open"
pass "the About box opened from the Help menu and closed with OK"
