#!/usr/bin/env bash
# The real game's memory phase by phase under a private Xvfb: the title
# menu, a game's start, a few seconds of moving and firing, its pause, the
# menu after it, a second game's start and the menu after that. At the start
# of each phase the process's peak is set back to its resident size
# (/proc/PID/clear_refs), so each line's peak is that phase's own; resident,
# anonymous and file-backed sizes are at the phase's end, in kB.
#
#   scripts/measure-memory-phases.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: measure-memory-phases.sh BUILD_DIR}" && pwd)
export E2E_SCREEN=${SCREEN:-1024x768x24}
source "$(dirname "$0")/../tests/e2e/lib/xvfb.bash"
e2e_setup
home=$E2E_TMP/home
mkdir -p "$home"
(cd "$E2E_TMP" && exec env HOME="$home" XDG_CONFIG_HOME= SDL_AUDIODRIVER=disk \
   SDL_DISKAUDIOFILE=/dev/null "$build/quilbara") >"$E2E_TMP/run.log" 2>&1 &
pid=$!
E2E_PIDS+=("$pid")

phase() {
  printf '%-16s %s\n' "$1" "$(awk '/^(VmHWM|VmRSS|RssAnon|RssFile):/ {printf "%s %s  ", $1, $2}' \
    "/proc/$pid/status")"
  echo 5 >"/proc/$pid/clear_refs"
}

w=$(e2e_find_window Quilbara "$E2E_TMP/run.log")
xdotool windowfocus "$w" 2>/dev/null || true
sleep 5
phase "menu"
e2e_key "$w" Return
sleep 2
phase "game start"
xdotool keydown --window "$w" space Left
sleep 3
xdotool keyup --window "$w" space Left
phase "game"
e2e_key "$w" p
sleep 1
phase "pause"
e2e_key "$w" p
sleep 0.5
e2e_key "$w" Escape
sleep 3
phase "menu after"
e2e_key "$w" Return
sleep 2
phase "2nd game start"
e2e_key "$w" Escape
sleep 3
phase "menu after 2nd"
kill "$pid"
wait "$pid" 2>/dev/null || true
