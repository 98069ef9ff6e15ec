#!/usr/bin/env bash
# The window on the screens players have, under a window manager (openbox):
# - at 1280x1024, 1920x1080, 2560x1440 and 3840x2160 it opens at the largest
#   whole scale whose window and frame fit the screen (960 by 960 on each
#   here: scale 2, and on 3840x2160 the software renderer's cap), frame and
#   all inside the screen, the menu crisp in it;
# - at 1920x1080, resized to 1100x900 the picture is 480 by 480 centred on
#   black, shrunk to 300x260 it is 260 by 260 between black bars, and
#   maximised (a double click on the title bar) it is 960 by 960 centred.
# Without a window manager (1024x768), F11 has nobody to grant fullscreen:
# the window stays as it is and the picture whole in it (it used to be drawn
# offset by 272, 144 and cut off), and a click still lands on its square.
#
# QUILBARA_SAVE_SCREENSHOTS=DIR keeps the screenshots in DIR.
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/lib/xvfb.bash"

fail() {
  echo "window_sizes: $*" >&2
  if [ -n "${E2E_TMP:-}" ] && [ -f "$E2E_TMP/game.log" ]; then cat "$E2E_TMP/game.log" >&2; fi
  exit 1
}

for tool in Xvfb openbox xdotool xwininfo xprop import convert compare identify; do
  command -v "$tool" >/dev/null || fail "needs $tool"
done
[ -x "$build/quilbara" ] || fail "no $build/quilbara"
shots=${QUILBARA_SAVE_SCREENSHOTS:-}

geometry() {  # the client area as the X server has it: W H X Y
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print w, h, x, y}'
}

# matches_menu SHOT X Y SCALE: the plain background right of the ripple, at
# picture (426, 150) and 50 by 310, is menu.tga's where the picture lies at
# X, Y in the screenshot at this whole scale.
matches_menu() {
  local shot=$1 x=$2 y=$3 scale=$4 rmse
  convert "$shot" -crop "$(( 480 * scale ))x$(( 480 * scale ))+$x+$y" +repage \
    -sample "480x480!" "$E2E_TMP/picture.png"
  rmse=$({ compare -metric RMSE "$E2E_TMP/picture.png[50x310+426+150]" \
             "$build/data/menu.tga[50x310+426+150]" null: 2>&1 || true; } |
         sed -n 's/.*(\([0-9.e+-]*\)).*/\1/p')
  [ -n "$rmse" ] && awk -v e="$rmse" 'BEGIN { exit !(e < 0.03) }'
}

black() {  # black SHOT WxH+X+Y: every pixel of the area is black
  local peak
  peak=$(convert "$1" -crop "$2" +repage -format '%[fx:maxima]' info:)
  awk -v p="$peak" 'BEGIN { exit !(p == 0) }'
}

keep() { [ -z "$shots" ] || { mkdir -p "$shots"; cp "$1" "$shots/$2"; }; }

quit_game() {
  e2e_key "$1" Up Return   # Quit, from Play
  e2e_wait_exit 10 || true
  [ "$E2E_STATUS" = 0 ] || fail "ended with status $E2E_STATUS"
}

