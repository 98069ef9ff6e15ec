#!/usr/bin/env bash
# Records what a player hears: the real game under a private Xvfb with SDL's
# disk audio driver, the title menu, then Play with fire held while the ship
# weaves over the field, then Escape and Quit. The recording is raw 44100 Hz
# stereo signed 16-bit, as the mixer writes it.
#
#   scripts/record-play.sh BUILD_DIR OUT.raw [PLAY_SECONDS]   (default 90)
#
# scripts/sound-levels.sh --raw OUT.raw measures it; docs/sound.md has the
# figures.
set -euo pipefail
build=$(cd "$1" && pwd)
out=$2
seconds=${3:-90}
source "$(dirname "$0")/../tests/e2e/lib/xvfb.bash"

e2e_setup
e2e_start_game "$build" "$E2E_TMP/home"
E2E_PIDS+=("$GAME_PID")
w=$(e2e_find_window)
xdotool windowfocus "$w" 2>/dev/null || true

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
cp "$E2E_TMP/audio.raw" "$out"
echo "recorded $(( $(stat -c %s "$out") / 176400 )) s into $out"
