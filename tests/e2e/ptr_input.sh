#!/usr/bin/env bash
# Drives the real program with the pointer and the keyboard as a user would
# (xdotool on the test display from tools/with-display.sh): selection by
# click, shift-click, band and keys, type-ahead, a double click into a
# directory, every sort key on a fixture, a drag between two windows with
# the cursor the server shows at each place, drops on a pane and on a tool
# button, "Copy Selected to clipboard" read by another client (xclip), and
# closing and leaving. What it checks is what a user sees: titles, the
# entries' marks and order (mirrored into window properties by
# VANTOR_TRACE), the cursor image (XFIXES, through the helper), the X
# selection, and screenshots left in OUTDIR. Every wait is a poll under a
# deadline.
#
# Usage: ptr_input.sh VANTOR OUTDIR CURSORINFO
set -uo pipefail
. "$(dirname "$0")/lib.sh"
e2e_args "$@"
cursorinfo=$(realpath "$3")
e2e_extra=("$fix.links")

# ---- fixtures ----------------------------------------------------------------
mkdir -p "$fix/dest/deeper" "$fix/sub1" "$fix/sorts/d_one" "$fix/sorts/d_two" "$fix.links"
printf 'a' > "$fix/alpha"
printf 'bb' > "$fix/beta"
printf 'ccc' > "$fix/gamma"
printf 'dddd' > "$fix/two words"

# Sort fixture: three files whose every key gives another order.
s="$fix/sorts"
head -c 300 /dev/zero > "$s/s_big"
head -c 200 /dev/zero > "$s/s_mid"
head -c 100 /dev/zero > "$s/s_small"
touch -m -d '2001-01-01 12:00' "$s/s_big"; touch -m -d '2002-01-01 12:00' "$s/s_small"
touch -m -d '2003-01-01 12:00' "$s/s_mid"
touch -a -d '2001-01-01 12:00' "$s/s_mid"; touch -a -d '2002-01-01 12:00' "$s/s_big"
touch -a -d '2003-01-01 12:00' "$s/s_small"
ln "$s/s_small" "$fix.links/l1"; ln "$s/s_small" "$fix.links/l2"; ln "$s/s_mid" "$fix.links/l3"
owners=0
if [ "$(id -u)" = 0 ] && getent passwd 1 >/dev/null && getent passwd 2 >/dev/null &&
   getent group 1 >/dev/null && getent group 2 >/dev/null; then
  chown 2:1 "$s/s_big"; chown 0:2 "$s/s_mid"; chown 1:0 "$s/s_small"
  owners=1
fi
# status-change times a second apart: small, big, mid (waiting for the
# clock the file system stamps with, which can lag behind date's)
e2e_extra+=("$fix.tick")
past() { touch "$fix.tick"; [ "$(stat -c %Z "$fix.tick")" -gt "$(stat -c %Z "$1")" ]; }
next_second() { poll 3000 past "$1" || fail "the file clock did not move past $1"; }
chmod 644 "$s/s_small"; next_second "$s/s_small"; chmod 644 "$s/s_big"; next_second "$s/s_big"; chmod 644 "$s/s_mid"

# ---- start -------------------------------------------------------------------
cd "$fix" || fail "no fixture"
e2e_start "$fix"

# The visible entries: "x y marks name" per line, in display order.
entries() { prop _VANTOR_ENTRIES "${1:-$wid}" | sed 's/\\n/\n/g' | sed '/^$/d'; }
field_of() {  # field_of NAME FIELD [WINDOW]: x, y or marks of the entry
  entries "${3:-$wid}" | awk -v n="$1" -v f="$2" '{
    x = $1; y = $2; m = $3; $1 = $2 = $3 = ""; sub(/^ +/, "")
    if ($0 == n) { if (f == "x") print x; else if (f == "y") print y; else print m } }'
}
pos_of() { echo "$(field_of "$1" x "${2:-$wid}") $(field_of "$1" y "${2:-$wid}")"; }
order() { entries "${1:-$wid}" | cut -d' ' -f4- | paste -sd'|'; }
selected() { entries "${1:-$wid}" | awk '$3 ~ /s/' | cut -d' ' -f4- | paste -sd'|'; }
selected_is() { [ "$(selected)" = "$1" ]; }
want_selected() { poll 5000 selected_is "$1" || fail "$2: selected '$(selected)', expected '$1'"; }

