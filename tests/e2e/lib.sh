# Shared by the end-to-end scripts (sourced after they set $fix): reporting
# and the one way they wait, a poll under a deadline.
fail() { echo "FAIL: $*" >&2; [ -f "$fix.err" ] && tail -40 "$fix.err" >&2; exit 1; }
pass() { echo "ok: $*"; }

# poll DEADLINE_MS COMMAND... until it succeeds; the deadline stretches by
# VANTOR_TEST_TIMEOUT_SCALE (the sanitizer run sets it: a slower program
# answers later, not differently). COMMAND's words are expanded once, by
# the caller: a condition that reads the program with $(...) is written
# eval '...', or it is looked at only at the first try.
poll() {
  local deadline=$(( $1 * ${VANTOR_TEST_TIMEOUT_SCALE:-1} )); shift
  local end=$(( $(date +%s%3N) + deadline ))
  while (( $(date +%s%3N) < end )); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

# ---- when the program takes input ------------------------------------------------
# The program drops the keys, clicks and motion given while one of its
# windows shows the busy watch, as a user's typing ahead into a busy program
# is dropped. With the trace on, a window publishes _VANTOR_BUSY: "0" once
# its watch is gone and the input given meanwhile was dropped; input given
# from then on is taken. A busy phase starts when the program handles what
# started it: wait for its effect first (a title, a window), then for this.
not_busy() { [ "$(prop _VANTOR_BUSY "${1:-$wid}")" != 1 ]; }
want_idle() { poll 10000 not_busy "${1:-$wid}" || fail "window ${1:-$wid} stayed busy"; }
# A pane's first drawing (a new window, a new layout) is such a phase, and
# starts only when the new pane's first expose comes. The trace publishes
# the tree lines and the entries once it is over, the entries only when the
# program is idle: redrawn_by WINDOW COMMAND... takes both away, runs
# COMMAND and waits until both are back. Whatever drew the window before
# COMMAND must have been published already (see changed_by).
panes_published() {
  xprop -id "$1" _VANTOR_TREE 2>/dev/null | grep -q ' = ' &&
    xprop -id "$1" _VANTOR_ENTRIES 2>/dev/null | grep -q ' = '
}
redrawn_by() {
  local w=$1; shift
  xprop -id "$w" -remove _VANTOR_TREE; xprop -id "$w" -remove _VANTOR_ENTRIES
  "$@"
  poll 10000 panes_published "$w" || fail "the panes of window $w were not drawn again"
}
# changed_by WINDOW PROPERTY COMMAND...: runs COMMAND and waits until the
# window publishes another value of PROPERTY (the entries' places after a
# change of view, for one).
prop_differs() { [ "$(prop "$2" "$1")" != "$3" ]; }
changed_by() {
  local w=$1 name=$2 before; shift 2
  before=$(prop "$name" "$w")
  "$@"
  poll 10000 prop_differs "$w" "$name" "$before" || fail "$name of window $w did not change"
}

# dblclick WINDOW X Y: a double click at X Y of WINDOW (as xdotool's
# mousemove --window) whose two clicks come within the multi-click time
# whatever the load: the helper sends both in one batch and checks the
# times the server gave them.
dblclick() {
  [ -n "${VANTOR_DBLCLICK:-}" ] || fail "VANTOR_DBLCLICK names no double-click helper"
  "$VANTOR_DBLCLICK" "$@" || fail "no double click at $2 $3 of window $1"
}

# type_keys TEXT: TEXT typed key by key (letters, digits and / . - _ and
# blanks); "xdotool type" remaps keys on the fly, which the toolkit does not
# follow on this server.
type_keys() {
  local text=$1 i c syms=()
  for (( i = 0; i < ${#text}; i++ )); do
    c=${text:i:1}
    case $c in
      /) syms+=(slash) ;; .) syms+=(period) ;; -) syms+=(minus) ;; _) syms+=(underscore) ;;
      " ") syms+=(space) ;; *) syms+=("$c") ;;
    esac
  done
  xdotool key --clearmodifiers --delay 5 "${syms[@]}"
}

