#!/usr/bin/env bash
# Records the title menu as a player hears it: the real game under a private
# Xvfb with SDL's disk audio driver, left on the menu for SECONDS (default
# 110: the whole menu music and its join). Raw 44100 Hz stereo signed
# 16-bit, as the mixer writes it. The selection moves down and back once the
# music is in (the move sound), and at the end Play is confirmed and the
# recording stopped 0.45 s later, while the screen fades and before the game
# and its welcome begin: the confirm over the music is its last moment.
#
#   scripts/record-menu.sh BUILD_DIR OUT.raw [SECONDS]
#
# scripts/sound-levels.sh --raw OUT.raw measures it; docs/sound.md has the
# figures.
set -euo pipefail
build=$(cd "$1" && pwd)
out=$2
seconds=${3:-110}
source "$(dirname "$0")/../tests/e2e/lib/xvfb.bash"

e2e_setup
e2e_start_game "$build" "$E2E_TMP/home"
E2E_PIDS+=("$GAME_PID")
w=$(e2e_find_window)
xdotool windowfocus "$w" 2>/dev/null || true

sleep 8  # the title slides in, lands, chimes and the music runs a while
e2e_key "$w" Down Down Up Up
sleep $(( seconds - 8 ))
e2e_key "$w" Return
sleep 0.2
kill "$GAME_PID" 2>/dev/null || true
wait "$GAME_PID" 2>/dev/null || true
cp "$E2E_TMP/audio.raw" "$out"
echo "recorded $(( $(stat -c %s "$out") / 176400 )) s into $out"
