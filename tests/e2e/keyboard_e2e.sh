#!/usr/bin/env bash
# The keyboard is where the user looks, with no click to put it there: a
# file window takes typing and arrow keys in its file pane as soon as it is
# shown; the Copy - Move dialog opened by Ctrl+C, and raised again by it
# with a new selection, takes the typed destination in its field, the old
# text replaced; the New Directory prompt (F3) and the Program Starter
# (Ctrl+X) take typed text at once. Checked through what a user sees: the
# marks of the entries (mirrored into a property with VANTOR_TRACE), the
# dialogs' windows and message lines, and the file system. Each key is sent
# once, after the condition it needs is published.
#
# Usage: keyboard_e2e.sh VANTOR OUTDIR
set -uo pipefail
. "$(dirname "$0")/lib.sh"
e2e_begin "$0" "$@"
e2e_extra+=("$fix.to" "$fix.bin")

rm -rf "$fix" "$fix.to" "$fix.bin"
mkdir -p "$fix/sub" "$fix.to" "$fix.bin" || fail "no fixture"
printf a > "$fix/a b.txt"; printf b > "$fix/b.txt"; printf c > "$fix/c.txt"
# A terminal that runs its command without a window of its own: a real one
# would take the keyboard from the windows checked here.
cat > "$fix.bin/xterm" <<'EOF'
#!/bin/sh
while [ $# -gt 0 ]; do
  case $1 in -e) shift; exec "$@" </dev/null >/dev/null 2>&1 ;; esac
  shift
done
EOF
chmod +x "$fix.bin/xterm"
export PATH="$fix.bin:$PATH"

cd "$fix" || fail "no fixture"
e2e_start "$fix"
want_title_of "$fix"

entries() { prop _VANTOR_ENTRIES "${1:-$wid}" | sed 's/\\n/\n/g' | sed '/^$/d'; }
selected() { entries | awk '$3 ~ /s/' | cut -d' ' -f4- | paste -sd'|'; }
selected_is() { [ "$(selected)" = "$1" ]; }
want_selected() { poll 5000 selected_is "$1" || fail "selected '$(selected)', expected '$1'"; }
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
want_focus() { poll 5000 focused "$1" || fail "the keyboard is in $(xdotool getwindowfocus), not $1 ($2)"; }
message_is() { [ "$(prop _VANTOR_MESSAGE "$1")" = "$2" ]; }
want_message() { poll 5000 message_is "$1" "$2" || fail "$1 shows '$(prop _VANTOR_MESSAGE "$1")', not '$2'"; }
window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
has_window() { [ -n "$(window_named "$1")" ]; }
no_window() { [ -z "$(window_named "$1")" ]; }
want_window() { poll 5000 has_window "$1" || fail "no window '$1'"; window_named "$1"; }
want_gone() { poll 5000 no_window "$1" || fail "the window '$1' stayed"; }
shot() { import -window root "$out/$1.png" 2>/dev/null; }
files_in() { ls -A "$1" | paste -sd,; }
dest_line="Where the files go: a directory, or a new name for a single file"
command_line="Type a command and press Return; the list above holds the history"

# ---- the file pane has the keyboard when the window opens -----------------------
poll 5000 test -n "$(entries)" || fail "the window shows no entries"
want_focus "$wid" "the new window"
xdotool key a
want_selected "a b.txt"
xdotool key Right
want_selected "b.txt"
pass "typed 'a' selected 'a b.txt' and Right moved on to b.txt, no click"

# ---- Ctrl+C: the destination field has the keyboard, its text goes ------------
xdotool key ctrl+c
dlg=$(want_window "Copy - Move")
want_focus "$dlg" "the Copy - Move dialog"
want_message "$dlg" "$dest_line"
shot keyboard-copy-opened
type_keys "$fix.to/one.txt"
xdotool key Return
want_gone "Copy - Move"
poll 5000 test -f "$fix.to/one.txt" || fail "Return copied nothing; $fix.to holds '$(files_in "$fix.to")'"
[ "$(cat "$fix.to/one.txt")" = b ] || fail "one.txt holds '$(cat "$fix.to/one.txt")'"
[ "$(files_in "$fix.to")" = one.txt ] || fail "$fix.to holds '$(files_in "$fix.to")'"
pass "Ctrl+C, typed destination, Return: b.txt copied to exactly the typed name"

# ---- Ctrl+C again with the dialog open: it comes up with the new source ---------
xdotool windowfocus --sync "$wid"
want_focus "$wid" "the file window, back"
xdotool key ctrl+c
dlg=$(want_window "Copy - Move")
want_focus "$dlg" "the Copy - Move dialog, opened again"
want_message "$dlg" "$dest_line"
# away to the file window, another entry chosen there by key
xdotool windowfocus --sync "$wid"
want_focus "$wid" "the file window, with the dialog open"
xdotool key c
want_selected "c.txt"
xdotool key ctrl+c
want_focus "$dlg" "the Copy - Move dialog, raised by Ctrl+C"
shot keyboard-copy-raised
type_keys "$fix.to/two.txt"
xdotool key Return
want_gone "Copy - Move"
poll 5000 test -f "$fix.to/two.txt" || fail "no two.txt; $fix.to holds '$(files_in "$fix.to")'"
[ "$(cat "$fix.to/two.txt")" = c ] || fail "two.txt holds '$(cat "$fix.to/two.txt")', not c.txt's text"
[ "$(files_in "$fix.to")" = "one.txt,two.txt" ] || fail "$fix.to holds '$(files_in "$fix.to")'"
[ "$(selected)" = "c.txt" ] || fail "the typed destination reached the file window: '$(selected)'"
pass "Ctrl+C with the dialog open raised it on c.txt; the typed name replaced the old one"

# ---- F3: the New Directory prompt takes the name ---------------------------------
xdotool windowfocus --sync "$wid"
want_focus "$wid" "the file window, for F3"
xdotool key F3
box=$(want_window "Create a new directory")
want_focus "$box" "the New Directory prompt"
type_keys "new dir"
xdotool key Return
want_gone "Create a new directory"
poll 5000 test -d "$fix/new dir" || fail "F3 made no 'new dir'; $fix holds '$(files_in "$fix")'"
pass "F3, typed name, Return: 'new dir' made"

# ---- Ctrl+X: the Program Starter's command line takes the command ---------------
xdotool windowfocus --sync "$wid"
want_focus "$wid" "the file window, for Ctrl+X"
xdotool key ctrl+x
st=$(want_window "Program Starter \[$fix\]")
want_focus "$st" "the Program Starter"
want_message "$st" "$command_line"
shot keyboard-starter
type_keys "touch made_by_starter"
xdotool key Return
poll 10000 test -e "$fix/made_by_starter" || fail "the typed command did not run; $fix holds '$(files_in "$fix")'"
pass "Ctrl+X, typed command, Return: it ran"