# on_screen SIZE: the window opened under openbox on a screen of that size.
on_screen() (
  local size=$1 sw sh
  sw=${size%x*}; sh=${size#*x}
  E2E_SCREEN=${size}x24 e2e_setup
  openbox --sm-disable >"$E2E_TMP/wm.log" 2>&1 &
  E2E_PIDS+=($!)
  sleep 1
  QUILBARA_TIMING=1 e2e_start_game "$build" "$E2E_TMP/home"
  E2E_PIDS+=("$GAME_PID")
  local w
  w=$(e2e_find_window) || fail "no window on $size"
  sleep 2.5  # the frame is known and the window placed; the title has landed
  local cw ch cx cy left right top bottom
  read -r cw ch cx cy < <(geometry "$w")
  read -r left right top bottom < <(xprop -id "$w" _NET_FRAME_EXTENTS | tr -d ',' | awk '{print $3, $4, $5, $6}')
  [ -n "$bottom" ] || fail "openbox gave no frame extents on $size"
  local want=960
  grep -q 'window scale 4$' "$E2E_TMP/game.log" && want=1920
  [ "$cw"x"$ch" = "$want"x"$want" ] || fail "on $size the window is ${cw}x$ch, not ${want}x$want"
  (( cx - left >= 0 && cy - top >= 0 && cx + cw + right <= sw && cy + ch + bottom <= sh )) ||
    fail "on $size the window and its frame leave the screen: ${cw}x$ch+$cx+$cy, frame $left $right $top $bottom"
  import -window root "$E2E_TMP/screen.png" || fail "no screenshot on $size"
  keep "$E2E_TMP/screen.png" "window-$size.png"
  matches_menu "$E2E_TMP/screen.png" "$cx" "$cy" $(( want / 480 )) ||
    fail "on $size the window does not show the menu crisp at its scale"

  if [ "$size" = 1920x1080 ]; then
    xdotool windowsize "$w" 1100 900
    sleep 1
    import -window "$w" "$E2E_TMP/resized.png" || fail "no screenshot of the resized window"
    keep "$E2E_TMP/resized.png" "window-resized-1100x900.png"
    matches_menu "$E2E_TMP/resized.png" 310 210 1 ||
      fail "resized to 1100x900 the picture is not 480 by 480 centred"
    black "$E2E_TMP/resized.png" 310x900+0+0 && black "$E2E_TMP/resized.png" 310x900+790+0 ||
      fail "resized to 1100x900 the bars are not black"

    xdotool windowsize "$w" 300 260
    sleep 1
    import -window "$w" "$E2E_TMP/shrunk.png" || fail "no screenshot of the shrunk window"
    keep "$E2E_TMP/shrunk.png" "window-shrunk-300x260.png"
    [ "$(identify -format '%wx%h' "$E2E_TMP/shrunk.png")" = 300x260 ] || fail "the window did not shrink"
    black "$E2E_TMP/shrunk.png" 20x260+0+0 && black "$E2E_TMP/shrunk.png" 20x260+280+0 ||
      fail "shrunk to 300x260 the bars are not black"
    black "$E2E_TMP/shrunk.png" 260x260+20+0 && fail "shrunk to 300x260 the picture is not shown"

    read -r cw ch cx cy < <(geometry "$w")
    xdotool mousemove $(( cx + 60 )) $(( cy - top / 2 )) click --repeat 2 --delay 80 1
    for _ in $(seq 30); do read -r cw ch cx cy < <(geometry "$w"); [ "$cw" = "$sw" ] && break; sleep 0.1; done
    [ "$cw" = "$sw" ] || fail "a double click on the title bar did not maximise the window (${cw}x$ch)"
    sleep 0.5
    import -window root "$E2E_TMP/maximised.png" || fail "no screenshot of the maximised window"
    keep "$E2E_TMP/maximised.png" "window-maximised-$size.png"
    matches_menu "$E2E_TMP/maximised.png" $(( cx + (cw - 960) / 2 )) $(( cy + (ch - 960) / 2 )) 2 ||
      fail "maximised the picture is not 960 by 960 centred"
  fi
  quit_game "$w"
  echo "$size: ${want}x$want at $cx,$cy"
)

# Fullscreen asked for with no window manager to grant it.
no_window_manager() (
  E2E_SCREEN=1024x768x24 e2e_setup
  local home="$E2E_TMP/home"
  e2e_start_game "$build" "$home"
  E2E_PIDS+=("$GAME_PID")
  local w
  w=$(e2e_find_window) || fail "no window without a window manager"
  sleep 2
  xdotool key --window "$w" F11
  sleep 1
  local cw ch cx cy
  read -r cw ch cx cy < <(geometry "$w")
  [ "${cw}x$ch" = 480x480 ] || fail "without a window manager the window became ${cw}x$ch"
  import -window root "$E2E_TMP/nowm.png" || fail "no screenshot without a window manager"
  keep "$E2E_TMP/nowm.png" "fullscreen-no-window-manager.png"
  matches_menu "$E2E_TMP/nowm.png" "$cx" "$cy" 1 ||
    fail "after F11 without a window manager the picture is not whole in its window"
  e2e_key "$w" Down                        # Options
  e2e_click "$w" 164 179  # sound square 3
  e2e_key "$w" Down Down Return            # High scores, Quit, confirm
  e2e_wait_exit 10 || true
  [ "$E2E_STATUS" = 0 ] || fail "ended with status $E2E_STATUS"
  local sound
  sound=$(od -An -t d4 -N 4 "$home/Documents/quilbar.prf" | tr -d ' ')
  [ "$sound" = 3 ] || fail "without a window manager the click set sound level $sound, not 3"
  echo "no window manager: F11 left the window 480x480 and the picture whole; the click landed"
)

for size in 1280x1024 1920x1080 2560x1440 3840x2160; do
  on_screen "$size" || exit 1
done
no_window_manager || exit 1
echo "window sizes ok"
