#!/usr/bin/env bash
# Makes symbolic links through the real program as a user does: selects
# entries, opens the Link dialog with F5, types the destination and presses
# Return or Start; absolute links, then relative ones; a name in the way
# brings the overwrite question, answered Rename (both stay) and Overwrite.
# Every wait is a poll under a deadline.
#
# Usage: link_e2e.sh VANTOR OUTDIR
set -uo pipefail
. "$(dirname "$0")/lib.sh"
e2e_begin "$0" "$@"

# ---- fixture --------------------------------------------------------------------
mkdir -p "$fix/src" "$fix/dst" "$fix/rel"
printf 'a' > "$fix/src/alpha"
printf 'dddd' > "$fix/src/two words"
printf 'old' > "$fix/dst/alpha"
cd "$fix/src" || fail "no fixture"
e2e_start "$fix/src"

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
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
activate() {
  local w=$1 h
  h=$(xdotool getwindowgeometry "$w" | awk '/Geometry/ { split($2, g, "x"); print g[2] }')
  xdotool mousemove --window "$w" 40 $(( h - 8 )) click 1
  poll 5000 focused "$w" || fail "window $w did not take the focus"
}
shot() { import -window root "$out/$1.png" 2>/dev/null; }
window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
has_window() { [ -n "$(window_named "$1")" ]; }
no_window() { [ -z "$(window_named "$1")" ]; }
want_window() { poll "${2:-5000}" has_window "$1" || fail "no window '$1'"; window_named "$1"; }
want_gone() { poll "${2:-5000}" no_window "$1" || fail "the window '$1' stayed"; }
click_in() {  # click_in WINDOW XPERCENT YPIXELS_FROM_BOTTOM
  local g w h
  g=$(xdotool getwindowgeometry "$1" | awk '/Geometry/ { print $2 }')
  w=${g%x*}; h=${g#*x}
  xdotool mousemove --window "$1" $(( w * $2 / 100 )) $(( h - $3 )) click 1
}
# The overwrite question's four buttons, equally wide in a row at its foot:
# Overwrite, Rename, All, Cancel.
press_overwrite() {  # press_overwrite overwrite|rename|all|cancel
  local b; b=$(want_window "Overwrite existing file")
  case $1 in overwrite) click_in "$b" 12 22 ;; rename) click_in "$b" 37 22 ;;
    all) click_in "$b" 62 22 ;; cancel) click_in "$b" 87 22 ;; esac
  poll 5000 bash -c "! xdotool search --onlyvisible --name '^Overwrite existing file\$' | grep -qx '$b'" ||
    fail "the box stayed after $1"
}
type_dest() {
  local d=$1
  poll 5000 eval 'test -n "$(control_of "$d" Destination)"' || fail "the dialog shows no Destination field"
  click_control_of "$d" Destination
  poll 5000 focused "$d" || fail "the dialog did not take the focus"
  xdotool key --clearmodifiers End
  xdotool key --repeat 400 --delay 1 BackSpace
  type_keys "$2"
}
is_link_to() {  # is_link_to PATH TEXT
  [ -L "$1" ] && [ "$(readlink "$1")" = "$2" ]
}
want_link() {
  poll 5000 is_link_to "$1" "$2" || fail "$1: $( [ -L "$1" ] && readlink "$1" || echo 'no link'), expected $2"
  [ "$(cat "$1")" = "$(cat "$fix/src/$(basename "$2")")" ] || fail "$1 does not lead to its source"
}

poll 5000 shows "two words" || fail "the window shows no entries"

# ---- F5 on two names, one with a blank: absolute links into a new directory -----------
activate "$wid"
click_entry alpha
xdotool keydown shift; click_entry "two words"; xdotool keyup shift
want_selected "alpha|two words"
xdotool key F5
dlg=$(want_window "Link")
poll 5000 grep -qF "request link [$fix/src/alpha] [$fix/src/two words]" "$fix.err" ||
  fail "F5 asked for no Link dialog"
type_dest "$dlg" "$fix/links"
shot link-dialog
xdotool key Return
want_gone "Link"
want_link "$fix/links/alpha" "$fix/src/alpha"
want_link "$fix/links/two words" "$fix/src/two words"
pass "F5 linked two names into a new directory with absolute links"

# ---- one name to a new path, relative, by the Start button ---------------------------------
activate "$wid"
click_entry alpha
want_selected "alpha"
xdotool key F5
dlg=$(want_window "Link")
type_dest "$dlg" "$fix/rel/to-alpha"
click_control_of "$dlg" Relative_Links
click_control_of "$dlg" Start
want_gone "Link"
want_link "$fix/rel/to-alpha" "../src/alpha"
pass "a single name linked at the typed path with a relative link"

# ---- a name in the way asks: Rename keeps both, Overwrite replaces ------------------------
link_alpha_into_dst() {
  activate "$wid"
  click_entry alpha
  want_selected "alpha"
  xdotool key F5
  dlg=$(want_window "Link")
  type_dest "$dlg" "$fix/dst"
  xdotool key Return
  want_window "Overwrite existing file" >/dev/null
}
link_alpha_into_dst
shot overwrite-rename
press_overwrite rename
want_gone "Link"
[ ! -L "$fix/dst/alpha" ] && [ "$(cat "$fix/dst/alpha")" = old ] || fail "Rename touched the old alpha"
# the Relative Links choice was kept from the last run
want_link "$fix/dst/alpha (2)" "../src/alpha"
pass "Rename kept the old entry and made the link as 'alpha (2)'"

link_alpha_into_dst
press_overwrite overwrite
want_gone "Link"
want_link "$fix/dst/alpha" "../src/alpha"
[ "$(ls -A "$fix/dst" | paste -sd,)" = "alpha,alpha (2)" ] || fail "dst holds $(ls -A "$fix/dst" | paste -sd,)"
pass "Overwrite replaced the old entry by the link, leaving nothing else behind"

link_alpha_into_dst
press_overwrite cancel
end=$(want_window "Link End")
[ -n "$end" ] || fail "no closing report"
pass "Cancel ended the run with its report"
