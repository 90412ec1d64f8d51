#!/usr/bin/env bash
# Copies and moves files through the real program as a user does: selects
# entries, opens the Copy/Move dialog by Ctrl+C, F4 and by a drag onto
# another window, types the destination and presses Return; answers the
# overwrite question with Overwrite, All, Rename and by closing it; stops a long
# copy. Checks what a user sees: the file system, the titles of the windows
# and boxes, and the file windows' status lines (mirrored into a window
# property with VANTOR_TRACE), which show the result at once. Every wait is
# a poll under a deadline.
#
# Usage: copy_e2e.sh VANTOR OUTDIR
set -uo pipefail
. "$(dirname "$0")/lib.sh"
e2e_begin "$0" "$@"

# ---- fixture --------------------------------------------------------------------
mkdir -p "$fix/src" "$fix/dst"
printf 'a' > "$fix/src/alpha"
printf 'bb' > "$fix/src/beta"
printf 'ccc' > "$fix/src/gamma"
printf 'dddd' > "$fix/src/two words"
cd "$fix/src" || fail "no fixture"
e2e_start "$fix/src"

# At once: well inside the 3 s of the refresh timer.
want_status_now() {
  poll 2000 status_has "$1" "${2:-$wid}" || fail "status '$(prop _VANTOR_STATUS "${2:-$wid}")', expected '$1'"
}

entries() { prop _VANTOR_ENTRIES "${1:-$wid}" | sed 's/\\n/\n/g' | sed '/^$/d'; }
field_of() {
  entries "${3:-$wid}" | awk -v n="$1" -v f="$2" '{
    x = $1; y = $2; m = $3; $1 = $2 = $3 = ""; sub(/^ +/, "")
    if ($0 == n) { if (f == "x") print x; else if (f == "y") print y; else print m } }'
}
pos_of() { echo "$(field_of "$1" x "${2:-$wid}") $(field_of "$1" y "${2:-$wid}")"; }
shows() { [ -n "$(field_of "$1" x "${2:-$wid}")" ]; }
selected() { entries "${1:-$wid}" | awk '$3 ~ /s/' | cut -d' ' -f4- | paste -sd'|'; }
selected_is() { [ "$(selected)" = "$1" ]; }
want_selected() { poll 5000 selected_is "$1" || fail "selected '$(selected)', expected '$1'"; }
click_entry() {
  local w=${2:-$wid} pos; pos=$(pos_of "$1" "$w"); [ "$pos" != " " ] || fail "no entry $1"
  # shellcheck disable=SC2086
  xdotool mousemove --window "$w" $pos click 1
}
button_at() { prop _VANTOR_BUTTONS "${2:-$wid}" | sed 's/\\n/\n/g' | awk -v n="$1" '$1 == n { print $2, $3 }'; }
click_button() {
  local w=${2:-$wid} pos; pos=$(button_at "$1" "$w"); [ -n "$pos" ] || fail "no button $1"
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
shot() { import -window root "$out/$1.png" 2>/dev/null; }

# The dialog and the boxes, by title.
window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
has_window() { [ -n "$(window_named "$1")" ]; }
no_window() { [ -z "$(window_named "$1")" ]; }
want_window() { poll "${2:-5000}" has_window "$1" || fail "no window '$1'"; window_named "$1"; }
want_gone() { poll "${2:-5000}" no_window "$1" || fail "the window '$1' stayed"; }
# A point of a window at fractions of its width and height (percent), from
# the bottom when the height figure is negative (pixels).
click_in() {  # click_in WINDOW XPERCENT YPIXELS_FROM_BOTTOM
  local g w h
  g=$(xdotool getwindowgeometry "$1" | awk '/Geometry/ { print $2 }')
  w=${g%x*}; h=${g#*x}
  xdotool mousemove --window "$1" $(( w * $2 / 100 )) $(( h - $3 )) click 1
}
# The box's buttons sit in a row at its foot: OK left, Cancel middle, Help right.
press_box() {  # press_box TITLE left|middle|right
  local b; b=$(want_window "$1")
  case $2 in left) click_in "$b" 17 22 ;; middle) click_in "$b" 50 22 ;; right) click_in "$b" 83 22 ;; esac
}
type_dest() {  # into the dialog's Destination field, clicked: the window may
  # have the focus before the field is given the keyboard
  local d=$1
  poll 5000 eval 'test -n "$(control_of "$d" Destination)"' || fail "the dialog shows no Destination field"
  click_control_of "$d" Destination
  poll 5000 focused "$d" || fail "the dialog did not take the focus"
  # the last destination is offered: cleared key by key, as a chord's
  # modifier may reach the field after its key on a busy machine
  xdotool key --clearmodifiers End
  xdotool key --repeat 400 --delay 1 BackSpace
  type_keys "$2"
}

