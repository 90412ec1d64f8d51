#!/usr/bin/env bash
# Moves a file into the trash with the real program on the test display and
# brings it back, as a user does: selects it, opens the Remove dialog with
# Ctrl+R, turns "Move to Trash" on and starts; then, in a window on the
# trash's files folder, selects it and chooses Edit > Restore. What it
# checks is on disk: the file gone from its folder and in the fixture
# home's trash with its record, then back byte for byte with the record
# gone. Every wait is a poll under a deadline.
#
# Usage: trash_e2e.sh VANTOR OUTDIR
set -uo pipefail
. "$(dirname "$0")/lib.sh"
e2e_begin "$0" "$@"

# ---- the fixture --------------------------------------------------------------
unset XDG_DATA_HOME   # the home trash is the fixture home's
trash="$HOME/.local/share/Trash"
mkdir -p "$fix"
name="old notes.txt"
head -c 3000 /dev/urandom > "$fix/$name"
cp "$fix/$name" "$fix.orig"
e2e_extra+=("$fix.orig")
printf 'x' > "$fix/other"
cd "$fix" || fail "no fixture"
e2e_start "$fix"

lines() { prop "$1" "${2:-$wid}" | sed 's/\\n/\n/g' | sed '/^$/d'; }
entries() { lines _VANTOR_ENTRIES "${1:-$wid}"; }
pos_of() {
  entries "${2:-$wid}" | awk -v n="$1" '{ x = $1; y = $2; $1 = $2 = $3 = ""; sub(/^ +/, ""); if ($0 == n) print x, y }'
}
selected() { entries "${1:-$wid}" | awk '$3 ~ /s/' | cut -d' ' -f4- | paste -sd'|'; }
selected_is() { [ "$(selected "${2:-$wid}")" = "$1" ]; }
click_entry() {
  local w=${2:-$wid} pos; pos=$(pos_of "$1" "$w"); [ -n "$pos" ] || fail "no entry $1"
  # shellcheck disable=SC2086
  xdotool mousemove --window "$w" $pos click 1
}
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
activate() {
  local w=$1 h
  h=$(xdotool getwindowgeometry "$w" | awk '/Geometry/ { split($2, g, "x"); print g[2] }')
  xdotool mousemove --window "$w" 40 $(( h - 8 )) click 1
  poll 5000 focused "$w" || fail "window $w did not take the focus"
}
titled() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null; }
remove_win() { titled Remove | while read -r w; do
  [ -n "$(prop _VANTOR_CONTROLS "$w")" ] && echo "$w"; done | head -1; }
has_remove() { [ -n "$(remove_win)" ]; }
no_remove() { [ -z "$(remove_win)" ]; }
gone() { [ ! -e "$1" ] && [ ! -L "$1" ]; }
shows() { [ -n "$(pos_of "$1" "${2:-$wid}")" ]; }
lacks() { [ -z "$(pos_of "$1" "${2:-$wid}")" ]; }
shot() { import -window "$1" "$out/$2.png" 2>/dev/null; }

poll 5000 shows "$name" || fail "the entries are not shown"
pass "started on $fix"

# ---- into the trash ----------------------------------------------------------------
activate "$wid"
click_entry "$name"
poll 5000 selected_is "$name" || fail "selected '$(selected)', expected '$name'"
xdotool key ctrl+r
poll 5000 has_remove || fail "Ctrl+R did not open the Remove dialog"
rwid=$(remove_win)
activate "$rwid"
click_control_of "$rwid" Move_to_Trash
shot "$rwid" remove-trash-dialog
click_control_of "$rwid" Start
poll 5000 no_remove || fail "the dialog stayed open after moving '$name' to the trash"
poll 5000 gone "$fix/$name" || fail "'$name' is still in its folder"
[ -e "$fix/other" ] || fail "'other' went too"
cmp -s "$trash/files/$name" "$fix.orig" || fail "'$name' is not in the trash as it was"
record="$trash/info/$name.trashinfo"
[ -f "$record" ] || fail "no record $record"
grep -qxF "Path=$fix/old%20notes.txt" "$record" || fail "record: $(cat "$record")"
grep -qE '^DeletionDate=[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}$' "$record" ||
  fail "record: $(cat "$record")"
pass "Move to Trash put '$name' into $trash with its record"

# ---- a window on the trash, and back ----------------------------------------------------
(cd "$trash/files" && VANTOR_TRACE=1 exec "$vantor" 2>"$fix.trash.err") &
tpid=$!
e2e_extra+=("$fix.trash.err")
trap 'kill "$tpid" 2>/dev/null; e2e_cleanup' EXIT
twin_of() { xdotool search --onlyvisible --name "vantor \[$trash/files\]" 2>/dev/null | head -1; }
has_twin() { [ -n "$(twin_of)" ]; }
poll 20000 has_twin || fail "no window on the trash: $(tail -5 "$fix.trash.err")"
twid=$(twin_of)
xdotool windowmove "$twid" 300 200
poll 5000 shows "$name" "$twid" || fail "the trash window does not show '$name'"
activate "$twid"
click_entry "$name" "$twid"
poll 5000 selected_is "$name" "$twid" || fail "not selected in the trash window"
shot "$twid" trash-window
shown() { xdotool search --maxdepth 1 --onlyvisible --name '' 2>/dev/null | wc -l; }
windows=$(shown)
menu_up() { [ "$(shown)" -gt "$windows" ]; }
xdotool keydown alt key e keyup alt
poll 5000 menu_up || fail "the Edit menu did not open"
xdotool key r   # Restore
poll 5000 test -e "$fix/$name" || fail "'$name' did not come back"
cmp -s "$fix/$name" "$fix.orig" || fail "'$name' came back changed"
poll 5000 gone "$record" || fail "the record stayed"
gone "$trash/files/$name" || fail "'$name' is still in the trash"
poll 5000 lacks "$name" "$twid" || fail "the trash window still shows '$name'"
pass "Edit > Restore brought '$name' back unchanged and removed its record"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
kill -0 "$tpid" 2>/dev/null || fail "the trash window's program ended"
echo "all passed; screenshots in $out"