shot() { import -window root "$out/$1.png" 2>/dev/null; }
button_at() { prop _VANTOR_BUTTONS "${2:-$wid}" | sed 's/\\n/\n/g' | awk -v n="$1" '$1 == n { print $2, $3 }'; }
click_button() {  # click_button NAME [WINDOW]
  local w=${2:-$wid} pos; pos=$(button_at "$1" "$w"); [ -n "$pos" ] || fail "no button $1"
  # shellcheck disable=SC2086
  xdotool mousemove --window "$w" $pos click 1
}
click_entry() {  # click_entry NAME [WINDOW]
  local w=${2:-$wid} pos; pos=$(pos_of "$1" "$w"); [ "$pos" != " " ] || fail "no entry $1"
  # shellcheck disable=SC2086
  xdotool mousemove --window "$w" $pos click 1
}
cursor_is() { [ "$("$cursorinfo")" = "$1" ]; }
# The window manager keeps the click that activates a window: give each
# window that click on its message line, where it does nothing, and wait
# until the window has the keyboard focus.
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
activate() {
  local w=$1 h
  h=$(xdotool getwindowgeometry "$w" | awk '/Geometry/ { split($2, g, "x"); print g[2] }')
  xdotool mousemove --window "$w" 40 $(( h - 8 )) click 1
  poll 5000 focused "$w" || fail "window $w did not take the focus"
}
want_cursor() { poll 3000 cursor_is "$1" || fail "$2: the cursor is '$("$cursorinfo")', expected $1"; }

want_title_of "$fix"
shows() { entries "${2:-$wid}" | grep -q -- "$1"; }
poll 5000 shows "two words" || fail "no entries published"
[ "$(order)" = "dest|sorts|sub1|alpha|beta|gamma|two words" ] || fail "order '$(order)'"
pass "started: $(order)"

# ---- selection by pointer ------------------------------------------------------
click_entry alpha
want_selected "alpha" "click"
xdotool keydown shift; click_entry gamma; xdotool keyup shift
want_selected "alpha|gamma" "shift-click"
shot selection
xdotool keydown shift; click_entry alpha; xdotool keyup shift
want_selected "gamma" "second shift-click"
pass "click and shift-click select and toggle"

# a band from the background between sorts and sub1 (below their names)
# up and right past alpha's icon: it meets sub1 and alpha only
read -r sx sy <<<"$(pos_of sorts)"; read -r ux _ <<<"$(pos_of sub1)"; read -r ax ay <<<"$(pos_of alpha)"
[ "$sy" = "$ay" ] || fail "sorts and alpha are not in one row"
xdotool mousemove --window "$wid" $(( (sx + ux) / 2 )) $(( sy + 12 )) mousedown 1
xdotool mousemove --window "$wid" $(( (sx + ux) / 2 + 20 )) $(( sy - 10 ))
xdotool mousemove --window "$wid" $(( ax + 5 )) $(( sy - 40 ))
want_selected "sub1|alpha" "band"
shot band
xdotool mouseup 1
want_selected "sub1|alpha" "band end"
read -r bgx bgy <<<"$(pos_of "two words")"
xdotool mousemove --window "$wid" $(( bgx + 5 )) $(( bgy + 40 )) click 1
want_selected "" "click on the background"
pass "a band selects what it meets; the background clears"

