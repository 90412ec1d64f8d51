#!/usr/bin/env bash
# The command line of the real program: --help, --version and an unknown
# option answer without a display; directory arguments open one window
# each (relative ones from the working directory), arguments that are no
# directory cost one line on standard error, and with none left the working
# directory opens; a button's help text gives the status line back when the
# pointer leaves. Also: the open-file limit is raised to the hard limit.
# Every wait is a poll under a deadline.
#
# Usage: args_e2e.sh VANTOR OUTDIR
set -uo pipefail
if [ -z "${VANTOR_E2E_OWN_DISPLAY:-}" ]; then
  VANTOR_E2E_OWN_DISPLAY=1 exec "$(dirname "$0")/../../tools/with-display.sh" bash "$0" "$@"
fi
vantor=$(realpath "$1")
out=$(realpath "${2:-.}")
mkdir -p "$out"
fix="$out/fixture.$$"
pid=""
stop() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; fi
  pid=""
}
cleanup() { stop; rm -rf "$fix" "$fix".*; }
trap cleanup EXIT
# a home without a setup file: no window of an earlier run comes back
export HOME="$fix.home"
mkdir -p "$HOME"
. "$(dirname "$0")/lib.sh"

# ---- the command line's own answers, without a display ----------------------
txt=$(env -u DISPLAY "$vantor" --help 2>"$out/err"); rc=$?
[ "$rc" -eq 0 ] || fail "--help: status $rc"
grep -q '^Usage: vantor ' <<<"$txt" || fail "--help printed '$txt'"
[ ! -s "$out/err" ] || fail "--help wrote to standard error: $(cat "$out/err")"
txt=$(env -u DISPLAY "$vantor" -display :59999 -geometry 300x200 --help); rc=$?
[ "$rc" -eq 0 ] && grep -q '^Usage: vantor ' <<<"$txt" || fail "--help after toolkit options: status $rc"
txt=$(env -u DISPLAY "$vantor" --version); rc=$?
[ "$rc" -eq 0 ] && [ "$txt" = "vantor 1.0" ] || fail "--version: status $rc, '$txt'"
pass "--help and --version on standard output, status 0, no display needed"

txt=$(env -u DISPLAY "$vantor" somewhere --bogus 2>"$out/err"); rc=$?
[ "$rc" -eq 2 ] || fail "unknown option: status $rc, not 2"
[ -z "$txt" ] || fail "unknown option wrote to standard output: '$txt'"
grep -q "unknown option '--bogus'" "$out/err" && grep -q '^Usage: vantor ' "$out/err" ||
  fail "unknown option: standard error '$(cat "$out/err")'"
pass "unknown option: usage on standard error, status 2"

# ---- one window per directory argument ----------------------------------------
mkdir -p "$fix/one" "$fix/two words" "$fix/three"
printf 'x' > "$fix/plain.txt"
cd "$fix" || fail "no fixture"
windows() { xdotool search --onlyvisible --name "vantor \\[$1\\]\$" 2>/dev/null; }
has_window() { [ -n "$(windows "$1")" ]; }
count_windows() { xdotool search --onlyvisible --name ' vantor \[' 2>/dev/null | wc -l; }
painted() { [ "$(grep -c '^vantor: painted' "$fix.err")" -ge "$1" ]; }

VANTOR_TRACE=1 "$vantor" one plain.txt missing "$fix/two words" 2>"$fix.err" &
pid=$!
# the program reports its first painted window only
poll 20000 painted 1 || fail "no window painted"
poll 10000 has_window "$fix/one" || fail "no window on $fix/one"
poll 10000 has_window "$fix/two words" || fail "no window on '$fix/two words'"
[ "$(count_windows)" -eq 2 ] || fail "$(count_windows) windows open, not 2"
grep -qx 'vantor: plain.txt: Not a directory' "$fix.err" || fail "no line for plain.txt: $(cat "$fix.err")"
grep -qx 'vantor: missing: No such file or directory' "$fix.err" || fail "no line for missing"
pass "two directory arguments: two windows, titles $(xdotool getwindowname "$(windows "$fix/one")")"
stop

# ---- nothing opens: the working directory ----------------------------------------
cd "$fix/three" || fail "no fixture"
VANTOR_TRACE=1 "$vantor" ../plain.txt 2>"$fix.err" &
pid=$!
poll 20000 painted 1 || fail "no window painted"
poll 5000 has_window "$fix/three" || fail "no window on the working directory $fix/three"
[ "$(count_windows)" -eq 1 ] || fail "$(count_windows) windows open, not 1"
grep -qx 'vantor: ../plain.txt: Not a directory' "$fix.err" || fail "no line for ../plain.txt: $(cat "$fix.err")"
pass "no directory argument usable: the working directory opens"

# ---- a button's help text gives the status line back ------------------------------
# The status line is the bottom strip of the window; the "large" button
# changes nothing here (the view is large already) but shows its help text.
wid=$(windows "$fix/three" | head -1)
strip() { import -window "$wid" png:- 2>/dev/null | convert - -gravity South -crop 100%x18+0+0 +repage rgb:- | md5sum; }
away() { xdotool mousemove 1270 1015; }
prop() { xprop -id "$wid" -notype "$1" 2>/dev/null | sed -e 's/^[^=]*= "//' -e 's/"$//'; }
button_at() { prop _VANTOR_BUTTONS | sed 's/\\n/\n/g' | awk -v n="$1" '$1 == n { print $2, $3 }'; }
away
resting=$(strip)
strip_is() { [ "$(strip)" = "$1" ]; }
strip_not() { [ "$(strip)" != "$1" ]; }
pos=$(button_at large); [ -n "$pos" ] || fail "no button large"
# shellcheck disable=SC2086
xdotool mousemove --window "$wid" $pos click 1
poll 5000 strip_not "$resting" || fail "the button's help text did not show"
away
poll 5000 strip_is "$resting" || fail "the status line did not come back after the pointer left the button"
pass "status line back after a button's help text"

# ---- the open-file limit -----------------------------------------------------------
hard=$(ulimit -Hn)
if [ "$hard" != unlimited ] && [ "$hard" -gt 64 ]; then
  stop
  (ulimit -Sn 64; VANTOR_TRACE=1 exec "$vantor" 2>"$fix.err") &
  pid=$!
  poll 20000 painted 1 || fail "no window painted with a low limit"
  soft=$(awk '/^Max open files/ { print $4 }' "/proc/$pid/limits")
  [ "$soft" = "$hard" ] || fail "open-file soft limit $soft, hard $hard"
  pass "open-file soft limit raised from 64 to $hard"
fi
