# Shared by the end-to-end scripts (sourced after they set $fix): reporting
# and the one way they wait, a poll under a deadline.
fail() { echo "FAIL: $*" >&2; [ -f "$fix.err" ] && tail -40 "$fix.err" >&2; exit 1; }
pass() { echo "ok: $*"; }

# poll DEADLINE_MS COMMAND... until it succeeds
poll() {
  local deadline=$1; shift
  local end=$(( $(date +%s%3N) + deadline ))
  while (( $(date +%s%3N) < end )); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}
