#!/usr/bin/env bash
# The real game in a real window under bad conditions: no audio device (SDL
# asked for a driver that does not exist) and a copy of the data folder
# missing a picture (a backdrop) and a sound (the ship's shot). The menu
# still shows, a game plays for a few seconds with the ship flying and
# firing, Escape brings the menu back and Quit ends the program with 0.
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/lib/xvfb.bash"

fail() { echo "faults_window: $*" >&2; [ -f "$E2E_TMP/game.log" ] && cat "$E2E_TMP/game.log" >&2; exit 1; }

for tool in Xvfb xdotool import identify compare; do
  command -v "$tool" >/dev/null || fail "needs $tool"
done
[ -x "$build/quilbara" ] || fail "no $build/quilbara"
[ -f "$build/data/menu.tga" ] || fail "no $build/data/menu.tga"

e2e_setup

# The program and a damaged copy of its data, side by side.
install="$E2E_TMP/install"
mkdir -p "$install"
cp "$build/quilbara" "$install/"
cp -r "$build/data" "$install/data"
rm "$install/data/background1.tga" "$install/data/audio/shothero.ogg"

home="$E2E_TMP/home"
mkdir -p "$home"
e2e_wait_display || fail "the display takes no client"
(cd "$E2E_TMP" && HOME="$home" XDG_CONFIG_HOME= SDL_AUDIODRIVER=no-such-driver \
   exec "$install/quilbara") >"$E2E_TMP/game.log" 2>&1 &
GAME_PID=$!
E2E_PIDS+=("$GAME_PID")   # the cleanup trap ends the game too, on every path
w=$(e2e_find_window) || fail "no window"
xdotool windowfocus "$w" 2>/dev/null || true

# Not a black, white or flat frame: some light and some variety.
check_frame() {  # check_frame FILE WHAT
  local mean deviation
  read -r mean deviation < <(identify -format '%[fx:mean] %[fx:standard_deviation]\n' "$1")
  awk -v m="$mean" -v d="$deviation" 'BEGIN { exit !(m > 0.01 && m < 0.98 && d > 0.02) }' ||
    fail "$2 looks empty: mean $mean, deviation $deviation"
}

sleep 2  # the title has slid in and landed
import -window "$w" "$E2E_TMP/menu.png" || fail "no screenshot of the menu"
check_frame "$E2E_TMP/menu.png" "the menu"

e2e_key "$w" Return   # Play; the fade takes under a second
sleep 1.5
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended when Play was confirmed"
# Flying and firing for a few seconds, with the shot's sound missing.
xdotool keydown --window "$w" space
for key in Left Up Right Down; do
  xdotool keydown --window "$w" "$key"; sleep 0.7; xdotool keyup --window "$w" "$key"
done
import -window "$w" "$E2E_TMP/game.png" || fail "no screenshot of the game"
xdotool keyup --window "$w" space
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended while playing"
check_frame "$E2E_TMP/game.png" "the game"
if [ -n "${QUILBARA_SAVE_SCREENSHOTS:-}" ]; then
  mkdir -p "$QUILBARA_SAVE_SCREENSHOTS"
  cp "$E2E_TMP/menu.png" "$QUILBARA_SAVE_SCREENSHOTS/faults-menu.png"
  cp "$E2E_TMP/game.png" "$QUILBARA_SAVE_SCREENSHOTS/faults-game.png"
fi
# The game's frame is not the menu's.
# (compare's status says the pictures differ: only its figure matters here.)
difference=$({ compare -metric RMSE "$E2E_TMP/menu.png" "$E2E_TMP/game.png" null: 2>&1 || true; } |
             sed -n 's/.*(\([0-9.e+-]*\)).*/\1/p')
[ -n "$difference" ] || fail "could not compare the menu and the game"
awk -v e="$difference" 'BEGIN { exit !(e > 0.05) }' ||
  fail "the game looks like the menu (RMSE $difference)"

# Back to the menu. The game reads Escape's state once a frame, so it is
# held for some frames rather than tapped.
xdotool keydown --window "$w" Escape; sleep 0.3; xdotool keyup --window "$w" Escape
sleep 1
kill -0 "$GAME_PID" 2>/dev/null || fail "Escape ended the program"
e2e_key "$w" Up Return   # Quit, from Play
for _ in $(seq 100); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$GAME_PID" 2>/dev/null && fail "still running 10 s after Quit"
status=0
wait "$GAME_PID" || status=$?
[ "$status" = 0 ] || fail "ended with status $status"
grep -qiE 'sanitizer|segmentation|abort' "$E2E_TMP/game.log" && fail "the log reports a crash"
[ "$(stat -c %s "$home/Documents/quilbar.prf" 2>/dev/null)" = 56 ] || fail "no 56-byte profile saved"

echo "faults window ok: menu and game shown without an audio device, a backdrop or a sound" \
     "(menu/game RMSE $difference), status 0"
