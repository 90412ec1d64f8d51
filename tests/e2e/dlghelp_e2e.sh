#!/usr/bin/env bash
# The help lines of the dialogs and program windows with the real program on
# the test display, as a user meets them: in Copy - Move, Remove,
# Properities, the Program Starter, the association and toolbar editors and
# the Help window itself, the pointer on a button shows the button's status
# text in that window's message area and the resting text comes back when
# it leaves; a field given the keyboard shows its own, also when the
# keyboard comes to it by Tab with the pointer elsewhere. F1 with the
# keyboard in a field of Copy - Move or in the Program Starter's command
# line opens the Help window at that control's entry.
# The help file is the user's own copy in a HOME of the fixture, with texts
# of its own; message areas, the Help window's entry and the controls'
# places are read from the trace's properties. Every wait is a poll under a
# deadline.
#
# Usage: dlghelp_e2e.sh VANTOR OUTDIR
set -uo pipefail
. "$(dirname "$0")/lib.sh"
e2e_begin "$0" "$@"

# ---- the fixture --------------------------------------------------------------
mkdir -p "$fix/dir" "$fix.home/.vantor"
e2e_extra+=("$fix.home")
printf 'x' > "$fix/dir/one"
export HOME="$fix.home"
entry() { printf '[%s]\nThema=%s\nHelp=%s\nMesgArea=%s\n' "$1" "$1" "Help of $1." "$2"; }
{
  printf '## help texts of the end-to-end test\n##\n\n'
  entry CPY_SOURCE "The names to copy"
  entry CPY_DEST "Where the copies go"
  entry CPY_FILTER "Which names to copy"
  entry CPY_OK "Start copying"
  entry CPY_CLOSE "Close the copy window"
  entry REM_SOURCE "What to remove"
  entry REM_OK "Start removing"
  entry REM_CLOSE "Close the remove window"
  entry HLP_PROP_OWNER "The new owner"
  entry HLP_PROP_FILTER "Which directories to go into"
  entry HLP_PROP_ENCLOSE "Which names to change"
  entry HLP_PROP_IGNORE "Which names to leave"
  entry PROP_OK "Change the properties"
  entry PROP_CLOSE "Close the properties window"
  entry CMD_OK "Run the command"
  entry CMD_CLOSE "Close the starter"
  entry CMD_COMMAND "The command to run"
  entry CMD_FLAGGS "How the command runs"
  entry ASS_PATTERN "Names the association is for"
  entry ASS_EXEC "The command that opens them"
  entry MAPL_ADD "Add the entry"
  entry MAPL_MOD "Change the entry"
  entry TBAR_EXEC "The program of the button"
  entry TBAR_LABEL "The label of the button"
  entry TBAR_ICONPATH "Where the pictures are"
  entry HLP_CLOSE "Close the help window"
  entry HLP_txtHelp "The help text of the entry"
  entry HLP_SECTION "The key of the entry"
  entry HLP_THEMA "The title of the entry"
} > "$HOME/.vantor/mirren.hlp"
cd "$fix/dir" || fail "no fixture"
e2e_start "$fix/dir"

lines() { prop "$1" "${2:-$wid}" | sed 's/\\n/\n/g' | sed '/^$/d'; }
# (an empty text is printed without quotes)
message() { xprop -id "${1:-$wid}" -notype _VANTOR_MESSAGE 2>/dev/null | sed -e 's/^[^=]*= *//' -e 's/^"//' -e 's/"$//'; }
message_is() { [ "$(message "${2:-$wid}")" = "$1" ]; }
want_message() {
  poll 5000 message_is "$1" "${2:-$wid}" || fail "${3:-}message area '$(message "${2:-$wid}")', expected '$1'"
}
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
height() { xdotool getwindowgeometry "$1" | awk '/Geometry/ { split($2, g, "x"); print g[2] }'; }
# the message area line at the bottom of a window: no control there (each
# window's height is read when it is activated: these windows keep their
# size, and every process started counts on a busy machine)
declare -A line_y=()
to_message_line() {
  [ -n "${line_y[$1]:-}" ] || line_y[$1]=$(( $(height "$1") - 8 ))
  xdotool mousemove --window "$1" 40 "${line_y[$1]}"
}
activate() {
  xdotool windowraise "$1"
  unset "line_y[$1]"
  to_message_line "$1"
  xdotool click 1
  poll 5000 focused "$1" || fail "window $1 did not take the focus"
}
titled() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null; }
# the window of that title (a regular expression) that publishes PROPERTY
traced_win() { titled "$1" | while read -r w; do
  [ -n "$(prop "$2" "$w")" ] && echo "$w"; done | head -1; }
