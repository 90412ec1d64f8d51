#!/usr/bin/env bash
# The real program remembers its windows: two file windows (different
# directories, views, layouts and places) and the Program Starter are left
# with Ctrl+Q, and a start from another directory finds them again, with
# the directory history. One directory visited holds a newline followed by
# "[Association]" and a command in its name: it is written escaped, plants
# nothing, runs nothing and is remembered exactly. A setup file naming 20
# directories that are gone opens the working directory and names them in
# one message. Every wait is a poll under a deadline.
#
# Usage: setup_e2e.sh VANTOR OUTDIR
set -uo pipefail
. "$(dirname "$0")/lib.sh"
e2e_begin "$0" "$@"

# ---- the fixture --------------------------------------------------------------
export HOME="$fix/home"
d1="$fix/one"
d2="$fix/one/two"
hostile="$d1/"$'h\n[Association]\n*:touch INJ'
elsewhere="$fix/elsewhere"
mkdir -p "$HOME" "$d2" "$hostile" "$elsewhere" || fail "no fixture"
rc_file="$HOME/.vantorrc"

inj_found() { { find "$fix" -name 'INJ*'; find / /tmp -maxdepth 1 -name 'INJ*'; } 2>/dev/null; }
no_injection() { [ -z "$(inj_found)" ] || fail "$1: an injected command ran: $(inj_found)"; }

start_in() {
  cd "$1" || fail "cannot enter $1"
  : > "$fix.err"
  VANTOR_TRACE=1 "$vantor" 2>"$fix.err" &
  pid=$!
}
painted() { [ "$(grep -c '^vantor: painted' "$fix.err")" -ge "$1" ]; }
gone() { ! kill -0 "$pid" 2>/dev/null; }
# The keyboard goes to a window once a click into its message area gave it
# the focus (the window manager's own way, whatever the load).
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
activate() {
  local w=$1 h
  xdotool windowraise "$w"
  h=$(xdotool getwindowgeometry "$w" | awk '/Geometry/ { split($2, g, "x"); print g[2] }')
  xdotool mousemove --window "$w" 40 $(( h - 8 )) click 1
  poll 5000 focused "$w" || fail "window $w did not take the focus"
}
quit() {
  activate "$1"
  xdotool key ctrl+q
  poll 10000 gone || fail "Ctrl+Q did not end the program"
  wait "$pid"; local rc=$?
  pid=""
  [ "$rc" -eq 0 ] || fail "exit status $rc after Ctrl+Q"
}

# Windows by the end of their title (the window manager and host come first).
ends_with() { [[ "$(title "$1")" == *"$2" ]]; }
win_ending() {
  local w
  for w in $(xdotool search --onlyvisible --name "$2" 2>/dev/null); do
    ends_with "$w" "$1" && { echo "$w"; return 0; }
  done
  return 1
}
file_win() { win_ending "vantor [$1]" 'vantor \['; }
starter_win() { xdotool search --onlyvisible --name 'Program Starter \[' 2>/dev/null | head -1; }