poll 5000 shows "two words" || fail "the window shows no entries"

# ---- Ctrl+C: a selection with a blank in a name, typed destination, Return ----
activate "$wid"
click_entry alpha
xdotool keydown shift; click_entry "two words"; xdotool keyup shift
want_selected "alpha|two words"
xdotool key ctrl+c
dlg=$(want_window "Copy - Move")
type_dest "$dlg" "$fix/dst"
shot copy-dialog
xdotool key Return
want_gone "Copy - Move"
for n in alpha "two words"; do
  [ "$(cat "$fix/dst/$n" 2>/dev/null)" = "$(cat "$fix/src/$n")" ] || fail "'$n' not copied"
done
[ "$(ls "$fix/dst" | paste -sd,)" = "alpha,two words" ] || fail "dst holds $(ls "$fix/dst" | paste -sd,)"
pass "Ctrl+C copied two names, one with a blank, into the typed destination"

# ---- a second window on dst shows what arrives at once ----------------------------
click_button newwindow
two_windows() { [ "$(xdotool search --onlyvisible --name "vantor \[$fix/src\]" | wc -l)" -ge 2 ]; }
poll 10000 two_windows || fail "no second window"
wid2=$(xdotool search --onlyvisible --name "vantor \[$fix/src\]" | grep -v "^$wid\$" | head -1)
xdotool windowmove "$wid2" 0 530
# its first drawing is over (and its buttons published) before it is clicked
poll 10000 panes_published "$wid2" || fail "the second window was not drawn"
click_button parent "$wid2"
want_title_of "$fix" "$wid2"
poll 5000 shows dst "$wid2" || fail "the second window shows no dst"
read -r x y <<<"$(pos_of dst "$wid2")"
dblclick "$wid2" "$x" "$y"
want_title_of "$fix/dst" "$wid2"
poll 5000 status_has "in 2 Files" "$wid2" || fail "dst window: '$(prop _VANTOR_STATUS "$wid2")'"

# ---- F4: move -----------------------------------------------------------------------
printf 'eeeee' > "$fix/src/epsilon"
poll 5000 shows epsilon || fail "epsilon not shown"
activate "$wid"
click_entry epsilon
want_selected "epsilon"
xdotool key F4
dlg=$(want_window "Copy - Move")
type_dest "$dlg" "$fix/dst"
xdotool key Return
want_gone "Copy - Move"
[ -e "$fix/src/epsilon" ] && fail "F4 left the source"
[ "$(cat "$fix/dst/epsilon" 2>/dev/null)" = eeeee ] || fail "F4 did not move epsilon"
want_status_now "in 4 Files"
want_status_now "in 3 Files" "$wid2"
pass "F4 moved epsilon; both windows showed it at once"

# ---- a drag onto the other window opens the dialog with the destination ---------------
printf 'zz' > "$fix/src/zeta"
poll 5000 shows zeta || fail "zeta not shown"
read -r x y <<<"$(pos_of zeta)"
read -r dx dy <<<"$(pos_of alpha "$wid2")"
xdotool mousemove --window "$wid" "$x" "$y" mousedown 1
xdotool mousemove --window "$wid" $((x + 10)) $((y + 10))
xdotool mousemove --window "$wid2" $((dx + 250)) $((dy + 150))
xdotool mousemove --window "$wid2" $((dx + 260)) $((dy + 150))
xdotool mouseup 1
dlg=$(want_window "Copy - Move")
poll 5000 grep -qF "request copyMove move=-1 [$fix/src/zeta] -> [$fix/dst/zeta]" "$fix.err" ||
  fail "the drop asked for no dialog"
xdotool key Return
want_gone "Copy - Move"
[ "$(cat "$fix/dst/zeta" 2>/dev/null)" = zz ] || fail "the drop did not copy zeta"
[ -e "$fix/src/zeta" ] || fail "the drop moved zeta"
want_status_now "in 4 Files" "$wid2"
pass "a drag onto the other window copied to the computed destination"

