#!/usr/bin/env bash
# Idle CPU of the real game under a private Xvfb, as a share of one core:
# the title menu (after the title has landed, the music playing), and a
# paused game. Each is the process's user + system time over SECONDS of
# steady state (from /proc/PID/stat, all threads: the game's, the audio
# callback's, the music worker's and llvmpipe's); the menu also as
# /usr/bin/time -f "%U %S" gives it for a whole run, start-up included.
# Audio goes through SDL's disk driver into /dev/null, so the mixer runs as
# with a device.
#
#   scripts/measure-idle.sh BUILD_DIR [SECONDS]     (default 10)
set -euo pipefail
build=$(cd "${1:?usage: measure-idle.sh BUILD_DIR [SECONDS]}" && pwd)
seconds=${2:-10}
source "$(dirname "$0")/../tests/e2e/lib/xvfb.bash"
[ -x "$build/quilbara" ] || { echo "no $build/quilbara" >&2; exit 1; }
e2e_setup
ticks=$(getconf CLK_TCK)

# start HOME [WRAPPER...]: the game in the background from the temporary
# folder; sets pid to the game's own process.
start() {
  local home=$1; shift
  mkdir -p "$home"
  (cd "$E2E_TMP" && HOME="$home" XDG_CONFIG_HOME= SDL_AUDIODRIVER=disk \
     SDL_DISKAUDIOFILE=/dev/null exec "$@" "$build/quilbara") >"$E2E_TMP/game.log" 2>&1 &
  pid=$!
  E2E_PIDS+=("$pid")
}

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# share PID: CPU of PID over the next $seconds, in percent of one core.
share() {
  local before after t0 t1
  before=$(cpu_ticks "$1"); t0=$EPOCHREALTIME
  sleep "$seconds"
  after=$(cpu_ticks "$1"); t1=$EPOCHREALTIME
  awk -v a="$before" -v b="$after" -v t0="$t0" -v t1="$t1" -v hz="$ticks" \
    'BEGIN {printf "%.1f", (b - a) / hz / (t1 - t0) * 100}'
}

# Frames a second the game flips, from its frame pacing sleeps over 2 s: shows
# the game is drawing, not waiting in the background.
frame_rate() {
  local tid=$1 n
  n=$(timeout -s INT 2 strace -e trace=clock_nanosleep -p "$tid" 2>&1 | tee "$E2E_TMP/strace.log" |
      grep -c 'clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME' || true)
  [ "$n" -gt 0 ] || tail -3 "$E2E_TMP/strace.log" >&2
  echo $(( n / 2 / 2 ))
}

# Ends the game as the close box does (SDL turns SIGTERM into a quit
# message) and waits for it; under a wrapper, its child is the game.
quit() {
  local game=$pid child
  child=$(cat "/proc/$pid/task/$pid/children" 2>/dev/null || true)
  [ -n "${wrapped:-}" ] && [ -n "$child" ] && game=${child%% *}
  kill "$game" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# The menu.
start "$E2E_TMP/home-menu"
w=$(e2e_find_window)
xdotool windowfocus "$w" 2>/dev/null || true
sleep 3
menu=$(share "$pid")
command -v strace >/dev/null && menu_fps=$(frame_rate "$pid") || menu_fps="?"
quit
echo "idle: menu: ${menu}% of one core over ${seconds} s (about ${menu_fps} frames/s)"

# A paused game: Enter on Play, the fade, a second of play, then P.
start "$E2E_TMP/home-pause"
w=$(e2e_find_window)
xdotool windowfocus "$w" 2>/dev/null || true
sleep 2
e2e_key "$w" Return
sleep 2
e2e_key "$w" p
sleep 1
paused=$(share "$pid")
command -v strace >/dev/null && pause_fps=$(frame_rate "$pid") || pause_fps="?"
if [ -n "${QUILBARA_IDLE_SCREENSHOT:-}" ]; then import -window "$w" "$QUILBARA_IDLE_SCREENSHOT"; fi
quit
echo "idle: paused game: ${paused}% of one core over ${seconds} s (about ${pause_fps} frames/s)"

# The menu again under /usr/bin/time, start-up and shutdown included.
if [ -x /usr/bin/time ]; then
  wrapped=1
  start "$E2E_TMP/home-time" /usr/bin/time -f "time %U %S %e" -o "$E2E_TMP/time.txt"
  sleep "$seconds"
  quit
  read -r _ user sys elapsed <"$E2E_TMP/time.txt"
  awk -v u="$user" -v s="$sys" -v e="$elapsed" \
    'BEGIN {printf "idle: menu, whole run (/usr/bin/time): user %.2f s + system %.2f s over %.2f s = %.1f%% of one core\n", u, s, e, (u + s) / e * 100}'
fi
