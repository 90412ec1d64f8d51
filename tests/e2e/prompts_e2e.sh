#!/usr/bin/env bash
# Drives the New-directory (F3), Filter (F9) and Select Some (Ctrl+S)
# prompts of the real program as a user would: opens each by its key, types
# the answer and presses Return. What it checks is what a user sees: the
# file system, the window's title, its status line and the marks of its
# entries (mirrored into window properties with VANTOR_TRACE). Screenshots
# are left in OUTDIR. Every wait is a poll under a deadline.
#
# Usage: prompts_e2e.sh VANTOR OUTDIR
set -uo pipefail
# A display of its own: keys typed here must reach these windows only.
. "$(dirname "$0")/lib.sh"
e2e_begin "$0" "$@"
e2e_extra=("$fix.elsewhere")

rm -rf "$fix" && mkdir -p "$fix/alpha" "$fix.elsewhere" || fail "no fixture"
for f in one.c two.c x.h y.h notes.txt; do printf 'x' > "$fix/$f"; done
cd "$fix" || fail "no fixture"
e2e_start "$fix"
# away from the directory: a relative name must still land in the window's
cd "$fix.elsewhere" || fail "no second directory"

want_status() { poll "${2:-5000}" status_has "$1" || fail "status '$(prop _VANTOR_STATUS)', expected '$1'"; }
# "x y marks name" per shown entry
entries() { prop _VANTOR_ENTRIES | sed 's/\\n/\n/g' | awk 'NF >= 4 { m = $3; $1 = $2 = $3 = ""; sub(/^ +/, ""); print m, $0 }'; }
names() { entries | cut -d' ' -f2- | sort | tr '\n' ' '; }
names_are() { [ "$(names)" = "$1" ]; }
selected() { entries | awk '$1 ~ /s/' | cut -d' ' -f2- | sort | tr '\n' ' '; }
selected_are() { [ "$(selected)" = "$1" ]; }
# real keys to the focused window (a key sent to a window that is not
# focused does not always reach the menu's accelerators)
key() { xdotool windowfocus --sync "$wid"; xdotool key "$1"; }
shot() { import -window root "$out/$1.png" 2>/dev/null; }

# The prompt titled $1, once shown; its window id.
prompt_win() {
  local p=""
  poll 5000 bash -c "xdotool search --onlyvisible --name '^$1\$' >/dev/null" &&
    p=$(xdotool search --onlyvisible --name "^$1\$" | head -1)
  echo "$p"
}
# Answers the prompt titled $1 with the text $2 (what is there first goes).
answer() {
  local p; p=$(prompt_win "$1"); [ -n "$p" ] || fail "no prompt '$1'"
  xdotool windowfocus --sync "$p"
  # what the field holds goes first
  # (wherever the insertion point is: Motif binds no End key by default)
  for _ in $(seq 20); do xdotool key BackSpace Delete; done
  [ -n "$2" ] && xdotool type --delay 20 -- "$2"
  [ -n "${3:-}" ] && shot "$3"
  xdotool key Return
  poll 5000 bash -c "! xdotool search --onlyvisible --name '^$1\$' >/dev/null" ||
    fail "prompt '$1' stayed after Return"
}

want_status "in 6 Files"
[ "$(names)" = "alpha notes.txt one.c two.c x.h y.h " ] || fail "entries at start: $(names)"
pass "started on $fix"

# ---- New directory ---------------------------------------------------------
key F3
answer "Create a new directory" "made dir" prompt-e2e-mkdir
poll 5000 test -d "$fix/made dir" || fail "F3 made no directory"
[ -e "$fix.elsewhere/made dir" ] && fail "the name went to the process's directory"
mode=$(stat -c %a "$fix/made dir")
[ "$mode" = "$(printf '%o' $(( 0777 & ~0$(umask) )))" ] || fail "mode $mode under umask $(umask)"
want_status "in 7 Files"
poll 5000 names_are "alpha made dir notes.txt one.c two.c x.h y.h " || fail "window shows $(names)"
pass "F3: 'made dir' made in the window's directory, mode $mode, shown"

key F3
errbox() { xdotool search --onlyvisible --name '^Error$' >/dev/null; }
answer "Create a new directory" "notes.txt"
poll 5000 errbox || fail "no error box for an existing file"
shot prompt-e2e-mkdir-error
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name '^Error$' | head -1)"
xdotool key Return
poll 5000 bash -c '! xdotool search --onlyvisible --name "^Error$" >/dev/null' || fail "error box stayed"
[ -f "$fix/notes.txt" ] || fail "the file went"
pass "F3 on an existing file: error box, nothing changed"

# ---- Filter ----------------------------------------------------------------
key F9
answer "Filter" "*.c" prompt-e2e-filter
poll 5000 names_are "alpha made dir one.c two.c " || fail "filtered entries: $(names)"
want_status "in 4 Files"
poll 5000 bash -c "xdotool getwindowname $wid | grep -qF '/*.c]'" || fail "title '$(title)' lacks the filter"
pass "F9 *.c: the .c files and every directory, title '$(title)'"

key F9
answer "Filter" "*"
poll 5000 names_are "alpha made dir notes.txt one.c two.c x.h y.h " || fail "unfiltered: $(names)"
want_status "in 7 Files"
pass "F9 *: everything again"

# ---- Select Some -------------------------------------------------------------
key ctrl+s
answer "Select some entries" "*.h" prompt-e2e-select
poll 5000 selected_are "x.h y.h " || fail "selected: $(selected)"
want_status "in 2 selected Files"
key ctrl+s
answer "Select some entries" "one.*"
poll 5000 selected_are "one.c x.h y.h " || fail "selected after the second: $(selected)"
want_status "in 3 selected Files"
key ctrl+s
answer "Select some entries" "*.none"
selected_are "one.c x.h y.h " || fail "a pattern matching nothing changed the selection: $(selected)"
pass "Ctrl+S: *.h, then one.* added, *.none nothing"
