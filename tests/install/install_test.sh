#!/usr/bin/env bash
# Installation as a user or a distribution meets it: cmake --install into a
# temporary prefix, the manual page and the desktop entry checked by their
# own tools, the installed program taking a resource from the installed
# application-defaults file, and the Debian package built, installed,
# started from /usr/bin and removed without a trace. What is installed and
# packaged is built here as a release is, without the test support
# (VANTOR_PROBE off), in a build directory of its own beside BUILD_DIR; the
# installed program is checked to carry none of it.
# Usage: install_test.sh BUILD_DIR OUT_DIR (runs on a display of its own)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${VANTOR_E2E_OWN_DISPLAY:-}" ]; then
  VANTOR_E2E_OWN_DISPLAY=1 exec "$here/../../tools/with-display.sh" bash "$0" "$@"
fi
build=$(realpath "$1")
out=$(realpath -m "${2:-$build/install-test}")
src=$(realpath "$here/../..")
rm -rf "$out"; mkdir -p "$out"
fix="$out/fixture.$$"
pid=""
pkg_installed=0
# shellcheck source=../e2e/lib.sh
. "$src/tests/e2e/lib.sh"
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  # A failure between install and removal must not leave the package on
  # the machine.
  [ "$pkg_installed" = 1 ] && dpkg -r vantor >/dev/null 2>&1
  rm -rf "$fix"
}
trap cleanup EXIT
mkdir -p "$fix/home" "$fix/dir"

# ---- a release build: the test support left out ------------------------------------
# (kept between runs, so that only what changed is built again)
release="$build/release"
bash "$here/release_build.sh" "$src" "$release" || fail "the release build"
pass "the release build is made without the test support"

# ---- install into a temporary prefix ---------------------------------------------
prefix="$fix/prefix"
cmake --install "$release" --prefix "$prefix" >"$out/install.log" 2>&1 || { cat "$out/install.log" >&2; fail "cmake --install"; }
for f in bin/vantor share/X11/app-defaults/Tolmar share/man/man1/vantor.1.gz share/applications/vantor.desktop \
         share/icons/hicolor/scalable/apps/vantor.svg share/icons/hicolor/48x48/apps/vantor.png; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
[ -x "$prefix/bin/vantor" ] || fail "the installed program is not executable"
# Shipped data follows the sources: whatever data/ holds is installed.
[ ! -f "$src/data/mirren.hlp" ] || cmp -s "$src/data/mirren.hlp" "$prefix/share/vantor/mirren.hlp" ||
  fail "the help file is not installed"
