#!/usr/bin/env bash
# The game on a large screen (2560 by 1600 under Xvfb): the window opens at
# scale 2, 960 by 960, with the window class of the desktop entry; the menu
# is crisp (every 2 by 2 block of the screenshot is one colour, and halved it
# is menu.tga where nothing covers the background); a click on the options
# panel's sound square 3 at its scaled place sets the sound level to 3.
#
# With a window manager on the machine (openbox), F11 also goes fullscreen:
# the screen shows the picture at scale 3 centred with black bars, a click
# on music square 5 at its place there sets the music level to 5, and
# Alt+Enter brings the 960 by 960 window back. Without one, fullscreen has
# nobody to grant it under Xvfb and that part is skipped (and said so).
#
# QUILBARA_SAVE_SCREENSHOTS=DIR keeps the screenshots in DIR.
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/lib/xvfb.bash"

fail() { echo "scaled_window: $*" >&2; [ -f "$E2E_TMP/game.log" ] && cat "$E2E_TMP/game.log" >&2; exit 1; }

for tool in Xvfb xdotool xwininfo xprop import convert compare identify; do
  command -v "$tool" >/dev/null || fail "needs $tool"
done
[ -x "$build/quilbara" ] || fail "no $build/quilbara"

E2E_SCREEN=2560x1600x24 e2e_setup
wm=
if command -v openbox >/dev/null; then
  openbox --sm-disable >"$E2E_TMP/wm.log" 2>&1 &
  E2E_PIDS+=($!)
  wm=openbox
  sleep 1
fi

home="$E2E_TMP/home"
e2e_start_game "$build" "$home"
E2E_PIDS+=("$GAME_PID")   # the cleanup trap ends the game too, on every path
w=$(e2e_find_window) || fail "no window"
xdotool windowfocus "$w" 2>/dev/null || true

geometry() {  # the client area as the X server has it: WxH+X+Y
  xwininfo -id "$w" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print w "x" h "+" x "+" y}'
}
size_of() { echo "${1%%+*}"; }

size=$(size_of "$(geometry)")
[ "$size" = "960x960" ] || fail "window is $size, not 960x960"
class=$(xprop -id "$w" WM_CLASS)
[[ "$class" == *'"quilbara"'* ]] || fail "window class is '$class', not quilbara"

# blocky FILE SCALE: how many pixels differ from the picture made by taking
# one pixel of each SCALE by SCALE block and blowing it up again (0 when
# every block is one colour).
blocky() {
  local file=$1 scale=$2 width height
  read -r width height < <(identify -format '%w %h\n' "$file")
  convert "$file" -sample "$(( width / scale ))x$(( height / scale ))!" \
    -sample "${width}x${height}!" "$E2E_TMP/blocks.png"
  { compare -metric AE "$file" "$E2E_TMP/blocks.png" null: 2>&1 || true; } | awk '{print $1}'
}

sleep 2  # the title has slid in and landed
shot="$E2E_TMP/scaled.png"
import -window "$w" "$shot" || fail "no screenshot"
different=$(blocky "$shot" 2)
[ "$different" = 0 ] || fail "the scaled menu is not crisp: $different pixels differ from 2x2 blocks"
# Halved, the plain background right of the ripple is menu.tga's own (as at
# scale 1, see menu_window.sh).
convert "$shot" -sample 50% "$E2E_TMP/halved.png"
region='50x310+426+150'
rmse=$({ compare -metric RMSE "$E2E_TMP/halved.png[$region]" "$build/data/menu.tga[$region]" null: 2>&1 || true; } |
       sed -n 's/.*(\([0-9.e+-]*\)).*/\1/p')
[ -n "$rmse" ] || fail "could not compare the screenshot with menu.tga"
awk -v e="$rmse" 'BEGIN { exit !(e < 0.03) }' ||
  fail "the halved screenshot differs from menu.tga right of the ripple (RMSE $rmse)"

# Options, then a click on sound square 3: picture (164, 179), window (328, 358).
e2e_key "$w" Down
sleep 0.3
e2e_click "$w" 328 358

fullscreen="skipped (no window manager to grant fullscreen)"
if [ -n "$wm" ]; then
  xdotool key --window "$w" F11
  for _ in $(seq 30); do [ "$(size_of "$(geometry)")" = "2560x1600" ] && break; sleep 0.1; done
  size=$(size_of "$(geometry)")
  [ "$size" = "2560x1600" ] || fail "F11 left the window at $size, not fullscreen 2560x1600"
  sleep 0.5
  full="$E2E_TMP/fullscreen.png"
  import -window "$w" "$full" || fail "no fullscreen screenshot"
  # Scale 3: the picture is 1440 pixels at (560, 80); black around it.
  for bar in 560x1600+0+0 560x1600+2000+0 1440x80+560+0 1440x80+560+1520; do
    peak=$(convert "$full" -crop "$bar" +repage -format '%[fx:maxima]' info:)
    awk -v p="$peak" 'BEGIN { exit !(p == 0) }' || fail "the bar $bar is not black (peak $peak)"
  done
  convert "$full" -crop 1440x1440+560+80 +repage "$E2E_TMP/picture3.png"
  different=$(blocky "$E2E_TMP/picture3.png" 3)
  [ "$different" = 0 ] || fail "the fullscreen picture is not crisp: $different pixels differ from 3x3 blocks"
  # Music square 5: picture (194, 219), screen (560 + 3 * 194 + 1, 80 + 3 * 219 + 1).
  e2e_click "$w" 1143 738
  # On Quit, Alt+Enter goes back to the window; its Enter is the kit's, so
  # the game must not take it as a confirm and end.
  e2e_key "$w" Down Down
  xdotool key --window "$w" alt+Return
  for _ in $(seq 30); do [ "$(size_of "$(geometry)")" = "960x960" ] && break; sleep 0.1; done
  size=$(size_of "$(geometry)")
  [ "$size" = "960x960" ] || fail "Alt+Enter left the window at $size, not 960x960"
  sleep 0.5
  kill -0 "$GAME_PID" 2>/dev/null || fail "the Enter of Alt+Enter reached the menu and quit"
  fullscreen="ok (bars black, 3x3 blocks, music square clicked, Alt+Enter back to 960x960)"
fi

if [ -n "${QUILBARA_SAVE_SCREENSHOTS:-}" ]; then
  mkdir -p "$QUILBARA_SAVE_SCREENSHOTS"
  cp "$shot" "$QUILBARA_SAVE_SCREENSHOTS/scaled-menu.png"
  [ -f "$E2E_TMP/fullscreen.png" ] && cp "$E2E_TMP/fullscreen.png" "$QUILBARA_SAVE_SCREENSHOTS/fullscreen-menu.png"
fi

# Quit (from Options: High scores, Quit), confirm.
[ -n "$wm" ] || e2e_key "$w" Down Down
e2e_key "$w" Return
e2e_wait_exit 10 || true
[ "$E2E_STATUS" = 0 ] || fail "ended with status $E2E_STATUS"
profile="$home/Documents/quilbar.prf"
[ "$(stat -c %s "$profile" 2>/dev/null)" = 56 ] || fail "no 56-byte profile saved"
read -r sound music < <(od -An -t d4 -N 8 "$profile")
[ "$sound" = 3 ] || fail "sound level saved as $sound, not 3: the click missed its square"
if [ -n "$wm" ]; then
  [ "$music" = 5 ] || fail "music level saved as $music, not 5: the fullscreen click missed its square"
fi
echo "scaled window ok: 960x960, class quilbara, crisp, sound square clicked; fullscreen $fullscreen"
