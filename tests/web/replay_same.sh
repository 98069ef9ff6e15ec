#!/usr/bin/env bash
# The same game in the browser build: quilbara-replay built for WebAssembly
# and run under Node writes, for each script here and each late-wave script
# of tests/replay/late_waves, a trace equal byte for byte to the desktop
# build's.
#   tests/web/replay_same.sh DESKTOP_BUILD WASM_REPLAY_FOLDER
set -euo pipefail
native=$1/quilbara-replay
wasm=$2/quilbara-replay.js
scripts=$(cd "$(dirname "$0")" && pwd)/replay_scripts
tmp=$(mktemp -d /tmp/quilbara-web-replay-XXXXXX)
trap 'rm -rf "$tmp"' EXIT

# script, frames, frames whose draws are written
runs=(
  "$scripts/menu_idle.txt 600 0:600"
  "$scripts/options.txt 500 0:500"
  "$scripts/game.txt 4000 0:4000"
  "$scripts/gameover.txt 20000 19000:20000"
)
# The late waves, as each script's first line ("# frames N ops A:B") says.
for script in "$scripts"/../../replay/late_waves/*.txt; do
  read -r _ _ frames _ ops <<<"$(head -1 "$script")"
  runs+=("$script $frames $ops")
done
passed=0 failed=0
for run in "${runs[@]}"; do
  read -r script frames ops <<<"$run"
  name=$(basename "$script" .txt)
  for side in native wasm; do
    mkdir -p "$tmp/$side-home"
    if [ $side = native ]; then
      command=("$native")
    else
      # Node's fetch cannot load a local .wasm file; the file system can.
      command=(node --no-experimental-fetch "$wasm")
    fi
    "${command[@]}" --script "$script" --trace "$tmp/$name.$side.jsonl" \
      --home "$tmp/$side-home" --frames "$frames" --ops "$ops" 2>"$tmp/$name.$side.err" ||
      { echo "FAIL $name: $side replay exited $?"; tail -c 2000 "$tmp/$name.$side.err"; failed=$((failed + 1)); continue 2; }
    rm -rf "$tmp/$side-home"
  done
  if cmp -s "$tmp/$name.native.jsonl" "$tmp/$name.wasm.jsonl"; then
    echo "ok   $name: $(wc -l <"$tmp/$name.native.jsonl") frames, $(stat -c %s "$tmp/$name.native.jsonl") bytes alike"
    passed=$((passed + 1))
  else
    line=$(cmp "$tmp/$name.native.jsonl" "$tmp/$name.wasm.jsonl" | sed -n 's/.* line \([0-9]*\).*/\1/p')
    echo "FAIL $name: the traces part at line ${line:-?} (frame $((${line:-1} - 1)))"
    diff <(sed -n "${line:-1}p" "$tmp/$name.native.jsonl" | tr ',' '\n') \
      <(sed -n "${line:-1}p" "$tmp/$name.wasm.jsonl" | tr ',' '\n') | head -20 || true
    failed=$((failed + 1))
  fi
done

# A game recorded by the desktop build, watched by both builds from its
# replay file: the same trace.
mkdir -p "$tmp/record-home"
"$native" --script "$scripts/game.txt" --trace /dev/null --home "$tmp/record-home" --frames 4000 \
  2>"$tmp/record.err"
replay=$tmp/record-home/Documents/replays/last.qbreplay
watched=ok
for side in native wasm; do
  if [ $side = native ]; then command=("$native"); else command=(node --no-experimental-fetch "$wasm"); fi
  "${command[@]}" --watch "$replay" --trace "$tmp/watch.$side.jsonl" --ops 0:4000 \
    >"$tmp/watch.$side.out" 2>"$tmp/watch.$side.err" ||
    { echo "FAIL watch: $side exited $?"; tail -c 2000 "$tmp/watch.$side.err"; watched=failed; }
done
if [ $watched = ok ] && cmp -s "$tmp/watch.native.jsonl" "$tmp/watch.wasm.jsonl" &&
  cmp -s "$tmp/watch.native.out" "$tmp/watch.wasm.out"; then
  echo "ok   watch: $(wc -l <"$tmp/watch.native.jsonl") frames alike, $(cat "$tmp/watch.native.out")"
  passed=$((passed + 1))
else
  echo "FAIL watch: the browser build watched the replay differently"
  failed=$((failed + 1))
fi
echo "replay-web: $passed passed, $failed failed"
[ $failed -eq 0 ]