# ---- keyboard --------------------------------------------------------------------
click_entry dest
want_selected "dest" "click"
for step in "End|two words" "Home|dest" "Right|sorts" "g|gamma" "t|two words" "a|alpha" "q|alpha"; do
  key=${step%%|*}; want=${step#*|}
  xdotool key "$key"
  want_selected "$want" "key $key"
done
pass "Home, End, Right and type-ahead (a character without a name only rings)"

# ---- a double click enters a directory ----------------------------------------------
read -r x y <<<"$(pos_of sub1)"
dblclick "$wid" "$x" "$y"
want_title_of "$fix/sub1"
click_button parent
want_title_of "$fix"
pass "a double click entered sub1; parent came back"

# ---- sorting ------------------------------------------------------------------------
read -r x y <<<"$(pos_of sorts)"
dblclick "$wid" "$x" "$y"
want_title_of "$fix/sorts"
poll 5000 shows s_small || fail "sorts not shown"

# The Sorting menu's items in order; the chosen item of each group is
# insensitive and keyboard traversal passes it over.
items=("Directories first" "Directories first off" "Ascending" "Descending" "Name" "Size"
       "Modify Time" "Create Time" "Access Time" "User ID" "Group ID" "User Name" "Group Name"
       "I-Node" "Links" "unsorted")
group_of() { case $1 in 0|1) echo dirs ;; 2|3) echo order ;; *) echo key ;; esac; }
declare -A chosen=()
shown() { xdotool search --maxdepth 1 --onlyvisible --name '' 2>/dev/null | wc -l; }
menu_open() { [ "$(shown)" -gt "$windows" ]; }
menu_closed() { [ "$(shown)" -le "$windows" ]; }
sort_by() {  # sort_by ITEM-LABEL
  local i target=-1 steps=0
  for i in "${!items[@]}"; do [ "${items[$i]}" = "$1" ] && target=$i; done
  [ "$target" -ge 0 ] || fail "no item $1"
  for (( i = 0; i < target; i++ )); do
    [ "${chosen[$(group_of $i)]:-}" = "$i" ] || steps=$((steps + 1))
  done
  windows=$(shown)
  xdotool keydown alt key s keyup alt
  poll 5000 menu_open || fail "the Sorting menu did not open"
  # the first sensitive item has the focus: the steps are the sensitive
  # items before the target
  for (( i = 0; i < steps; i++ )); do xdotool key Down; done
  xdotool key Return
  poll 5000 menu_closed || fail "the Sorting menu stayed open"
  chosen[$(group_of "$target")]=$target
}

