#!/usr/bin/env bash
# Peak memory (maximum resident set, /usr/bin/time -v) of a whole run: the
# title menu, a game played for a while (moving and firing), Escape back to
# the menu, Quit. Once for the real game under a private Xvfb (SDL, OpenGL on
# Mesa llvmpipe, audio through SDL's disk driver into /dev/null), once for
# quilbara-replay on the headless kit with the same moves scripted.
#
#   scripts/measure-memory.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: measure-memory.sh BUILD_DIR}" && pwd)
source "$(dirname "$0")/../tests/e2e/lib/xvfb.bash"
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (package time)" >&2; exit 1; }
e2e_setup

peak() { awk -F': ' '/Maximum resident set size/ {printf "%.1f MB (%d kB)", $2 / 1024, $2}' "$1"; }
status() { awk -F': ' '/Exit status/ {print $2}' "$1"; }

# The real game.
home="$E2E_TMP/home"
mkdir -p "$home"
(cd "$E2E_TMP" && HOME="$home" XDG_CONFIG_HOME= SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null \
   exec /usr/bin/time -v -o "$E2E_TMP/time-game.txt" "$build/quilbara") >"$E2E_TMP/game.log" 2>&1 &
pid=$!
E2E_PIDS+=("$pid")
w=$(e2e_find_window)
xdotool windowfocus "$w" 2>/dev/null || true
sleep 2
e2e_key "$w" Return
sleep 1.5
xdotool keydown --window "$w" space Right
sleep 3
xdotool keyup --window "$w" Right
xdotool keydown --window "$w" Left
sleep 3
xdotool keyup --window "$w" Left space
e2e_key "$w" Escape
sleep 1.5
e2e_key "$w" Down Down Down Return
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
wait "$pid" || true
echo "memory: quilbara under Xvfb (menu, 6 s of a game, menu, Quit): peak RSS $(peak "$E2E_TMP/time-game.txt"), exit status $(status "$E2E_TMP/time-game.txt")"

# The same on the headless kit.
cat >"$E2E_TMP/run.script" <<'SCRIPT'
# menu, then Play
140 tap Enter
# a game: fire and weave for 6 seconds' worth of frames
260 down Space
260 down Right
470 up Right
470 down Left
680 up Left
680 up Space
681 tap Escape
# back in the menu: Quit
780 tap Down
790 tap Down
800 tap Down
810 tap Enter
SCRIPT
mkdir -p "$E2E_TMP/home-replay"
/usr/bin/time -v -o "$E2E_TMP/time-replay.txt" "$build/quilbara-replay" --script "$E2E_TMP/run.script" \
  --trace /dev/null --frames 5000 --home "$E2E_TMP/home-replay" >/dev/null 2>&1 || true
echo "memory: quilbara-replay, headless (the same run scripted): peak RSS $(peak "$E2E_TMP/time-replay.txt"), exit status $(status "$E2E_TMP/time-replay.txt")"
