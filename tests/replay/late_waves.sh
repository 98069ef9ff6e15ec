#!/usr/bin/env bash
# Late waves at Release optimisation: every script of tests/replay/late_waves
# played by this build's quilbara-replay and by quilbara-replay-o3 (the same
# game compiled at -O3) gives the same trace byte for byte, and the game in it
# reaches the wave the script's name promises (wave6_... reaches wave 6).
#   tests/replay/late_waves.sh BUILD_DIR
set -euo pipefail
build=$1
scripts=$(cd "$(dirname "$0")" && pwd)/late_waves
tmp=$(mktemp -d /tmp/quilbara-late-waves-XXXXXX)
trap 'rm -rf "$tmp"' EXIT
failed=0
for script in "$scripts"/*.txt; do
  name=$(basename "$script" .txt)
  # "# frames N ops A:B" on the first line sets the run.
  read -r _ _ frames _ ops <<<"$(head -1 "$script")"
  for replay in quilbara-replay quilbara-replay-o3; do
    mkdir -p "$tmp/home-$replay"
    "$build/$replay" --script "$script" --trace "$tmp/$name.$replay.jsonl" --home "$tmp/home-$replay" \
      --frames "$frames" --ops "$ops" >/dev/null
  done
  wanted=$(sed -n 's/^wave\([0-9]*\)_.*/\1/p' <<<"$name")
  reached=$(grep -o '"wave":[0-9]*' "$tmp/$name.quilbara-replay.jsonl" | cut -d: -f2 | sort -n | tail -1)
  if ! cmp -s "$tmp/$name.quilbara-replay.jsonl" "$tmp/$name.quilbara-replay-o3.jsonl"; then
    echo "FAIL $name: the -O3 build's trace parts from this build's: $(cmp "$tmp/$name.quilbara-replay.jsonl" "$tmp/$name.quilbara-replay-o3.jsonl" || true)"
    failed=1
  elif [ "${reached:-0}" -lt "${wanted:-1}" ]; then
    echo "FAIL $name: the game reaches wave ${reached:-none}, not $wanted"
    failed=1
  else
    echo "ok   $name: $frames frames alike, wave $reached reached"
  fi
done
exit $failed
