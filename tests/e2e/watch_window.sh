#!/usr/bin/env bash
# A replay watched in a real window: a game recorded by quilbara-replay is
# shown by quilbara-replay --watch under a private Xvfb. Space holds the
# frame (two screenshots alike), Right steps one frame on (the next one
# differs), F runs the rest fast, and the watch ends with the score, wave and
# frames the headless watch prints. Escape leaves a second watch early.
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/lib/xvfb.bash"

fail() { echo "watch_window: $*" >&2; [ -f "$E2E_TMP/game.log" ] && cat "$E2E_TMP/game.log" >&2; exit 1; }

for tool in Xvfb xdotool import compare; do
  command -v "$tool" >/dev/null || fail "needs $tool"
done
[ -x "$build/quilbara-watch" ] || fail "no $build/quilbara-watch"

e2e_setup
home="$E2E_TMP/home"
mkdir -p "$home"
# Firing while the aliens wear the ship down: about 1900 frames of game.
printf '130 tap Enter\n180 down Space\n200 down Left\n230 up Left\n' >"$E2E_TMP/script"
"$build/quilbara-replay" --script "$E2E_TMP/script" --trace /dev/null --home "$home" --frames 6000 \
  >/dev/null 2>&1 || fail "the game was not recorded"
replay="$home/Documents/replays/last.qbreplay"
[ -f "$replay" ] || fail "no replay kept"
expected=$("$build/quilbara-replay" --watch "$replay" --trace /dev/null) || fail "headless watch failed"

# watch: starts quilbara-replay --watch in the background; sets GAME_PID.
watch() {
  (cd "$E2E_TMP" && HOME="$home" XDG_CONFIG_HOME= SDL_AUDIODRIVER=dummy \
     exec "$build/quilbara-replay" --watch "$replay") >"$E2E_TMP/game.log" 2>&1 &
  GAME_PID=$!
  E2E_PIDS+=("$GAME_PID")
}

shot() { import -window "$w" "$E2E_TMP/$1.png" || fail "no screenshot $1"; }
differ() {  # differ A B: how many pixels of the two screenshots differ
  compare -metric AE "$E2E_TMP/$1.png" "$E2E_TMP/$2.png" null: 2>&1 || true
}

watch
w=$(e2e_find_window "Quilbara replay") || fail "no window"
xdotool windowfocus "$w" 2>/dev/null || true
sleep 1
e2e_key "$w" space
sleep 0.5
shot held1
sleep 0.7
shot held2
[ "$(differ held1 held2)" = 0 ] || fail "the frame moved while held"
e2e_key "$w" Right
sleep 0.4
shot stepped
[ "$(differ held2 stepped)" != 0 ] || fail "Right did not step a frame"
sleep 0.5
shot stepped2
[ "$(differ stepped stepped2)" = 0 ] || fail "the frame moved after one step"
e2e_key "$w" space f
e2e_wait_exit 60 || fail "the watch did not end"
[ "$E2E_STATUS" = 0 ] || fail "the watch ended with status $E2E_STATUS"
got=$(grep '^score' "$E2E_TMP/game.log" || true)
[ "$got" = "$expected" ] || fail "the window's watch ended with '$got', not '$expected'"

watch
w=$(e2e_find_window "Quilbara replay") || fail "no window for the second watch"
xdotool windowfocus "$w" 2>/dev/null || true
sleep 1
e2e_key "$w" Escape
e2e_wait_exit 10 || fail "Escape did not end the watch"
[ "$E2E_STATUS" = 0 ] || fail "a watch left with Escape ended with status $E2E_STATUS"
grep -q '^left at frame' "$E2E_TMP/game.log" || fail "no word of leaving: $(cat "$E2E_TMP/game.log")"
echo "watch_window: ok ($expected)"