# The order the program must show: directories first (by name, unless
# turned off), then the files by the key, equal keys by name, descending
# turning only the key round.
expected() {  # expected KEYFIELD DESC DIRSFIRST
  local field=$1 desc=$2 dirs=$3
  ( cd "$s" && for n in *; do
      isdir=1; [ -d "$n" ] && isdir=0
      [ "$dirs" = 1 ] || isdir=1
      case $field in
        name) k=$n ;; size) k=$(stat -c %s "$n") ;; mtime) k=$(stat -c %Y "$n") ;;
        ctime) k=$(stat -c %Z "$n") ;; atime) k=$(stat -c %X "$n") ;; uid) k=$(stat -c %u "$n") ;;
        gid) k=$(stat -c %g "$n") ;; user) k=$(stat -c %U "$n") ;; group) k=$(stat -c %G "$n") ;;
        inode) k=$(stat -c %i "$n") ;; links) k=$(stat -c %h "$n") ;;
      esac
      # directories keep name order whatever the key when they come first
      [ "$isdir" = 0 ] && k=""
      printf '%s\t%s\t%s\n' "$isdir" "$k" "$n"
    done ) | {
      local kopt="-k2,2"; case $field in name|user|group) ;; *) kopt="-k2,2n" ;; esac
      [ "$desc" = 1 ] && kopt="${kopt}r"
      LC_ALL=C sort -t$'\t' -k1,1n $kopt -k3,3
    } | cut -f3 | paste -sd'|'
}
order_is() { [ "$(order)" = "$1" ]; }
check_sort() {  # check_sort LABEL FIELD DESC DIRSFIRST
  local want; want=$(expected "$2" "$3" "$4")
  poll 5000 order_is "$want" || fail "sorted by $1: '$(order)', expected '$want'"
}
check_sort "Name (start)" name 0 1
sort_by "Size";        check_sort Size size 0 1
[ "$(order)" = "d_one|d_two|s_small|s_mid|s_big" ] || fail "size order $(order)"
sort_by "Modify Time"; check_sort "Modify Time" mtime 0 1
[ "$(order)" = "d_one|d_two|s_big|s_small|s_mid" ] || fail "mtime order $(order)"
sort_by "Access Time"; check_sort "Access Time" atime 0 1
[ "$(order)" = "d_one|d_two|s_mid|s_big|s_small" ] || fail "atime order $(order)"
sort_by "Create Time"; check_sort "Create Time" ctime 0 1
[ "$(order)" = "d_one|d_two|s_small|s_big|s_mid" ] || fail "ctime order $(order)"
sort_by "Links";       check_sort Links links 0 1
[ "$(order)" = "d_one|d_two|s_big|s_mid|s_small" ] || fail "links order $(order)"
sort_by "I-Node";      check_sort I-Node inode 0 1
sort_by "User ID";     check_sort "User ID" uid 0 1
sort_by "Group ID";    check_sort "Group ID" gid 0 1
sort_by "User Name";   check_sort "User Name" user 0 1
sort_by "Group Name";  check_sort "Group Name" group 0 1
if [ "$owners" = 1 ]; then
  sort_by "User ID";    [ "$(order)" = "d_one|d_two|s_mid|s_small|s_big" ] || fail "uid order $(order)"
  sort_by "User Name";  [ "$(order)" = "d_one|d_two|s_big|s_small|s_mid" ] || fail "user order $(order)"
  sort_by "Group ID";   [ "$(order)" = "d_one|d_two|s_small|s_big|s_mid" ] || fail "gid order $(order)"
  sort_by "Group Name"; [ "$(order)" = "d_one|d_two|s_mid|s_big|s_small" ] || fail "group order $(order)"
fi
sort_by "Size"; sort_by "Descending"; check_sort "Size, descending" size 1 1
[ "$(order)" = "d_one|d_two|s_big|s_mid|s_small" ] || fail "size descending $(order)"
sort_by "Directories first off"; sort_by "Name"; check_sort "Name, descending, no directories first" name 1 0
[ "$(order)" = "s_small|s_mid|s_big|d_two|d_one" ] || fail "name descending $(order)"
sort_by "unsorted"
same_set() { [ "$(order | tr '|' '\n' | LC_ALL=C sort | paste -sd'|')" = "d_one|d_two|s_big|s_mid|s_small" ]; }
poll 5000 same_set || fail "unsorted lost entries: $(order)"
sort_by "Ascending"; sort_by "Directories first"; sort_by "Name"; check_sort "Name again" name 0 1
pass "every sort key, descending and directories first off order the fixture (owners: $owners)"
click_button parent
want_title_of "$fix"

