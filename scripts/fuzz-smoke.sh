#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time,
# seeded with the generated data files and truncated copies of them. A crash,
# or an input that runs past the timeout (a hang), fails the run and leaves
# its input in build-fuzz/crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${FUZZ_BUILD:-build-fuzz}
seconds=${FUZZ_SECONDS:-30}
jobs=${JOBS:-$(nproc)}
if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang++ not found: fuzzing skipped" >&2
  exit 0
fi
CC=clang CXX=clang++ cmake -S . -B "$build" -DQUILBARA_FUZZ=ON -DQUILBARA_TESTS=OFF \
  -DQUILBARA_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=$(cd tests/fuzz && ls fuzz_*.cpp 2>/dev/null | sed 's/\.cpp$//')
[ -n "$targets" ] || exit 0
cmake --build "$build" -j "$jobs" --target $targets
# Seeds come from the plain build's data, which the test command made first.
data=${DATA_DIR:-build/data}

seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds"/{tga,wav,ogg,music,profile,userdirs,replay} "$build/crashes"
for f in "$data"/*.tga; do cp "$f" "$seeds/tga/"; head -c 200 "$f" >"$seeds/tga/$(basename "$f").cut"; done
for f in "$data"/audio/*.wav; do cp "$f" "$seeds/wav/"; head -c 100 "$f" >"$seeds/wav/$(basename "$f").cut"; done
for f in "$data"/audio/*.ogg; do
  size=$(stat -c %s "$f")
  [ "$size" -lt 200000 ] && cp "$f" "$seeds/ogg/"
  head -c 4000 "$f" >"$seeds/ogg/$(basename "$f").cut"
done
# Music: whole headers with the audio cut off, a stream without samples, and
# the short files whole.
for f in "$data"/audio/*.ogg; do
  size=$(stat -c %s "$f")
  if [ "$size" -lt 30000 ]; then cp "$f" "$seeds/music/"; fi
  for cut in 4100 6000 8000; do
    if [ "$size" -gt "$cut" ]; then head -c "$cut" "$f" >"$seeds/music/$(basename "$f").$cut"; fi
  done
done
if command -v sox >/dev/null 2>&1; then
  sox -q -n -r 44100 -c 2 "$seeds/music/no-samples.ogg" trim 0 0
fi
# Replays of two short games the plain build records: one left with Escape
# after a pause, one closed.
replay_home=$(mktemp -d)
printf '130 tap Enter\n180 down Space\n200 tap P\n230 tap P\n260 down Left\n300 tap Escape\n' \
  >"$replay_home/script"
if [ -x build/quilbara-replay ]; then
  build/quilbara-replay --script "$replay_home/script" --trace /dev/null --home "$replay_home" \
    --frames 400 && cp "$replay_home/Documents/replays/last.qbreplay" "$seeds/replay/escape" || true
  printf '130 tap Enter\n150 down Right\n200 close\n' >"$replay_home/script"
  build/quilbara-replay --script "$replay_home/script" --trace /dev/null --home "$replay_home" \
    --frames 400 && cp "$replay_home/Documents/replays/last.qbreplay" "$seeds/replay/closed" || true
fi
rm -rf "$replay_home"
printf '\x0a\x00\x00\x00\x0a\x00\x00\x00' >"$seeds/profile/levels"
head -c 56 /dev/zero >"$seeds/profile/zero"
printf '# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR="$HOME/Desktop"\nXDG_DOCUMENTS_DIR="$HOME/Documents"\n' \
  >"$seeds/userdirs/plain"
printf 'XDG_DOCUMENTS_DIR="/srv/a\\"b\\\\c"\nXDG_DOCUMENTS_DIR='"'"'/x'"'"'\nXDG_DOCUMENTS_DIR=$HOME/b\\ c\n' \
  >"$seeds/userdirs/quoting"

for target in $targets; do
  case $target in
    *tga*) corpus=("$seeds/tga") ;;
    *wav*) corpus=("$seeds/wav") ;;
    # The browser's decoder takes both the samples and the music.
    *stb_ogg*) corpus=("$seeds/ogg" "$seeds/music") ;;
    *music*) corpus=("$seeds/music") ;;
    *ogg*) corpus=("$seeds/ogg") ;;
    *profile*) corpus=("$seeds/profile") ;;
    *replay*) corpus=("$seeds/replay") ;;
    *user_dirs*) corpus=("$seeds/userdirs") ;;
    *) corpus=("$seeds") ;;
  esac
  work="$build/corpus/$target"
  mkdir -p "$work"
  echo "fuzzing $target for ${seconds}s"
  # One input may take this long (a looping music stream drains a few
  # seconds of sound); libFuzzer fails the run when one takes longer.
  "$build/$target" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -print_final_stats=0 \
    -artifact_prefix="$build/crashes/$target-" "$work" "${corpus[@]}" 2>"$build/$target.log" || {
    tail -40 "$build/$target.log" >&2
    echo "$target found a crash or a hang: see $build/crashes/" >&2
    exit 1
  }
done