has_win() { [ -n "$(traced_win "$1" "$2")" ]; }
no_win() { ! has_win "$@"; }
# want_win VARIABLE TITLE PROPERTY: the window's id into VARIABLE, once shown
declare -A names=()   # for the messages: the windows' titles
want_win() {
  poll 10000 has_win "$2" "$3" || fail "no window '$2'"
  printf -v "$1" '%s' "$(traced_win "$2" "$3")"
  names[${!1}]=$2
}
# close_with WINDOW TITLE PROPERTY CONTROL: a click on the control closes it
close_with() {
  hover "$3" "$1" "$4"
  xdotool click 1
  poll 5000 no_win "$2" "$3" || fail "'$2' stayed open"
}
# at PROPERTY WINDOW NAME: the control's middle from the "name x y" lines
at() {
  xprop -id "$2" -notype "$1" 2>/dev/null |
    awk -v n="$3" '{ sub(/^[^=]*= "/, ""); sub(/"$/, ""); k = split($0, l, /\\n/)
                     for (i = 1; i <= k; i++) { split(l[i], f, " "); if (f[1] == n) print f[2], f[3] } }'
}
has_control() { [ -n "$(at "$@")" ]; }
hover() {
  local pos; pos=$(at "$1" "$2" "$3"); [ -n "$pos" ] || fail "no control $3 in $(title "$2")"
  # shellcheck disable=SC2086
  xdotool mousemove --window "$2" $pos
}
help_win() { traced_win Help _VANTOR_HELP; }
help_has() { local h; h=$(help_win); [ -n "$h" ] && lines _VANTOR_HELP "$h" | grep -qx -- "$1"; }
want_help() { poll 5000 help_has "$1" || fail "help window without '$1': $(lines _VANTOR_HELP "$(help_win)" | head -1)"; }
entries() { lines _VANTOR_ENTRIES; }
click_entry() {
  local pos
  pos=$(entries | awk -v n="$1" '{ x = $1; y = $2; $1 = $2 = $3 = ""; sub(/^ +/, ""); if ($0 == n) print x, y }')
  [ -n "$pos" ] || fail "no entry $1"
  # shellcheck disable=SC2086
  xdotool mousemove --window "$wid" $pos click 1
}
selected_one() { entries | awk '$3 ~ /s/' | grep -q ' one$'; }
shown() { xdotool search --maxdepth 1 --onlyvisible --name '' 2>/dev/null | wc -l; }
# an item of the file window's Options menu: its mnemonic opens it, KEYS
# go from its first item to the wanted one
windows=0
menu_open() { [ "$(shown)" -gt "$windows" ]; }
option() {
  activate "$wid"
  windows=$(shown)
  xdotool keydown alt key o keyup alt
  poll 5000 menu_open || fail "the Options menu did not open"
  # shellcheck disable=SC2086
  xdotool key $1
}

# ---- what every window is checked for ------------------------------------------------
# (these windows have no status line of their own: with no control's help
# up, their message area rests empty)
rest=""
# button_help WINDOW PROPERTY CONTROL TEXT: the pointer on the control shows
# TEXT; off it, the window's resting text is back.
button_help() {
  local what="${names[$1]:-$1} $3: "
  to_message_line "$1"
  [ "$(message "$1")" != "$4" ] || fail "${what}the text shows before the pointer came"
  hover "$2" "$1" "$3"
  want_message "$4" "$1" "$what"
  to_message_line "$1"
  want_message "$rest" "$1" "$what(left) "
}
# field_help WINDOW PROPERTY FIELD TEXT KEY NEXT_TEXT: a click into the field
# shows TEXT (the pointer leaving gives the resting text back though the
# keyboard stays), and KEY moves the keyboard on to a field that shows
# NEXT_TEXT with the pointer on the message line.
field_help() {
  local what="${names[$1]:-$1} $3: "
  hover "$2" "$1" "$3"
  xdotool click 1
  want_message "$4" "$1" "$what"
  to_message_line "$1"
  want_message "$rest" "$1" "$what(left) "
  xdotool key "$5"
  want_message "$6" "$1" "$what($5) "
}

pass "started with the help file in $HOME/.vantor/mirren.hlp"
activate "$wid"
click_entry one
poll 5000 selected_one || fail "'one' was not selected"

# ---- Copy - Move ----------------------------------------------------------------------
xdotool key ctrl+c
want_win cwid "Copy - Move" _VANTOR_CONTROLS
activate "$cwid"
button_help "$cwid" _VANTOR_CONTROLS Start "Start copying"
button_help "$cwid" _VANTOR_CONTROLS Close "Close the copy window"
field_help "$cwid" _VANTOR_CONTROLS Source "The names to copy" Tab "Where the copies go"
field_help "$cwid" _VANTOR_CONTROLS Destination "Where the copies go" shift+Tab "The names to copy"
pass "Copy - Move: Start and Close under the pointer, Source and Destination with the keyboard"

# F1 with the keyboard in a field: the Help window at the field's entry
hover _VANTOR_CONTROLS "$cwid" Destination
xdotool click 1
want_message "Where the copies go" "$cwid"
xdotool key F1
want_help "key CPY_DEST"
want_help "help Help of CPY_DEST."
pass "F1 in Copy - Move's Destination opened the Help window at its entry"

activate "$cwid"
close_with "$cwid" "Copy - Move" _VANTOR_CONTROLS Close

