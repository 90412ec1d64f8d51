#!/usr/bin/env bash
# No two parts of the file window include each other: a part (a header and
# its .cpp, named by the path without extension) that includes another must
# not be included back by it, and the model includes no X, Motif or upper
# layer at all; and the status line is written only as the message area's
# resting text (winMesgStatus), never as a passing message. Prints every
# offence and fails.
# Usage: include_pairs.sh SRCDIR (the src/ folder)
set -uo pipefail
src=${1:?usage: include_pairs.sh SRCDIR}
cd "$src" || exit 2
edges=$(grep -H -o '^#include "filewin/[^"]*\.h"' $(find filewin -name '*.h' -o -name '*.cpp' | grep -v /pictures/) |
  sed -E 's/^([^:]*)\.(h|cpp):#include "([^"]*)\.h"$/\1 \3/' | awk '$1 != $2' | sort -u)
bad=0
while read -r a b; do
  [ -z "$a" ] && continue
  if grep -qx "$b $a" <<<"$edges" && [[ "$a" < "$b" ]]; then
    echo "include pair: $a <-> $b"; bad=1
  fi
done <<<"$edges"
if grep -n -E '^#include (<X11/|<Xm/|"(app|kit|dialogs|programs|help|main)/|"filewin/[^m])' filewin/model/*.h filewin/model/*.cpp; then
  echo "the model includes the display or a layer above it"; bad=1
fi
if grep -rn --include='*.cpp' 'winMesgArea *(' filewin; then
  echo "the file window writes its status line as a passing message"; bad=1
fi
exit $bad