# ---- the head of a script ------------------------------------------------------
# e2e_begin "$0" "$@": a display of its own (keys and the pointer reach only
# this script's windows; the script runs again under tools/with-display.sh),
# then $vantor and $out from the arguments, the fixture path $fix, and at
# exit the program stopped and $fix removed, with every path the script adds
# to e2e_extra.
e2e_begin() {
  local script=$1; shift
  if [ -z "${VANTOR_E2E_OWN_DISPLAY:-}" ]; then
    VANTOR_E2E_OWN_DISPLAY=1 exec "$(dirname "$script")/../../tools/with-display.sh" bash "$script" "$@"
  fi
  e2e_args "$@"
}
# The same on the display the script was given.
e2e_args() {
  vantor=$(realpath "$1")
  out=$(realpath "${2:-.}")
  mkdir -p "$out"
  fix="$out/fixture.$$"
  pid=""
  e2e_extra=()
  # A home of its own: Exit writes the setup file and the command history
  # there, and the next run (of any script) would restore its windows.
  # Scripts that need a particular home export their own afterwards.
  export HOME="$out/home.$$"
  mkdir -p "$HOME"
  e2e_extra+=("$HOME")
  trap e2e_cleanup EXIT
}
e2e_cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$fix" "${e2e_extra[@]}"
}

# e2e_start DIR: starts the program traced (VANTOR_TRACE) in the current
# directory, which is DIR, waits for its first paint and its window titled
# with DIR; sets $pid and $wid and puts the window at the top left.
e2e_start() {
  VANTOR_TRACE=1 "$vantor" 2>"$fix.err" &
  pid=$!
  poll 20000 grep -q '^vantor: painted' "$fix.err" || fail "no first paint"
  wid=$(xdotool search --onlyvisible --name "vantor \[$1\]" | head -1)
  [ -n "$wid" ] || fail "no window titled with $1"
  xdotool windowmove "$wid" 0 0
}

# ---- what a window shows (WINDOW defaults to $wid) --------------------------------
# prop NAME [WINDOW]: a text property (the trace mirrors status and entries)
prop() { xprop -id "${2:-$wid}" -notype "$1" 2>/dev/null | sed -e 's/^[^=]*= "//' -e 's/"$//'; }
title() { xdotool getwindowname "${1:-$wid}"; }
title_is() { [ "$(title "${2:-$wid}")" = "$1" ]; }
status_has() { prop _VANTOR_STATUS "${2:-$wid}" | grep -q -- "$1"; }
# control_of WINDOW NAME: the middle of a window's control as the test
# support publishes it (_VANTOR_CONTROLS, "name x y" a line): NAME is the
# widget's name with blanks as "_", "#2" after it for the second control of
# that name in the window; click_control_of clicks there, which also gives
# the control the keyboard.
control_of() {
  prop _VANTOR_CONTROLS "$1" | sed 's/\\n/\n/g' | awk -v n="$2" '$1 == n { print $2, $3 }'
}
click_control_of() {
  local pos; pos=$(control_of "$1" "$2"); [ -n "$pos" ] || fail "no control $2"
  # shellcheck disable=SC2086
  xdotool mousemove --window "$1" $pos click 1
}
# t_of DIR: the title of a file window on DIR (the part before "vantor" is
# the window manager's and the host's, read from the first window)
t_of() {
  [ -n "${e2e_prefix:-}" ] || e2e_prefix=$(title "$wid" | sed 's/ vantor \[.*//')
  echo "$e2e_prefix vantor [$1]"
}
# want_title_of DIR [WINDOW]: waits until the window shows DIR in its title
# and the change is over, so that the window takes the next input
want_title_of() {
  poll 5000 title_is "$(t_of "$1")" "${2:-$wid}" || fail "title '$(title "${2:-$wid}")', expected $1"
  want_idle "${2:-$wid}"
}
