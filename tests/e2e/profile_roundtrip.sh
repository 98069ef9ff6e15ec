#!/usr/bin/env bash
# A run that sets the sound level in the options panel and quits leaves a
# 56-byte profile; a second run loads it (and so saves the same level back).
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/lib/xvfb.bash"
e2e_setup
home="$E2E_TMP/home"
profile="$home/Documents/quilbar.prf"

level_of() { od -An -t d4 -N 8 "$1" | awk '{print $1, $2}'; }

e2e_start_game "$build" "$home"
E2E_PIDS+=("$GAME_PID")   # the cleanup trap ends the game too, on every path
w=$(e2e_find_window)
sleep 1.5                               # the title lands
e2e_key "$w" Down                       # Options: its panel shows
e2e_click "$w" 164 179  # sound square 3
e2e_key "$w" Down Down Return           # High scores, Quit, confirm
e2e_wait_exit 10 || true
[ "$E2E_STATUS" = 0 ] || { echo "first run ended with $E2E_STATUS" >&2; exit 1; }
[ -f "$profile" ] || { echo "no profile at $profile" >&2; exit 1; }
size=$(stat -c %s "$profile")
[ "$size" = 56 ] || { echo "profile is $size bytes, not 56" >&2; exit 1; }
levels=$(level_of "$profile")
[ "$levels" = "3 10" ] || { echo "levels saved as '$levels', not '3 10'" >&2; exit 1; }

e2e_start_game "$build" "$home"
E2E_PIDS+=("$GAME_PID")
w=$(e2e_find_window)
sleep 1
e2e_key "$w" Up Return                  # Quit at once
e2e_wait_exit 10 || true
[ "$E2E_STATUS" = 0 ] || { echo "second run ended with $E2E_STATUS" >&2; exit 1; }
levels=$(level_of "$profile")
[ "$levels" = "3 10" ] || { echo "second run saved '$levels': the profile was not loaded" >&2; exit 1; }
echo "profile round trip ok"
