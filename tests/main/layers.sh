#!/usr/bin/env bash
# Every #include "..." of a layer names its own layer or one below it:
#   foundation -> dirmodel -> kit -> app -> filewin -> (dialogs, programs, help) -> main
# and the two lowest layers include no X or Motif header at all.
# Usage: layers.sh SOURCE_DIR   (the src/ folder)
set -uo pipefail
src=${1:?usage: layers.sh SOURCE_DIR}
cd "$src" || exit 2
grep -rHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' --include='*.h' --include='*.cpp' . |
awk '
BEGIN {
  n = split("foundation:0 dirmodel:1 kit:2 app:3 filewin:4 dialogs:5 programs:5 help:5 main:6", kv, " ")
  for (i = 1; i <= n; i++) { split(kv[i], p, ":"); rank[p[1]] = p[2] }
  bad = 0
}
{
  file = $0; sub(/:.*/, "", file); sub(/^\.\//, "", file)
  layer = file; sub(/\/.*/, "", layer)
  if (!(layer in rank)) next
  line = substr($0, length(file) + 4)
  if (match(line, /<(X11|Xm)\//) && rank[layer] <= 1) {
    print "layers: " file " (" layer ") includes an X or Motif header" > "/dev/stderr"; bad = 1; next
  }
  if (!match(line, /"[^"]+"/)) next
  inc = substr(line, RSTART + 1, RLENGTH - 2)
  top = inc; if (sub(/\/.*/, "", top) == 0) next   # a neighbour in the same folder
  if (!(top in rank)) next
  if (rank[top] > rank[layer] || (rank[top] == rank[layer] && top != layer)) {
    print "layers: " file " (" layer ") includes " inc " (" top ")" > "/dev/stderr"; bad = 1
  }
}
END { if (!bad) print "layers: every include runs down"; exit bad }'