button_at() { prop _VANTOR_BUTTONS "$1" | sed 's/\\n/\n/g' | awk -v n="$2" '$1 == n { print $2, $3 }'; }
click_button() {
  local pos; pos=$(button_at "$1" "$2"); [ -n "$pos" ] || fail "no button $2"
  # shellcheck disable=SC2086
  xdotool mousemove --window "$1" $pos click 1
}
entry_at() { prop _VANTOR_ENTRIES "$1" | sed 's/\\n/\n/g' | awk -v n="$2" '{ x = $1; y = $2; $1 = $2 = $3 = ""; sub(/^ +/, ""); if ($0 == n) print x, y }'; }
state_is() { [ "$(prop _VANTOR_STATE "$1" | sed 's/ entries [0-9]*//')" = "$2" ]; }
want_state() { poll 5000 state_is "$1" "$2" || fail "state '$(prop _VANTOR_STATE "$1")', expected '$2'"; }
geometry() { xdotool getwindowgeometry "$1" | awk '/Position/ { p = $2 } /Geometry/ { g = $2 } END { print p, g }'; }
# near X,Y WxH: within a few pixels of the geometry recorded
near() {
  local a b
  read -r -a a <<< "$(geometry "$1" | tr ',x' '  ')"
  read -r -a b <<< "$(tr ',x' '  ' <<< "$2")"
  local i
  for i in 0 1 2 3; do
    local d=$(( a[i] - b[i] )); d=${d#-}
    [ "$d" -le 12 ] || return 1
  done
}
shot() { import -window root "$out/$1.png" 2>/dev/null; }
history_lines() { awk '/^\[/ { on = ($0 == "[History]"); next } on' "$rc_file"; }

# ---- first run: arrange the windows ----------------------------------------------
start_in "$hostile"
poll 20000 painted 1 || fail "no first paint"
w1=$(xdotool search --onlyvisible --name 'vantor \[' | head -1)
[ -n "$w1" ] || fail "no file window"
# leaving the hostile directory puts it into the history
click_button "$w1" parent
poll 5000 ends_with "$w1" "vantor [$d1]" || fail "parent: title '$(title "$w1")'"
# the entries of the new directory are published once the change is over
poll 5000 eval 'test -n "$(entry_at "$w1" two)"' || fail "no entry two in: $(prop _VANTOR_ENTRIES "$w1")"
changed_by "$w1" _VANTOR_ENTRIES xdotool key --window "$w1" F8
redrawn_by "$w1" click_button "$w1" fixed
want_state "$w1" "view 3 layout 1 path $d1"
xdotool windowmove "$w1" 40 30

click_button "$w1" newwindow
poll 10000 bash -c "[ \$(xdotool search --onlyvisible --name 'vantor \\[' | wc -l) -ge 2 ]" || fail "no second window"
w2=""
for w in $(xdotool search --onlyvisible --name 'vantor \['); do [ "$w" != "$w1" ] && w2=$w; done
[ -n "$w2" ] || fail "no second window"
# entered by a double click on its entry: the tree shows its current line,
# which may leave the lines below it out of view
poll 10000 eval 'test -n "$(entry_at "$w2" two)"' || fail "no entry two in: $(prop _VANTOR_ENTRIES "$w2")"
# shellcheck disable=SC2046
dblclick "$w2" $(entry_at "$w2" two)
poll 5000 ends_with "$w2" "vantor [$d2]" || fail "second window: title '$(title "$w2")'"
poll 5000 eval 'test -z "$(entry_at "$w2" two)"' || fail "the entries of $d1 stayed: $(prop _VANTOR_ENTRIES "$w2")"
redrawn_by "$w2" click_button "$w2" horizontal
xdotool key --window "$w2" F7
want_state "$w2" "view 2 layout 3 path $d2"
xdotool windowmove "$w2" 620 360

activate "$w1"
xdotool key ctrl+x
poll 10000 eval 'test -n "$(starter_win)"' || { shot no-starter; fail "no Program Starter (focus on $(xdotool getwindowfocus), $w1 busy: $(prop _VANTOR_BUSY "$w1"))"; }
want_idle "$w1"
ws=$(starter_win)
xdotool windowmove "$ws" 300 640
# the moves are done once every window reads the same twice in a row
settled() { local g; g="$(geometry "$w1") $(geometry "$w2") $(geometry "$ws")"; [ "$g" = "${last_g:-}" ] && return 0; last_g=$g; return 1; }
poll 5000 settled || fail "the windows did not settle"
g1=$(geometry "$w1"); g2=$(geometry "$w2"); gs=$(geometry "$ws")
s1=$(prop _VANTOR_STATE "$w1" | sed 's/ entries [0-9]*//')
s2=$(prop _VANTOR_STATE "$w2" | sed 's/ entries [0-9]*//')
shot before-exit
quit "$w1"
[ -f "$rc_file" ] || fail "no setup file after Exit"
cp "$rc_file" "$out/vantorrc.first"
pass "arranged two file windows and the Program Starter, left with Ctrl+Q"

# The hostile name is one escaped history line: no section, no command.
grep -qF 'h\n[Association]\n*\:touch INJ' "$rc_file" || fail "the hostile directory is not in the file, escaped"
# The associations keep one section of their own; the name adds none, and
# no line of the file starts with the planted "*:touch".
[ "$(grep -c '^\[Association\]' "$rc_file")" -le 1 ] || fail "a directory name planted a section"
! grep -q '^\*:touch' "$rc_file" || fail "a directory name planted an association line"
hist1=$(history_lines)
no_injection "after the first run"
pass "a directory name holding a newline and [Association] is written escaped"

# ---- second run: the same windows, from another directory --------------------------
start_in "$elsewhere"
poll 20000 painted 1 || fail "the restored windows were not painted"
poll 10000 file_win "$d1" >/dev/null || fail "no window on $d1"
r1=$(file_win "$d1"); r2=$(file_win "$d2")
[ -n "$r2" ] || fail "no window on $d2"
poll 10000 eval 'test -n "$(starter_win)"' || fail "the Program Starter did not come back"
rs=$(starter_win)
[[ "$(title "$rs")" != *"[.]" ]] || fail "the Program Starter shows no directory: $(title "$rs")"
[ -z "$(file_win "$elsewhere")" ] || fail "an extra window on the working directory"
[ "$(xdotool search --onlyvisible --name 'vantor \[' | wc -l)" -eq 2 ] || fail "not exactly two file windows"
want_state "$r1" "$s1"
want_state "$r2" "$s2"
poll 10000 panes_published "$r1" || fail "the window on $d1 was not drawn"
poll 10000 panes_published "$r2" || fail "the window on $d2 was not drawn"
poll 5000 near "$r1" "$g1" || fail "window on $d1 at $(geometry "$r1"), was $g1"
poll 5000 near "$r2" "$g2" || fail "window on $d2 at $(geometry "$r2"), was $g2"
poll 5000 near "$rs" "$gs" || fail "Program Starter at $(geometry "$rs"), was $gs"
shot restored
no_injection "after the restart"
pass "the same windows came back: directories, views, layouts, places, the Program Starter"

# The History menu's first item is the directory left last ($d1).
shown() { xdotool search --maxdepth 1 --onlyvisible --name '' 2>/dev/null | wc -l; }
menu_open() { [ "$(shown)" -gt "$windows" ]; }
activate "$r2"
windows=$(shown)
xdotool keydown alt key h keyup alt
poll 5000 menu_open || fail "the History menu did not open"
xdotool key Return
poll 5000 ends_with "$r2" "vantor [$d1]" || fail "History's first item: title '$(title "$r2")'"
want_idle "$r2"
quit "$r1"
# Leaving $d2 put it in front; the rest is the history as it was, the
# hostile name exactly as before.
hist2=$(history_lines)
[ "$hist2" = "$(printf '%s\n%s' "$d2" "$hist1")" ] || fail "history after the restart: [$hist2], was [$hist1]"
no_injection "after the second run"
pass "the directory history came back, the hostile name exactly"

# ---- twenty directories that are gone --------------------------------------------
{
  printf '[Windows]\n'
  for i in $(seq 0 19); do printf 'window:0:10:10:400:300:0:0:1:2:1:%s\n' "$fix/gone$i"; done
} > "$rc_file"
start_in "$elsewhere"
poll 20000 painted 1 || fail "no window when none could be restored"
poll 5000 eval 'test -n "$(file_win "$elsewhere")"' || fail "the working directory window did not open"
poll 10000 eval 'test -n "$(xdotool search --onlyvisible --name '\''^Windows not restored$'\'' 2>/dev/null)"' ||
  fail "no message naming the directories"