# ---- the overwrite question -------------------------------------------------------------
printf 'new' > "$fix/src/alpha"; printf 'new' > "$fix/src/beta"
overwrite_run() {  # overwrite_run ANSWER...: alpha and beta onto their older copies
  printf 'old' > "$fix/dst/alpha"; printf 'old' > "$fix/dst/beta"
  activate "$wid"
  click_entry alpha
  xdotool keydown shift; click_entry beta; xdotool keyup shift
  want_selected "alpha|beta"
  xdotool key ctrl+c
  dlg=$(want_window "Copy - Move")
  type_dest "$dlg" "$fix/dst"
  xdotool key Return
  local a
  for a in "$@"; do
    box=$(want_window "Overwrite existing file")
    [ "$a" = shot ] && { shot copy-overwrite-e2e; continue; }
    # four buttons, equally wide: Overwrite, Rename, All, Cancel
    case $a in
      overwrite) click_in "$box" 12 22 ;;
      rename) click_in "$box" 37 22 ;;
      all) click_in "$box" 62 22 ;;
      close) xdotool windowactivate --sync "$box" 2>/dev/null; xdotool key Escape ;;
    esac
    poll 5000 bash -c "! xdotool search --onlyvisible --name '^Overwrite existing file\$' | grep -qx '$box'" ||
      fail "the box stayed after $a"
  done
}
overwrite_run shot overwrite overwrite
want_gone "Copy - Move"
[ "$(cat "$fix/dst/alpha")$(cat "$fix/dst/beta")" = newnew ] || fail "Overwrite did not replace"
pass "Overwrite replaced each after asking"
overwrite_run all
want_gone "Copy - Move"
[ "$(cat "$fix/dst/alpha")$(cat "$fix/dst/beta")" = newnew ] || fail "All did not replace both"
pass "All replaced both after one question"
overwrite_run rename rename
want_gone "Copy - Move"
[ "$(cat "$fix/dst/alpha")$(cat "$fix/dst/beta")" = oldold ] || fail "Rename replaced something"
[ "$(cat "$fix/dst/alpha (2)")$(cat "$fix/dst/beta (2)")" = newnew ] || fail "Rename made no numbered copies"
rm -f "$fix/dst/alpha (2)" "$fix/dst/beta (2)"
pass "Rename kept both, the new ones as 'alpha (2)' and 'beta (2)'"
overwrite_run close
end=$(want_window "Copy End")
[ "$(cat "$fix/dst/alpha")$(cat "$fix/dst/beta")" = oldold ] || fail "a closed question replaced something"
press_box "Copy End" left
want_gone "Copy End"
has_window "Copy - Move" || fail "the dialog closed after an abort"
dlg=$(window_named "Copy - Move")
xdotool key Escape
want_gone "Copy - Move"
pass "a closed question replaced nothing and the run said it was aborted"

# ---- Stop during a long copy ------------------------------------------------------------------
size_mb=2048
dd if=/dev/zero of="$fix/src/huge" bs=1M count=$size_mb status=none || fail "no room for the long copy"
poll 5000 shows huge || fail "huge not shown"
activate "$wid"
click_entry huge
want_selected "huge"
xdotool key ctrl+c
dlg=$(want_window "Copy - Move")
type_dest "$dlg" "$fix/dst"
# Start is Stop while it runs. A copy on a fast disk is over before any
# script could click, so the program is held while Return and the click
# queue up: it reads the click at its first look at the queue inside the
# copy, whatever the disk's speed.
xdotool mousemove --window "$dlg" $(control_of "$dlg" Start)
kill -STOP "$pid"
xdotool key Return
xdotool click 1
kill -CONT "$pid"
want_window "Copy Process" >/dev/null
# The copy is written to a file without a name until it is complete, so
# what shows that it had started is the program holding the source open.
ls -l "/proc/$pid/fd" 2>/dev/null | grep -qF "$fix/src/huge" ||
    fail "the long copy had not started when it was stopped"
shot copy-break-e2e
press_box "Copy Process" middle
want_window "Copy End" >/dev/null
press_box "Copy End" left
want_gone "Copy End"
ls -a "$fix/dst" | grep -q huge && fail "a part of huge was left: $(ls -a "$fix/dst" | grep huge)"
[ "$(stat -c %s "$fix/src/huge")" = $(( size_mb << 20 )) ] || fail "the source changed"
pass "Stop and Cancel ended the long copy with no part left"

activate "$(window_named "Copy - Move")"; xdotool key Escape
want_gone "Copy - Move"
kill "$pid"; wait "$pid" 2>/dev/null; pid=""
pass "all done"
