#!/usr/bin/env bash
# The real game in a real window: under a private Xvfb, started from another
# working directory with a fresh HOME and SDL's disk audio driver, it opens a
# 480 by 480 window titled "Quilbara" showing the title menu (the plain part
# of the background exactly as menu.tga has it), sounds after the title has
# landed, and Down, Down, Down, Enter (Quit) ends it with status 0.
#
# QUILBARA_SAVE_SCREENSHOTS=DIR keeps the screenshot as DIR/menu.png.
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/lib/xvfb.bash"

fail() { echo "menu_window: $*" >&2; [ -f "$E2E_TMP/game.log" ] && cat "$E2E_TMP/game.log" >&2; exit 1; }

for tool in Xvfb xdotool xwininfo import identify compare sox; do
  command -v "$tool" >/dev/null || fail "needs $tool"
done
[ -x "$build/quilbara" ] || fail "no $build/quilbara"
[ -f "$build/data/menu.tga" ] || fail "no $build/data/menu.tga"

e2e_setup
home="$E2E_TMP/home"
e2e_start_game "$build" "$home"
E2E_PIDS+=("$GAME_PID")   # the cleanup trap ends the game too, on every path
w=$(e2e_find_window) || fail "no window"

# The client area, as the X server has it.
size=$(xwininfo -id "$w" | awk '/^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print w "x" h}')
[ "$size" = "480x480" ] || fail "window is $size, not 480x480"

sleep 2  # the title has slid in and landed
shot="$E2E_TMP/menu.png"
import -window "$w" "$shot" || fail "no screenshot"
if [ -n "${QUILBARA_SAVE_SCREENSHOTS:-}" ]; then
  mkdir -p "$QUILBARA_SAVE_SCREENSHOTS"
  cp "$shot" "$QUILBARA_SAVE_SCREENSHOTS/menu.png"
fi

# Not a black, white or flat frame: some light and some variety.
read -r mean deviation < <(identify -format '%[fx:mean] %[fx:standard_deviation]\n' "$shot")
awk -v m="$mean" -v d="$deviation" 'BEGIN { exit !(m > 0.02 && m < 0.98 && d > 0.02) }' ||
  fail "screenshot looks empty: mean $mean, deviation $deviation"

# Right of the ripple (which ends at x 420), below the title and above the
# footer nothing covers the background: those pixels are menu.tga's own.
region='50x310+426+150'
# (compare's status only says whether they differ: its figure is the test.)
rmse=$({ compare -metric RMSE "$shot[$region]" "$build/data/menu.tga[$region]" null: 2>&1 || true; } |
       sed -n 's/.*(\([0-9.e+-]*\)).*/\1/p')
[ -n "$rmse" ] || fail "could not compare the screenshot with menu.tga"
awk -v e="$rmse" 'BEGIN { exit !(e < 0.03) }' ||
  fail "the background right of the ripple differs from menu.tga (RMSE $rmse)"

xdotool windowfocus "$w" 2>/dev/null || true
e2e_key "$w" Down Down Down Return
# Waited for here, not in a $(...) subshell: only this shell can collect the
# game's exit status.
for _ in $(seq 100); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$GAME_PID" 2>/dev/null && fail "still running 10 s after Quit"
status=0
wait "$GAME_PID" || status=$?
[ "$status" = 0 ] || fail "ended with status $status"

# Sound after the landing (about 0.3 s in): the chime, then the music.
audio="$E2E_TMP/audio.raw"
[ -s "$audio" ] || fail "no audio was recorded"
peak=$(sox -t raw -r 44100 -e signed -b 16 -c 2 "$audio" -n trim 0.5 stat 2>&1 |
       awk '/^Maximum amplitude/ {print $3}')
[ -n "$peak" ] || fail "sox could not read the recorded audio"
awk -v p="$peak" 'BEGIN { exit !(p > 0.01) }' || fail "the recorded audio is silent (peak $peak)"

echo "menu window ok: $size, screenshot mean $mean deviation $deviation, background RMSE $rmse, audio peak $peak"
