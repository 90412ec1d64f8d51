#!/usr/bin/env bash
# Starts programs with the real program on the test display, with the real
# terminal (xterm) and editor (vi): a double click on a plain file opens the
# editor in a terminal on it, on an executable runs it in a terminal, on a
# file with an association runs that command; Open (Ctrl+O) and New
# (Ctrl+N) start the editor; the Program Starter (Ctrl+X) runs commands in
# the background and in a terminal, takes a dropped name, and after a
# restart still has its history. The names are hostile: each holds a
# command substitution or a quote, and nothing injected may ever run. What
# it checks is the file system, the processes started (their exact
# arguments) and the window titles. Every wait is a poll under a deadline.
#
# Usage: programs_e2e.sh VANTOR OUTDIR
set -uo pipefail
. "$(dirname "$0")/lib.sh"
e2e_begin "$0" "$@"

# ---- the fixture --------------------------------------------------------------
work="$fix/work"
mkdir -p "$fix/home" "$work"
export HOME="$fix/home"
export E2E_OUT="$fix/out"
mkdir -p "$E2E_OUT"
plain='$(touch INJ1) plain'           # no association: the editor
exe='-x; touch INJ2 `touch INJ3`.sh'  # an executable
assoc="it's \$(touch INJ4).txt"       # "*.txt": vi in a terminal
drop='a "b" $HOME; touch INJ5'        # dropped into the Program Starter
nlexe=$'-nl\n$(touch INJ6); touch INJ7'  # an executable with a newline
printf 'plain\n' > "$work/$plain"
printf 'assoc\n' > "$work/$assoc"
printf 'drop\n' > "$work/$drop"
printf '#!/bin/sh\nprintf "%%s\\n%%s\\n" "$PWD" "$0" > "$E2E_OUT/exec.out"\n' > "$work/$exe"
chmod 755 "$work/$exe"
printf '#!/bin/sh\nprintf "%%s" "$0" > "$E2E_OUT/nlexec.out"\n' > "$work/$nlexe"
chmod 755 "$work/$nlexe"
cd "$work" || fail "no fixture"

# Where an injected "touch" would land: the command's directory (inside
# the fixture), the home directory, the root.
inj_found() { { find "$fix" -name 'INJ*'; find / /tmp -maxdepth 1 -name 'INJ*'; } 2>/dev/null; }
no_injection() { [ -z "$(inj_found)" ] || fail "$1: an injected command ran: $(inj_found)"; }

