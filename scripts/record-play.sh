#!/usr/bin/env bash
# Records what a player hears: the real game under a private Xvfb with SDL's
# disk audio driver, the title menu, then Play with fire held while the ship
# weaves over the field, then Escape and Quit. The recording is raw 44100 Hz
# stereo signed 16-bit, as the mixer writes it.
#
#   scripts/record-play.sh BUILD_DIR OUT.raw [PLAY_SECONDS]           (default 90)
#   scripts/record-play.sh --menu BUILD_DIR OUT.raw [MENU_SECONDS]    (default 110)
#
# With --menu it stays on the title menu instead (110 s: the whole menu
# music and its join), moves the selection down and back once the music is
# in (the move sound), then confirms Play and stops the recording 0.45 s
# later, while the screen fades and before the game and its welcome begin:
# the confirm over the music is its last moment.
#
# scripts/sound-levels.sh --raw OUT.raw measures it; docs/sound.md has the
# figures.
set -euo pipefail
menu=false
if [ "${1:-}" = "--menu" ]; then menu=true; shift; fi
build=$(cd "$1" && pwd)
out=$2
if $menu; then seconds=${3:-110}; else seconds=${3:-90}; fi
source "$(dirname "$0")/../tests/e2e/lib/xvfb.bash"

e2e_setup
e2e_start_game "$build" "$E2E_TMP/home"
E2E_PIDS+=("$GAME_PID")
w=$(e2e_find_window)
xdotool windowfocus "$w" 2>/dev/null || true

if $menu; then
  sleep 8  # the title slides in, lands, chimes and the music runs a while
  e2e_key "$w" Down Down Up Up
  sleep $(( seconds - 8 ))
  e2e_key "$w" Return
  sleep 0.2
  kill "$GAME_PID" 2>/dev/null || true
  wait "$GAME_PID" 2>/dev/null || true
else
  sleep 3  # the title slides in, lands, chimes and the music starts
  e2e_key "$w" Return
  sleep 1
  xdotool keydown --window "$w" space
  start=$SECONDS
  while [ $(( SECONDS - start )) -lt "$seconds" ]; do
    e2e_weave_lap "$w"
  done
  xdotool keyup --window "$w" space
  e2e_key "$w" Escape
  sleep 1
  e2e_key "$w" Down Down Down Return
  # The menu may come back on another item (the high-score panel after an
  # entry): then the game is ended here, and the recording is kept all the same.
  e2e_wait_exit 10 || true
fi
cp "$E2E_TMP/audio.raw" "$out"
echo "recorded $(( $(stat -c %s "$out") / 176400 )) s into $out"
