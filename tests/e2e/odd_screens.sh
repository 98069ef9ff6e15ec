#!/usr/bin/env bash
# The game on screens far from the usual, under Xvfb:
# - 320 by 240, smaller than the 480 by 480 window: the window starts at the
#   screen's top-left corner instead of hanging off all four edges;
# - 7680 by 4320, which would take scale 6 (2880 by 2880): on a software
#   renderer (Xvfb's Mesa llvmpipe) the window stops at scale 2, 960 by 960,
#   centred, and the game says why with QUILBARA_TIMING=1.
# On each the menu shows and Quit ends the game with 0 and a saved profile.
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/lib/xvfb.bash"

fail() {
  echo "odd_screens: $*" >&2
  if [ -n "${E2E_TMP:-}" ] && [ -f "$E2E_TMP/game.log" ]; then cat "$E2E_TMP/game.log" >&2; fi
  exit 1
}

for tool in Xvfb xdotool xwininfo; do
  command -v "$tool" >/dev/null || fail "needs $tool"
done
[ -x "$build/quilbara" ] || fail "no $build/quilbara"

# on_screen SCREEN: runs the game on a fresh Xvfb of that size and prints the
# window's client area as WxH+X+Y, then its renderer line.
on_screen() {
  (
    E2E_SCREEN=$1 e2e_setup
    home="$E2E_TMP/home"
    export QUILBARA_TIMING=1
    e2e_start_game "$build" "$home"
    E2E_PIDS+=("$GAME_PID")
    w=$(e2e_find_window) || fail "no window on $1"
    sleep 2  # the title has landed
    geometry=$(xwininfo -id "$w" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
      /^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print w "x" h "+" x "+" y}')
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended on $1"
    e2e_key "$w" Up Return   # Quit, from Play
    e2e_wait_exit 10 || true
    [ "$E2E_STATUS" = 0 ] || fail "ended with status $E2E_STATUS on $1"
    [ "$(stat -c %s "$home/Documents/quilbar.prf" 2>/dev/null)" = 56 ] ||
      fail "no 56-byte profile saved on $1"
    echo "$geometry"
    grep -m1 'renderer' "$E2E_TMP/game.log" || echo "no renderer line"
  )
}

small=$(on_screen 320x240x24) || exit 1
geometry=$(echo "$small" | head -1)
[ "$geometry" = "480x480+0+0" ] || fail "on 320x240 the window is at $geometry, not 480x480+0+0"

huge=$(on_screen 7680x4320x24) || exit 1
geometry=$(echo "$huge" | head -1)
renderer=$(echo "$huge" | tail -1)
case $renderer in
  "no renderer line") fail "QUILBARA_TIMING=1 did not name the renderer and the window's scale" ;;
  *"(capped: software renderer)"*) want="960x960+3360+1680" ;;
  *llvmpipe*|*softpipe*|*"Software Rasterizer"*) fail "a software renderer went uncapped: $renderer" ;;
  *) want="2880x2880+2400+720" ;;
esac
[ "$geometry" = "$want" ] || fail "on 7680x4320 the window is $geometry, not $want ($renderer)"

echo "odd screens ok: 320x240 window at $(echo "$small" | head -1);" \
     "7680x4320 window $geometry ($renderer)"
