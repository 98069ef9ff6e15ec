#!/usr/bin/env bash
# The worst-case frame natively and as WebAssembly under Node, in rounds:
# each round runs the native timer and then every browser build tree given,
# one after the other, so a busy machine weighs on all of them alike. Prints
# each program's median frame per round, the median of those, and its ratio
# to the native median, with the load average before and after.
#
#   scripts/measure-web-frame.sh BUILD_DIR [WEB_TREE...]
#     WEB_TREE: a browser build tree holding quilbara-worst-frame-timer.js
#     (default BUILD_DIR/web/tree, where ctest -L web builds it)
#   ROUNDS (default 5) and FRAMES (default 3000) set the length.
set -euo pipefail
build=$(cd "${1:?usage: measure-web-frame.sh BUILD_DIR [WEB_TREE...]}" && pwd)
shift
trees=("$@")
[ ${#trees[@]} -gt 0 ] || trees=("$build/web/tree")
rounds=${ROUNDS:-5}
frames=${FRAMES:-3000}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

names=(native)
commands=("$build/quilbara-worst-frame-timer")
[ -x "${commands[0]}" ] || { echo "no ${commands[0]}" >&2; exit 1; }
for tree in "${trees[@]}"; do
  timer="$tree/quilbara-worst-frame-timer.js"
  [ -f "$timer" ] || { echo "no $timer" >&2; exit 1; }
  names+=("$tree")
  # Node's fetch cannot load a local .wasm file; the file system can.
  commands+=("node --no-experimental-fetch $timer")
done

median() { sort -g | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
declare -a runs
for _ in $(seq "$rounds"); do
  for i in "${!commands[@]}"; do
    # "worst frame: median 312.4 us, 90th percentile ..."
    us=$(${commands[$i]} "$frames" | sed -n 's/^worst frame: median \([0-9.]*\) us.*/\1/p')
    [ -n "$us" ] || { echo "${names[$i]}: no figure" >&2; exit 1; }
    runs[i]="${runs[i]:-} $us"
  done
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

native=$(tr ' ' '\n' <<<"${runs[0]}" | grep . | median)
for i in "${!commands[@]}"; do
  m=$(tr ' ' '\n' <<<"${runs[$i]}" | grep . | median)
  printf '%s: median %s us (rounds:%s), %.2fx native\n' "${names[$i]}" "$m" "${runs[$i]}" \
    "$(awk -v a="$m" -v b="$native" 'BEGIN {print a / b}')"
done