# The processes started, found by their exact arguments (NUL-separated).
# pids_with ARG...: every process whose argument vector is exactly ARG...
pids_with() {
  python3 - "$@" <<'PY'
import os, sys
want = [a.encode() for a in sys.argv[1:]]
for p in os.listdir("/proc"):
    if not p.isdigit():
        continue
    try:
        argv = open(f"/proc/{p}/cmdline", "rb").read().split(b"\0")[:-1]
    except OSError:
        continue
    if argv == want:
        print(p)
PY
}
has_proc() { [ -n "$(pids_with "$@")" ]; }
# The xterm a process runs in: its nearest ancestor named xterm.
xterm_of() {
  local p=$1 c
  while [ -n "$p" ] && [ "$p" -gt 1 ]; do
    c=$(cat "/proc/$p/comm" 2>/dev/null)
    [ "$c" = xterm ] && { echo "$p"; return 0; }
    p=$(awk '/^PPid:/ { print $2 }' "/proc/$p/status" 2>/dev/null)
  done
  return 1
}
# The terminals this script made go as soon as they are checked.
started=()
all_gone() { local p; for p in "$@"; do kill -0 "$p" 2>/dev/null && return 1; done; return 0; }
close_terms() {
  local p
  for p in "${started[@]}"; do kill "$p" 2>/dev/null; done
  [ ${#started[@]} -eq 0 ] || poll 5000 all_gone "${started[@]}" || fail "a terminal stayed"
  started=()
  # their windows go with them: nothing lies over the entries any more
  poll 5000 eval 'test -z "$(xdotool search --onlyvisible --class XTerm 2>/dev/null)"' || fail "a terminal window stayed"
}
e2e_extra+=("$fix")
trap 'close_terms; e2e_cleanup' EXIT

# want_editor_on PATH WHAT: vi runs on exactly PATH inside an xterm
want_editor_on() {
  poll 15000 has_proc vi "$1" || fail "$2: no editor on [$1]"
  local vp xp
  vp=$(pids_with vi "$1" | head -1)
  xp=$(xterm_of "$vp") || fail "$2: the editor does not run in a terminal"
  started+=("$xp")
  [ "$(readlink "/proc/$vp/cwd")" = "$work" ] || fail "$2: the editor runs in $(readlink "/proc/$vp/cwd")"
}

# (xprop writes a double quote inside the text as \")
# A name as the shell gets it: one word in single quotes.
quoted() { printf "'%s'" "${1//\'/\'\\\'\'}"; }
# The title a terminal shows for a command line: escaped (\ " ' ` $ &)
# and cut once 90 characters are written, then read by the shell inside
# double quotes, which takes the backslash from \ " ` $ only.
term_title() {
  python3 -c '
import sys
out = ""
for c in sys.argv[1]:
    if len(out) >= 90: break
    out += ("\\" + c) if c in "\\\"\x27`$&" else c
shown, i = "", 0
while i < len(out):
    if out[i] == "\\" and i + 1 < len(out) and out[i + 1] in "\\\"`$":
        i += 1
    shown += out[i]
    i += 1
print(shown, end="")' "$1"
}
# want_terminal LINE: the visible window titled for LINE (its id)
titled_exactly() {
  local w
  for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && { echo "$w"; return 0; }
  done
  return 1
}
want_terminal() {
  local t; t=$(term_title "$1")
  poll 10000 titled_exactly "$t" >/dev/null || return 1
  titled_exactly "$t"
}
lines() { prop "$1" "${2:-$wid}" | sed -e 's/\\n/\n/g' -e 's/\\"/"/g' | sed '/^$/d'; }
entries() { lines _VANTOR_ENTRIES; }
pos_of() {
  entries | awk -v n="$1" '{ x = $1; y = $2; $1 = $2 = $3 = ""; sub(/^ +/, ""); if ($0 == n) print x, y }'
}
control() { lines _VANTOR_CONTROLS "$2" | awk -v n="$1" '$1 == n { print $2, $3 }'; }
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
activate() {
  local w=$1 h
  h=$(xdotool getwindowgeometry "$w" | awk '/Geometry/ { split($2, g, "x"); print g[2] }')
  xdotool mousemove --window "$w" 40 $(( h - 8 )) click 1
  poll 5000 focused "$w" || fail "window $w did not take the focus"
}
double_click() {
  local pos; pos=$(pos_of "$1"); [ -n "$pos" ] || fail "no entry [$1]"
  want_idle  # what the last one started has been started
  # shellcheck disable=SC2086
  dblclick "$wid" $pos
}
shot() { import -window root "$out/$1.png" 2>/dev/null; }

e2e_start "$work"
poll 5000 eval 'test -n "$(pos_of "$plain")"' || fail "the entries are not shown"

# ---- double clicks --------------------------------------------------------------
double_click "$plain"
want_editor_on "$work/$plain" "a double click on a plain file"
no_injection "the plain file"
close_terms
pass "a double click opened the editor in a terminal on the plain file"

double_click "$exe"
poll 15000 test -s "$E2E_OUT/exec.out" || fail "the executable did not run"
[ "$(cat "$E2E_OUT/exec.out")" = "$work"$'\n'"$work/$exe" ] ||
  fail "the executable ran as [$(cat "$E2E_OUT/exec.out")]"
twid=$(want_terminal "$(quoted "$work/$exe")") || fail "no terminal titled with the executable's name"
started+=("$(xdotool getwindowpid "$twid")")
no_injection "the executable"
# Its script went once it was read.
poll 5000 bash -c '! ls /tmp/Xzq* >/dev/null 2>&1 || ! grep -l "INJ2" /tmp/Xzq* >/dev/null 2>&1' ||
  fail "the terminal's script stayed"
close_terms
pass "a double click ran the executable in a terminal in its directory"

# The trace writes a name as it stands, so one with a newline spans two of
# its lines; the first of them finds the entry.
double_click "${nlexe%%$'\n'*}"
poll 15000 test -s "$E2E_OUT/nlexec.out" || fail "the executable with a newline in its name did not run"
[ "$(cat "$E2E_OUT/nlexec.out")" = "$work/$nlexe" ] ||
  fail "the executable with a newline ran as [$(cat "$E2E_OUT/nlexec.out")]"
no_injection "the executable with a newline"
for t in $(xdotool search --onlyvisible --class XTerm 2>/dev/null); do started+=("$(xdotool getwindowpid "$t")"); done
close_terms
pass "a double click ran an executable whose name holds a newline, as one word"

double_click "$assoc"
want_editor_on "$work/$assoc" "a double click on a *.txt file"
want_terminal "vi $(quoted "$work/$assoc")" >/dev/null ||
  fail "the association's terminal is not titled with its command"
no_injection "the associated file"
shot starter-assoc
close_terms
pass "a double click ran the association's command on the file"

# ---- Open and New ---------------------------------------------------------------
want_idle
activate "$wid"
pos=$(pos_of "$plain")
# shellcheck disable=SC2086
xdotool mousemove --window "$wid" $pos click 1
poll 5000 bash -c "xprop -id $wid _VANTOR_ENTRIES | grep -qF -- ' s \$(touch INJ1) plain'" ||
  fail "the plain file was not selected"
xdotool key ctrl+o
want_editor_on "$work/$plain" "Open"
close_terms
want_idle
xdotool key ctrl+n
poll 15000 has_proc vi || fail "New started no editor"
xp=$(xterm_of "$(pids_with vi | head -1)") || fail "New: the editor is not in a terminal"
started+=("$xp")
close_terms
no_injection "Open and New"
pass "Open started the editor on the selected file, New without one"

# ---- the Program Starter ----------------------------------------------------------
want_idle
activate "$wid"
xdotool key ctrl+x
swid=$(xdotool search --sync --onlyvisible --name "Program Starter \[$work\]" | head -1)
[ -n "$swid" ] || fail "no Program Starter titled with the window's directory"
want_idle "$wid"  # the starter shows before the window's busy phase is over
xdotool windowmove "$swid" 740 0
poll 5000 eval 'test -n "$(control Text "$swid")"' || fail "the starter's controls are not published"
click_control() {
  local p; p=$(control "$1" "$swid"); [ -n "$p" ] || fail "no control $1"
  # shellcheck disable=SC2086
  xdotool mousemove --window "$swid" $p click 1
}
clear_field() { click_control Text; xdotool key End; xdotool key --repeat 300 --delay 1 BackSpace; }

# A dropped name joins the command line as one quoted word.
click_control Text
xdotool type --delay 20 "sh -c 'printf %s \"\$1\" > \"\$E2E_OUT/dropped.out\"' x "
read -r x y <<<"$(pos_of "$drop")"
[ -n "$y" ] || fail "no entry [$drop]"
read -r fx fy <<<"$(control Text "$swid")"
xdotool mousemove --window "$wid" "$x" "$y" mousedown 1
xdotool mousemove --window "$wid" $((x + 10)) $((y + 10))
xdotool mousemove --window "$swid" $((fx + 20)) "$fy"
xdotool mousemove --window "$swid" $((fx + 30)) "$fy"
poll 3000 eval 'test "$(prop _VANTOR_CURSOR)" != 0' || fail "no drag over the Program Starter"
xdotool mouseup 1
click_control Background
click_control Execute
poll 10000 test -e "$E2E_OUT/dropped.out" || fail "the command with the dropped name did not run"
want_idle "$swid"
[ "$(cat "$E2E_OUT/dropped.out")" = "$work/$drop" ] ||
  fail "the dropped name arrived as [$(cat "$E2E_OUT/dropped.out")]"
no_injection "the dropped name"
pass "a name dropped into the Program Starter reached its command as one word"

clear_field
xdotool type --delay 20 'pwd > bg.out'
click_control Execute
poll 10000 test -s "$work/bg.out" || fail "the background command did not run"
want_idle "$swid"
[ "$(cat "$work/bg.out")" = "$work" ] || fail "the background command ran in $(cat "$work/bg.out")"
pass "the Program Starter ran a command in the background in its directory"

clear_field
xdotool type --delay 20 'pwd > term.out'
click_control In_Xterm
click_control Execute
poll 15000 test -s "$work/term.out" || fail "the terminal command did not run"
[ "$(cat "$work/term.out")" = "$work" ] || fail "the terminal command ran in $(cat "$work/term.out")"
twid=$(want_terminal 'pwd > term.out') || fail "no terminal titled with the command"
shot starter-terminal
started+=("$(xdotool getwindowpid "$twid")")
close_terms
pass "the Program Starter ran a command in a terminal"

# ---- the history survives a restart ---------------------------------------------------
[ "$(sed -n '$p' "$HOME/.zqhistory")" = 'pwd > term.out' ] ||
  fail "the history file holds [$(cat "$HOME/.zqhistory")]"
kill "$pid"; wait "$pid" 2>/dev/null; pid=""
rm -f "$work/term.out"
e2e_start "$work"
activate "$wid"
xdotool key ctrl+x
swid=$(xdotool search --sync --onlyvisible --name "Program Starter \[$work\]" | head -1)
[ -n "$swid" ] || fail "no Program Starter after the restart"
xdotool windowmove "$swid" 740 0
poll 5000 eval 'test -n "$(control Text "$swid")"' || fail "the starter's controls are not published"
shot starter-history
# The last command comes back from the history with the Up key.
click_control Background
click_control Text
xdotool key Up
click_control Execute
poll 10000 test -s "$work/term.out" || fail "the command recalled from the history did not run"
no_injection "the whole run"
pass "after a restart the history gave back the last command"