# ---- drag and drop between two windows -----------------------------------------------
# A drop opens the real Copy/Move dialog over the windows: closed by Escape
# (nothing copied), so that it hides no button the next drags aim at.
copy_dialog() { xdotool search --onlyvisible --name '^Copy - Move$' 2>/dev/null | head -1; }
no_copy_dialog() { [ -z "$(copy_dialog)" ]; }
close_copy_dialog() {
  poll 5000 bash -c "xdotool search --onlyvisible --name '^Copy - Move\$' >/dev/null" ||
    fail "the drop opened no Copy/Move dialog"
  activate "$(copy_dialog)"
  xdotool key Escape
  poll 5000 no_copy_dialog || fail "Escape did not close the Copy/Move dialog"
}
click_button newwindow
two_windows() { [ "$(xdotool search --onlyvisible --name "vantor \[$fix\]" | wc -l)" -ge 2 ]; }
poll 10000 two_windows || fail "no second window"
wid2=$(xdotool search --onlyvisible --name "vantor \[$fix\]" | grep -v "^$wid\$" | head -1)
xdotool windowmove "$wid2" 0 530
# its first drawing is over (and its buttons published) before it is clicked
poll 10000 panes_published "$wid2" || fail "the second window was not drawn"
poll 5000 shows dest "$wid2" || fail "the second window shows no entries"
read -r x y <<<"$(pos_of dest "$wid2")"
dblclick "$wid2" "$x" "$y"
want_title_of "$fix/dest" "$wid2"
poll 5000 shows deeper "$wid2" || fail "dest not shown"
read -r dx dy <<<"$(pos_of deeper "$wid2")"
activate "$wid"
click_entry gamma
want_selected "gamma" "select in the first window"

# alpha, unselected, from window 1 to window 2's background and around
read -r x y <<<"$(pos_of alpha)"
xdotool mousemove --window "$wid" "$x" "$y" mousedown 1
xdotool mousemove --window "$wid" $((x + 10)) $((y + 10))
xdotool mousemove --window "$wid2" $((dx + 250)) $((dy + 150))
want_cursor copy "over the other window's pane"
shot drag
xdotool mousemove 1250 1000
want_cursor refused "over the desktop"
xdotool mousemove --window "$wid2" "$dx" "$dy"
want_cursor copy "over a directory entry"
xdotool mousemove --window "$wid" "$(field_of gamma x)" "$(field_of gamma y)"
want_cursor refused "over a selected entry"
xdotool mousemove --window "$wid2" $((dx + 250)) $((dy + 150))
want_cursor copy "back over the pane"
xdotool mouseup 1
poll 5000 grep -qxF "vantor: request copyMove move=-1 [$fix/alpha] -> [$fix/dest/alpha]" "$fix.err" ||
  fail "the drop did not ask for the Copy/Move dialog"
close_copy_dialog
want_selected "gamma" "the drag of an unselected entry"
not_copy() { ! cursor_is copy; }
poll 3000 not_copy || fail "the drag cursor stayed"
pass "a drag shows copy over a pane and a directory, refused over the desktop and the selection"

# "two words" onto the other window's delete button: one name, blank and all
read -r x y <<<"$(pos_of "two words")"
xdotool mousemove --window "$wid" "$x" "$y" mousedown 1
xdotool mousemove --window "$wid" $((x + 10)) $((y + 10))
read -r bx by <<<"$(button_at delete "$wid2")"
xdotool mousemove --window "$wid2" "$bx" "$by"
want_cursor delete "over the delete button"
xdotool mouseup 1
poll 5000 grep -qxF "vantor: request remove source=1 [$fix/two words]" "$fix.err" ||
  fail "the drop on delete did not ask for the Remove dialog with one name"
remove_dialog() { xdotool search --onlyvisible --name '^Remove$' 2>/dev/null | head -1; }
no_remove_dialog() { [ -z "$(remove_dialog)" ]; }
poll 5000 bash -c "xdotool search --onlyvisible --name '^Remove\$' >/dev/null" ||
  fail "the drop opened no Remove dialog"
activate "$(remove_dialog)"
xdotool key Escape
poll 5000 no_remove_dialog || fail "Escape did not close the Remove dialog"
[ -e "$fix/two words" ] || fail "closing the Remove dialog removed the file"
pass "a name with a blank travels as one name"