for x in "$src"/data/pixmaps/*.xpm; do
  [ -f "$x" ] || continue
  cmp -s "$x" "$prefix/share/vantor/pixmaps/${x##*/}" || fail "picture ${x##*/} not installed"
done
cmp -s "$prefix/share/X11/app-defaults/Tolmar" "$release/packaging/Tolmar" || fail "app-defaults differ from the built file"
pass "installed into a temporary prefix"

# ---- the installed program carries no test support ------------------------------------
nm -C "$prefix/bin/vantor" >"$out/symbols.txt" 2>&1 || fail "nm cannot read the installed program"
grep -q 'vantor::mwinPaintPending' "$out/symbols.txt" || fail "the installed program has no symbols to look through"
if grep -E 'trace::|probe::|vantor_probe' "$out/symbols.txt" >"$out/probe-symbols.txt"; then
  fail "the installed program has test-support symbols: $(head -3 "$out/probe-symbols.txt" | tr '\n' ' ')"
fi
for s in _VANTOR_ VANTOR_TRACE; do
  ! grep -aqF "$s" "$prefix/bin/vantor" || fail "the installed program holds the string $s"
done
pass "the installed program has no trace or probe symbols and no _VANTOR_ or VANTOR_TRACE strings"

# ---- the manual page and the desktop entry ------------------------------------------
man_page="$prefix/share/man/man1/vantor.1.gz"
warnings=$(MANWIDTH=80 man --warnings -l "$man_page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man reports: $warnings"
MANWIDTH=80 man -l "$man_page" 2>/dev/null >"$out/vantor.1.txt"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS RESOURCES FILES ENVIRONMENT "SEE ALSO"; do
  grep -q "^$section" "$out/vantor.1.txt" || fail "the manual page has no $section section"
done
# Every option the program itself names in its usage text is in the page.
"$prefix/bin/vantor" --help >"$out/usage.txt" || fail "vantor --help"
for opt in $(grep -o -- '--[a-z]\+' "$out/usage.txt" | sort -u); do
  grep -q -- "$opt" "$out/vantor.1.txt" || fail "the manual page does not explain $opt"
done
for f in .vantorrc .zqhistory .vantor/mirren.hlp app-defaults/Tolmar; do
  grep -qF "$f" "$out/vantor.1.txt" || fail "the manual page does not name $f"
done
pass "man renders vantor(1) without warnings"
desktop-file-validate "$prefix/share/applications/vantor.desktop" >"$out/desktop.log" 2>&1 ||
  { cat "$out/desktop.log" >&2; fail "desktop-file-validate"; }
[ ! -s "$out/desktop.log" ] || { cat "$out/desktop.log" >&2; fail "desktop-file-validate has remarks"; }
grep -qx 'Exec=vantor %F' "$prefix/share/applications/vantor.desktop" || fail "Exec line"
pass "desktop-file-validate accepts the desktop entry"

# ---- the installed program reads the installed app-defaults ---------------------------
# The title of the new-directory prompt is changed in the installed file;
# F3, which opens the prompt, is an accelerator of that file as well (the
# toolkit reads the file instead of the built-in defaults, not beside them).
ad="$prefix/share/X11/app-defaults/Tolmar"
grep -q '^\*mkdir\.dialogTitle: Create a new directory$' "$ad" || fail "the prompt title is not in $ad"
sed -i 's/^\*mkdir\.dialogTitle: .*/*mkdir.dialogTitle: Folder from the app-defaults file/' "$ad"
# run_installed PROGRAM [VAR=VALUE...]: starts it on $fix/dir with a home
# of its own and waits for its window; sets $pid and $wid. VANTOR_TRACE is
# set and must change nothing: the program has no test support to turn on.
installed_win() { xdotool search --onlyvisible --name "vantor \[$fix/dir\]" 2>/dev/null | head -1; }
run_installed() {
  local prog=$1; shift
  : >"$fix.err"
  (cd "$fix/dir" && exec env -u XAPPLRESDIR -u XUSERFILESEARCHPATH -u XENVIRONMENT HOME="$fix/home" \
     VANTOR_TRACE=1 "$@" "$prog" 2>"$fix.err") &
  pid=$!
  poll 20000 eval '[ -n "$(installed_win)" ]' || fail "$prog: no window on $fix/dir"
  wid=$(installed_win)
  poll 20000 program_idle || fail "$prog: never idle after its window showed"
}
# The release program publishes nothing for the tests, and it drops keys
# typed while it shows the busy cursor, as any user's typing ahead. It is
# ready for a key when its one thread sleeps in the event loop's poll: a
# background pass or a reading keeps it running (a pending work procedure
# never lets the loop sleep). Two looks a poll step apart, so that a wait
# for the server's reply in the middle of some work is not taken for it.
program_waits() {
  [ "$(cat "/proc/$pid/wchan" 2>/dev/null)" = do_sys_poll ] &&
    [ "$(cut -d' ' -f3 "/proc/$pid/stat" 2>/dev/null)" = S ]
}
program_idle() { program_waits && sleep 0.05 && program_waits; }
stop_installed() {
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; pid=""
}
shown() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
run_installed "$prefix/bin/vantor" XFILESEARCHPATH="$prefix/share/X11/%T/%N"
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
xdotool key --window "$wid" F3
poll 10000 shown "Folder from the app-defaults file" || fail "the prompt does not carry the title from $ad"
shown "Create a new directory" && fail "the built-in title shows"
! grep -qE '^vantor: (painted|read|files painted|request|find end|bench)' "$fix.err" ||
  fail "the installed program writes trace lines: $(grep -m1 '^vantor: ' "$fix.err")"
props=$(xprop -id "$wid" 2>&1)
! grep -q '^_VANTOR_' <<<"$props" || fail "the installed program publishes test properties: $(grep '^_VANTOR_' <<<"$props" | head -2)"
import -window root "$out/appdefaults.png" 2>/dev/null || true
stop_installed
pass "the installed program takes its resources from the installed app-defaults file"

# ---- the Debian package -------------------------------------------------------------
mkdir -p "$out/pkg"
(cd "$out/pkg" && cpack --config "$release/CPackConfig.cmake" -B "$out/pkg") >"$out/cpack.log" 2>&1 ||
  { tail -30 "$out/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$out"/pkg/vantor_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "cpack made no .deb"
dpkg-deb -f "$deb" Depends >"$out/depends.txt"
grep -q 'libxm4' "$out/depends.txt" || fail "the package does not depend on Motif: $(cat "$out/depends.txt")"
dpkg-deb -f "$deb" Recommends | grep -q xterm || fail "the package does not recommend xterm"
dpkg-deb -c "$deb" | awk '{print $6}' >"$out/contents.txt"
for f in ./usr/bin/vantor ./etc/X11/app-defaults/Tolmar ./usr/share/man/man1/vantor.1.gz \
         ./usr/share/applications/vantor.desktop ./usr/share/icons/hicolor/scalable/apps/vantor.svg; do
  grep -qx "$f" "$out/contents.txt" || fail "the package lacks $f"
done
pass "cpack builds $(basename "$deb")"

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: installing the package needs root (dpkg -i); the rest passed"
  exit 0
fi
# The package has one name on the machine: two test runs of two checkouts
# take turns from here on. And dpkg refuses to start while another package
# tool (an apt-get of a test run's dependency step) holds its lock: wait
# for the lock to be free rather than fail on it.
exec 9>/var/lock/vantor-install-test.lock
flock -w $((900 * ${VANTOR_TEST_TIMEOUT_SCALE:-1})) 9 || fail "another test run kept the package lock"
dpkg_free() {
  python3 -c 'import fcntl,sys
f=open("/var/lib/dpkg/lock-frontend","a")
try: fcntl.lockf(f, fcntl.LOCK_EX|fcntl.LOCK_NB)
except OSError: sys.exit(1)'
}
if dpkg-query -W -f='${Status}' vantor 2>/dev/null | grep -q 'install ok installed'; then
  echo "SKIP: a vantor package is installed on this machine already; it is left alone"
  exit 0
fi
# What the package's paths are before it comes: afterwards exactly these
# may exist again (directories shared with other packages stay).
dpkg-deb -c "$deb" | awk '{print $6}' | sed -e 's|^\.||' -e 's|/$||' | grep -v '^$' >"$out/paths.txt"
while read -r p; do [ -e "$p" ] && echo "$p"; done <"$out/paths.txt" >"$out/before.txt"
poll 300000 dpkg_free || fail "dpkg's lock stayed taken"
dpkg -i "$deb" >"$out/dpkg-i.log" 2>&1 || { cat "$out/dpkg-i.log" >&2; fail "dpkg -i"; }
pkg_installed=1
dpkg -L vantor | grep -qx /usr/bin/vantor || fail "dpkg -L does not list /usr/bin/vantor"
[ "$(/usr/bin/vantor --version)" = "vantor 1.0" ] || fail "/usr/bin/vantor --version"
# From /usr/bin it finds /etc/X11/app-defaults by itself: F3 there opens
# the prompt with the title the file gives.
run_installed /usr/bin/vantor
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
xdotool key --window "$wid" F3
poll 10000 shown "Create a new directory" || fail "/usr/bin/vantor: no new-directory prompt on F3"
stop_installed
pass "dpkg -i installs the package; /usr/bin/vantor runs"
poll 300000 dpkg_free || fail "dpkg's lock stayed taken"
dpkg -r vantor >"$out/dpkg-r.log" 2>&1 || { cat "$out/dpkg-r.log" >&2; fail "dpkg -r"; }
pkg_installed=0
while read -r p; do [ -e "$p" ] && echo "$p"; done <"$out/paths.txt" >"$out/after.txt"
diff "$out/before.txt" "$out/after.txt" >"$out/left.txt" || fail "dpkg -r left behind: $(grep '^>' "$out/left.txt" | tr '\n' ' ')"
st=$(dpkg-query -W -f='${Status}' vantor 2>/dev/null || true)
case "$st" in ""|*not-installed) ;; *) fail "dpkg still knows the package: $st" ;; esac
ls /var/lib/dpkg/info/vantor.* >/dev/null 2>&1 && fail "dpkg keeps files of the package: $(ls /var/lib/dpkg/info/vantor.*)"
pass "dpkg -r removes the package and leaves nothing behind"
