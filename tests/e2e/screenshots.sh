#!/usr/bin/env bash
# Screenshots of the real window under a private Xvfb: the title menu once
# the title has landed, and a busy game (Play, then fire held while the ship
# weaves over the field for a while). Each must show a picture, not a black,
# white or flat frame; the game's must also hold bright sprite pixels over
# its dark backdrop.
#
# QUILBARA_SAVE_SCREENSHOTS=DIR keeps them as DIR/menu.png and DIR/game.png.
# QUILBARA_PLAY_SECONDS sets how long the game is played (default 30).
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/lib/xvfb.bash"

fail() { echo "screenshots: $*" >&2; [ -f "$E2E_TMP/game.log" ] && cat "$E2E_TMP/game.log" >&2; exit 1; }

for tool in Xvfb xdotool import identify convert; do
  command -v "$tool" >/dev/null || fail "needs $tool"
done
[ -x "$build/quilbara" ] || fail "no $build/quilbara"

# check_picture FILE NAME: some light and some variety.
check_picture() {
  local mean deviation
  read -r mean deviation < <(identify -format '%[fx:mean] %[fx:standard_deviation]\n' "$1")
  awk -v m="$mean" -v d="$deviation" 'BEGIN { exit !(m > 0.02 && m < 0.98 && d > 0.02) }' ||
    fail "the $2 screenshot looks empty: mean $mean, deviation $deviation"
  echo "$mean $deviation"
}

e2e_setup
e2e_start_game "$build" "$E2E_TMP/home"
E2E_PIDS+=("$GAME_PID")
w=$(e2e_find_window) || fail "no window"
xdotool windowfocus "$w" 2>/dev/null || true

sleep 2.5  # the title has slid in and landed
import -window "$w" "$E2E_TMP/menu.png" || fail "no menu screenshot"
read -r menu_mean menu_dev < <(check_picture "$E2E_TMP/menu.png" menu)

# Play, then weave in a square over the field with fire held. From the
# eighth second a screenshot after every lap; the busiest (most bright
# pixels: the backdrop is dark, sprites, shots, chips and HUD are bright) is
# kept.
bright_pixels() {
  convert "$1" -colorspace Gray -threshold 70% -format '%[fx:int(mean * w * h)]' info:
}
# A lap that shows the menu again (the bot lost its last life) is no game
# picture: the menu's title band is there, where a game draws only its score.
shows_menu() {
  local rmse
  rmse=$({ compare -metric RMSE "$1[480x100+0+0]" "$E2E_TMP/menu.png[480x100+0+0]" null: 2>&1 || true; } |
         sed -n 's/.*(\([0-9.e+-]*\)).*/\1/p')
  awk -v e="${rmse:-1}" 'BEGIN { exit !(e < 0.1) }'
}
e2e_key "$w" Return
sleep 1
xdotool keydown --window "$w" space
start=$SECONDS
bright=-1
menu_laps=0
while [ $(( SECONDS - start )) -lt "${QUILBARA_PLAY_SECONDS:-30}" ]; do
  e2e_weave_lap "$w"
  [ $(( SECONDS - start )) -ge 8 ] || continue
  import -window "$w" "$E2E_TMP/lap.png" || fail "no game screenshot"
  if shows_menu "$E2E_TMP/lap.png"; then menu_laps=$((menu_laps + 1)); continue; fi
  n=$(bright_pixels "$E2E_TMP/lap.png")
  if [ "$n" -gt "$bright" ]; then bright=$n; cp "$E2E_TMP/lap.png" "$E2E_TMP/game.png"; fi
done
xdotool keyup --window "$w" space
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended while playing"
if [ -n "${QUILBARA_SAVE_SCREENSHOTS:-}" ]; then
  mkdir -p "$QUILBARA_SAVE_SCREENSHOTS"
  cp "$E2E_TMP/menu.png" "$QUILBARA_SAVE_SCREENSHOTS/menu.png"
  cp "$E2E_TMP/game.png" "$QUILBARA_SAVE_SCREENSHOTS/game.png"
fi
[ "$bright" -ge 0 ] || fail "every lap showed the menu: the game ended before its eighth second"
read -r game_mean game_dev < <(check_picture "$E2E_TMP/game.png" game)

[ "$bright" -gt 300 ] || fail "the game screenshot has only $bright bright pixels: no sprites drawn?"

# Escape to the menu, then Quit.
e2e_key "$w" Escape
sleep 1
e2e_key "$w" Down Down Down Return
for _ in $(seq 100); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$GAME_PID" 2>/dev/null && fail "still running 10 s after Quit"
status=0
wait "$GAME_PID" || status=$?
[ "$status" = 0 ] || fail "ended with status $status"

echo "screenshots ok: menu mean $menu_mean deviation $menu_dev; game mean $game_mean deviation $game_dev, $bright bright pixels ($menu_laps laps after the game had ended)"
