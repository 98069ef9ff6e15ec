#!/usr/bin/env bash
# The game's folders and what stands on what, from the include lines of
# src/ and tools/: prints each folder-to-folder edge with its count of
# include lines, then the folders in layer order, bottom first, and fails
# when the folders include each other round a cycle.
#   scripts/include-graph.sh [SOURCE_DIR]
set -euo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root"
edges=$(
  for file in $(find src tools -name '*.cpp' -o -name '*.h' | sort); do
    # src/aliens/x.cpp is in aliens, tools/replay/x.cpp in replay; a
    # folder's own subfolders (kit/sdl, kit/internal) belong to it.
    from=$(dirname "$file")
    from=${from#src/}
    from=${from#tools/}
    from=${from%%/*}
    { grep -o '^#include "[a-z_]*/[^"]*"' "$file" || true; } | sed 's/#include "\([a-z_]*\)\/.*/\1/' |
      while read -r to; do
        [ -d "src/$to" ] || continue
        [ "$to" = "$from" ] || echo "$from $to"
      done
  done | sort | uniq -c
)
echo "include lines from folder to folder:"
echo "$edges" | awk 'NF { printf "  %-8s -> %-8s %4d\n", $2, $3, $1 }'
# tsort lists the folders so that each comes after what it includes, and
# says "input contains a loop" (exit 1) when no such order exists.
if ! order=$(echo "$edges" | awk 'NF { print $3, $2 }' | tsort 2>&1); then
  echo "include-graph: the folders include each other round a cycle:"
  echo "$order" | sed 's/^/  /'
  exit 1
fi
echo "layers, bottom first: $(echo $order)"