[ "$(xdotool search --onlyvisible --name '^Windows not restored$' | wc -l)" -eq 1 ] || fail "more than one message"
[ "$(grep -c 'not restored' "$fix.err")" -eq 1 ] || fail "not one line on standard error: $(cat "$fix.err")"
for i in $(seq 0 19); do grep -q "$fix/gone$i\\b" "$fix.err" || fail "gone$i not named"; done
shot not-restored
pass "20 missing directories: the working directory opened, one message and one line name them"

# ---- a damaged setup file ------------------------------------------------------
stop_program() { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; pid=""; }
stop_program
printf '[Windows]\nwindow:0:1:1:300:300:0:0:1:1:1:/\n\0\0junk' > "$rc_file"
cp "$rc_file" "$fix/junk.copy"
start_in "$elsewhere"
poll 20000 painted 1 || fail "no window with a damaged setup file"
wj=$(file_win "$elsewhere")
[ -n "$wj" ] || fail "the working directory window did not open"
[ "$(grep -c 'cannot be used' "$fix.err")" -eq 1 ] || fail "the damaged file was not reported once: $(cat "$fix.err")"
quit "$wj"
cmp -s "$rc_file" "$fix/junk.copy" || fail "Exit overwrote the damaged setup file"
grep -q 'left as it is' "$fix.err" || fail "Exit did not say it left the file alone"
pass "a damaged setup file: reported once, defaults, and Exit leaves it as it was"
