#!/usr/bin/env bash
# Screenshots of the game's real window under a private Xvfb, for docs/:
#   scripts/docs-screenshots.sh BUILD_DIR [OUT_DIR]   (OUT_DIR: docs/shots)
# The title menu, the options and high-score panels, a game in play, its HUD
# and the pause sign come from the game itself, driven with xdotool. Two busy
# waves, an explosion at three moments, a pickup, the warp-in, the bare
# backdrop under its cell lighting and a line-up of every sprite upright and
# turned come from stage_scenes, which draws the game's own frames on the
# benchmarks' fields in the same window.
# Each is taken with ImageMagick's import at 1x.
set -euo pipefail
build=$(cd "$1" && pwd)
out=${2:-$(dirname "$0")/../docs/shots}
mkdir -p "$out"
out=$(cd "$out" && pwd)
source "$(dirname "$0")/../tests/e2e/lib/xvfb.bash"

for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 1; }
done
[ -x "$build/quilbara" ] && [ -x "$build/stage_scenes" ] ||
  { echo "build quilbara and stage_scenes first" >&2; exit 1; }

e2e_setup

# The menu, then Options (the music set to 6 of 10, so that lit and empty
# squares show, then the mouse over the sound row), then High scores.
e2e_start_game "$build" "$E2E_TMP/home"
E2E_PIDS+=("$GAME_PID")
w=$(e2e_find_window)
xdotool windowfocus "$w" 2>/dev/null || true
sleep 2.5  # the title has slid in and landed
import -window "$w" "$out/menu.png"
e2e_key "$w" Down
xdotool mousemove --window "$w" 209 221 mousedown 1
sleep 0.2
xdotool mouseup 1 mousemove --window "$w" 200 180
sleep 0.5
import -window "$w" "$out/options.png"
e2e_key "$w" Down
sleep 0.5
import -window "$w" "$out/high-scores.png"

# A real game: Play, then weave in a square with fire held for
# QUILBARA_PLAY_SECONDS (default 22: the weaving ship loses its ten lives
# in about half a minute of wave 1); from the twelfth second a
# screenshot after every lap, keeping the busiest (most bright pixels).
# The HUD is the foot of that one, twice the size. Then P, and the pause
# sign, which blinks: four shots a quarter of a second apart, keeping the
# one with the most light where the sign stands.
bright_pixels() {  # bright_pixels PNG [CROP]
  convert "$1" ${2:+-crop "$2" +repage} -colorspace Gray -threshold 70% \
    -format '%[fx:int(mean * w * h)]' info:
}
e2e_key "$w" Up Up Return
sleep 1.5
xdotool keydown --window "$w" space
start=$SECONDS
best=-1
while [ $((SECONDS - start)) -lt "${QUILBARA_PLAY_SECONDS:-22}" ]; do
  e2e_weave_lap "$w"
  [ $((SECONDS - start)) -ge 12 ] || continue
  import -window "$w" "$E2E_TMP/lap.png"
  n=$(bright_pixels "$E2E_TMP/lap.png")
  if [ "$n" -gt "$best" ]; then best=$n; cp "$E2E_TMP/lap.png" "$out/game.png"; fi
done
xdotool keyup --window "$w" space
convert "$out/game.png" -crop 480x26+0+454 +repage -filter point -resize 200% "$out/hud.png"
e2e_key "$w" p
best=-1
for i in 1 2 3 4; do
  import -window "$w" "$E2E_TMP/pause.png"
  n=$(bright_pixels "$E2E_TMP/pause.png" 40x11+220+198)
  if [ "$n" -gt "$best" ]; then best=$n; cp "$E2E_TMP/pause.png" "$out/pause.png"; fi
  sleep 0.25
done
kill "$GAME_PID" 2>/dev/null || true
wait "$GAME_PID" 2>/dev/null || true

# shoot SCENE BACKDROP NAME [FRAMES]
shoot() {
  local pid id i
  (cd "$build" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy STAGE_HOLD=3 \
     exec ./stage_scenes "$1" "$2" ${4:-}) >"$E2E_TMP/stage.out" 2>&1 &
  pid=$!
  for i in $(seq 300); do
    grep -q ready "$E2E_TMP/stage.out" 2>/dev/null && break
    sleep 0.1
  done
  id=$(e2e_find_window)
  import -window "$id" "$out/$3.png"
  wait "$pid"
}
shoot wave 0 busy-wave
shoot mixed 1 mixed-wave
# Five kills, 2, 8 and 20 frames on: the flash, the sparks flying, their
# fade; the middle one on the second backdrop too.
shoot explosion 0 explosion-frame2 2
shoot explosion 0 explosion-frame8 8
shoot explosion 0 explosion-frame20 20
shoot explosion 1 explosion-frame8-second 8
shoot pickup 1 pickup
shoot warp 0 warp-in
shoot backdrop 0 backdrop
shoot backdrop 1 backdrop-second
shoot lineup 0 sprites
shoot lineup 1 sprites-second-backdrop
echo "screenshots in $out"
