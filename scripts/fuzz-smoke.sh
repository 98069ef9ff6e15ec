#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time,
# seeded with the generated data files and truncated copies of them. A crash
# fails the run and leaves its input in build-fuzz/crashes/.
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
mkdir -p "$seeds"/{tga,wav,ogg,profile} "$build/crashes"
for f in "$data"/*.tga; do cp "$f" "$seeds/tga/"; head -c 200 "$f" >"$seeds/tga/$(basename "$f").cut"; done
for f in "$data"/audio/*.wav; do cp "$f" "$seeds/wav/"; head -c 100 "$f" >"$seeds/wav/$(basename "$f").cut"; done
for f in "$data"/audio/*.ogg; do
  size=$(stat -c %s "$f")
  [ "$size" -lt 200000 ] && cp "$f" "$seeds/ogg/"
  head -c 4000 "$f" >"$seeds/ogg/$(basename "$f").cut"
done
printf '\x0a\x00\x00\x00\x0a\x00\x00\x00' >"$seeds/profile/levels"
head -c 56 /dev/zero >"$seeds/profile/zero"

for target in $targets; do
  case $target in
    *tga*) corpus=$seeds/tga ;;
    *wav*) corpus=$seeds/wav ;;
    *ogg*) corpus=$seeds/ogg ;;
    *profile*) corpus=$seeds/profile ;;
    *) corpus=$seeds ;;
  esac
  work="$build/corpus/$target"
  mkdir -p "$work"
  echo "fuzzing $target for ${seconds}s"
  "$build/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=0 \
    -artifact_prefix="$build/crashes/$target-" "$work" "$corpus" 2>"$build/$target.log" || {
    tail -40 "$build/$target.log" >&2
    echo "$target found a crash: see $build/crashes/" >&2
    exit 1
  }
done