# ---- Remove -------------------------------------------------------------------------
activate "$wid"
xdotool key ctrl+r
want_win rwid Remove _VANTOR_CONTROLS
activate "$rwid"
# (Start has the keyboard when the window opens, and shows its text: the
# pointer on Close and off it gives the area back first)
button_help "$rwid" _VANTOR_CONTROLS Close "Close the remove window"
button_help "$rwid" _VANTOR_CONTROLS Start "Start removing"
# (the three fields share one text: shift+Tab goes from the last to the
# one above it)
field_help "$rwid" _VANTOR_CONTROLS "Don't_Remove_Filter" "What to remove" shift+Tab "What to remove"
pass "Remove: Start and Close under the pointer, the fields with the keyboard"
close_with "$rwid" Remove _VANTOR_CONTROLS Close
[ -f "$fix/dir/one" ] || fail "'one' went"

# ---- Properities ---------------------------------------------------------------------
activate "$wid"
xdotool key ctrl+p
want_win pwid Properities _VANTOR_CONTROLS
activate "$pwid"
# (Start has the keyboard at first, as in Remove)
button_help "$pwid" _VANTOR_CONTROLS Close "Close the properties window"
button_help "$pwid" _VANTOR_CONTROLS Start "Change the properties"
button_help "$pwid" _VANTOR_CONTROLS Owner "The new owner"
field_help "$pwid" _VANTOR_CONTROLS Directory_Filter "Which directories to go into" Tab "Which names to change"
field_help "$pwid" _VANTOR_CONTROLS Ignore "Which names to leave" shift+Tab "Which names to change"
pass "Properities: Start, Close and the owner's arrow under the pointer, the filters with the keyboard"
close_with "$pwid" Properities _VANTOR_CONTROLS Close

# ---- the Program Starter ------------------------------------------------------------------
activate "$wid"
xdotool key ctrl+x
want_win swid "Program Starter \\[.*\\]" _VANTOR_CONTROLS
want_idle "$wid"  # the starter shows before the window's busy phase is over
activate "$swid"
# (Execute has the keyboard at first)
button_help "$swid" _VANTOR_CONTROLS Close "Close the starter"
button_help "$swid" _VANTOR_CONTROLS Execute "Run the command"
button_help "$swid" _VANTOR_CONTROLS In_Xterm "How the command runs"
pass "Program Starter: Execute, Close and the mode's choices under the pointer"

# The command line with the keyboard shows its line, and F1 there opens
# the Help window at its entry
hover _VANTOR_CONTROLS "$swid" Text
xdotool click 1
want_message "The command to run" "$swid"
xdotool key F1
want_help "key CMD_COMMAND"
want_help "help Help of CMD_COMMAND."
pass "the starter's command line shows its line with the keyboard, and F1 there opened the Help window at its entry"
activate "$swid"
close_with "$swid" "Program Starter \\[.*\\]" _VANTOR_CONTROLS Close

# ---- the association editor ------------------------------------------------------------------
option a
want_win awid "Association list" _VANTOR_CONTROLS
xdotool windowmove "$awid" 0 0
poll 5000 has_control _VANTOR_CONTROLS "$awid" Add || fail "the editor's controls are not published"
activate "$awid"
button_help "$awid" _VANTOR_CONTROLS Add "Add the entry"
button_help "$awid" _VANTOR_CONTROLS Mod "Change the entry"
# (a column's field and its list below are one control, and Tab goes
# from the one to the other)
field_help "$awid" _VANTOR_CONTROLS Pattern "Names the association is for" Tab "Names the association is for"
field_help "$awid" _VANTOR_CONTROLS Execute "The command that opens them" shift+Tab "Names the association is for"
pass "Association list: Add and Mod under the pointer, Pattern and Execute with the keyboard"
close_with "$awid" "Association list" _VANTOR_CONTROLS Close

# ---- the toolbar editor -------------------------------------------------------------------
option "Down Down Return"
want_win twid Toolbar _VANTOR_CONTROLS
poll 5000 has_control _VANTOR_CONTROLS "$twid" Executable || fail "the editor's controls are not published"
activate "$twid"
button_help "$twid" _VANTOR_CONTROLS Add "Add the entry"
button_help "$twid" _VANTOR_CONTROLS Mod "Change the entry"
field_help "$twid" _VANTOR_CONTROLS Label "The label of the button" shift+Tab "The program of the button"
hover _VANTOR_CONTROLS "$twid" Icon_directory_path
xdotool click 1
want_message "Where the pictures are" "$twid"
pass "Toolbar: Add and Mod under the pointer, Label, Executable and the icon path with the keyboard"
close_with "$twid" Toolbar _VANTOR_CONTROLS Cancel

# ---- the Help window ---------------------------------------------------------------------
want_win hwid Help _VANTOR_HELP
activate "$hwid"
# (Close has the keyboard at first)
button_help "$hwid" _VANTOR_CONTROLS Mod "Change the entry"
button_help "$hwid" _VANTOR_CONTROLS Close "Close the help window"
field_help "$hwid" _VANTOR_CONTROLS Title "The title of the entry" shift+Tab "The key of the entry"
field_help "$hwid" _VANTOR_CONTROLS Helptext "The help text of the entry" ctrl+Tab "Close the help window"
pass "Help: Close and Mod under the pointer, Title, Identity and the help text with the keyboard"