# the selection of two onto the background refuses, onto a directory goes in
xdotool keydown shift; click_entry beta; xdotool keyup shift
want_selected "beta|gamma" "shift-click"
read -r x y <<<"$(pos_of beta)"
xdotool mousemove --window "$wid" "$x" "$y" mousedown 1
xdotool mousemove --window "$wid" $((x + 10)) $((y + 10))
xdotool mousemove --window "$wid2" $((dx + 250)) $((dy + 150))
want_cursor refused "two names over the background"
xdotool mousemove --window "$wid2" "$dx" "$dy"
want_cursor copy "two names over a directory"
xdotool mouseup 1
poll 5000 grep -qxF "vantor: request copyMove move=-1 [$fix/beta] [$fix/gamma] -> [$fix/dest/deeper]" "$fix.err" ||
  fail "the drop of two names on deeper"
close_copy_dialog
pass "two selected names go only into a directory"

# ---- the X selection ------------------------------------------------------------------
click_entry alpha
xdotool keydown shift; click_entry "two words"; xdotool keyup shift
want_selected "alpha|two words" "selection to export"
windows=$(shown)
xdotool keydown alt key e keyup alt
poll 5000 menu_open || fail "the Edit menu did not open"
# Copy Move Link Delete | Select All, Select Some, Unselect All, Copy Selected to clipboard
for _ in 1 2 3 4 5 6 7; do xdotool key Down; done
xdotool key Return
poll 5000 menu_closed || fail "the Edit menu stayed open"
want="$fix/alpha $fix/two words "
pasted() { [ "$(xclip -o -selection primary 2>/dev/null)" = "$want" ]; }
poll 5000 pasted || fail "xclip read '$(xclip -o -selection primary 2>&1)', expected '$want'"
pass "Copy Selected to clipboard: another client reads '$want'"
printf 'taken' | xclip -i -selection primary
taken() { [ "$(xclip -o -selection primary 2>/dev/null)" = taken ]; }
poll 3000 taken || fail "xclip did not take over"
activate "$wid"
windows=$(shown)
xdotool keydown alt key e keyup alt
poll 5000 menu_open || fail "the Edit menu did not open again"
for _ in 1 2 3 4 5 6 7; do xdotool key Down; done
xdotool key Return
poll 5000 pasted || fail "a second Copy did not take the selection back"
pass "after another client took the selection, Copy takes it back"

# ---- closing and leaving ----------------------------------------------------------------
activate "$wid2"
xdotool key ctrl+e
second_gone() { ! xdotool search --onlyvisible --name "vantor \[$fix/dest\]" >/dev/null; }
poll 5000 second_gone || fail "Close did not close the second window"
pass "Close closes one of two windows without asking"

exit_box() { xdotool search --onlyvisible --name '^Exit$' 2>/dev/null | head -1; }
has_exit_box() { [ -n "$(exit_box)" ]; }
no_exit_box() { [ -z "$(exit_box)" ]; }
activate "$wid"
xdotool key alt+F4
poll 5000 has_exit_box || fail "closing the last window through the window manager did not ask"
shot exit-question
box=$(exit_box)
xdotool windowfocus "$box"
xdotool key Escape
poll 5000 no_exit_box || fail "the question did not go"
kill -0 "$pid" 2>/dev/null || fail "the program ended after Cancel"
title_is "$(t_of "$fix")" || fail "the window went after Cancel"
activate "$wid"
xdotool key ctrl+e
poll 5000 has_exit_box || fail "Close on the last window did not ask"
box=$(exit_box)
xdotool windowfocus "$box"
xdotool key Escape
poll 5000 no_exit_box || fail "the question did not go"
pass "the last window asks before closing (window manager and Close); Cancel keeps it"

activate "$wid"
xdotool key ctrl+q
ended() { ! kill -0 "$pid" 2>/dev/null; }
poll 5000 ended || fail "Ctrl+Q did not leave the program"
wait "$pid"; rc=$?
pid=""
[ "$rc" = 0 ] || fail "Exit ended with status $rc"
pass "Ctrl+Q (Exit) leaves at once with status 0"
echo "all passed; screenshots in $out"
