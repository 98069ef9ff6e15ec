#!/usr/bin/env bash
# The game short of address space (ulimit -v) keeps going and keeps what the
# player did. Each row starts the real game on its own Xvfb over a profile of
# known bytes, with its address space limited as the row says, sets the sound
# level to 3 in the options panel, plays a game for a few seconds, goes back
# to the menu and quits:
#
#   row         address-space limit                      music     profile
#   plenty      ulimit -v 2 GB from the start            plays     the level saved
#   room_96mb   once the title has landed, 96 MB above   plays     the level saved
#               what the game maps
#   room_32mb   once the title has landed, 32 MB above:  silent    the level saved
#               no room for the music's worker thread
#
# Every row runs with `ulimit -s 65536`, so that each new thread's stack is
# 64 MB: the music's worker then needs more than the 32 MB row leaves, while
# what the renderer allocates as it draws still fits (Mesa does not check its
# own allocations: with only a few megabytes left it crashes while drawing).
#
# In every row the game ends with 0 within 10 s of Quit, the log shows no
# crash, nothing but the profile is left in the documents folder, and every
# byte of the profile besides the sound level is the old one. "Music plays"
# is seen as the kit's music worker thread running once the menu's music is
# due; "silent" as its absence (the game itself runs on the main and the
# audio threads).
#
# Mesa runs softpipe here: llvmpipe compiles its shaders as it draws and
# aborts inside LLVM when that compile cannot allocate, and waits for ever
# for rasterizer threads it could not start; neither is the game's. (The
# sound loaders and the music under tighter limits are the kit's unit tests,
# tests/kit/memory_limit_test.cpp.)
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/lib/xvfb.bash"

fail() { echo "memory_limits: $*" >&2; [ -f "$E2E_TMP/game.log" ] && cat "$E2E_TMP/game.log" >&2; exit 1; }

for tool in Xvfb xdotool od cmp prlimit import convert; do
  command -v "$tool" >/dev/null || fail "needs $tool"
done
[ -x "$build/quilbara" ] || fail "no $build/quilbara"

threads_of() { awk '/^Threads:/ { print $2 }' "/proc/$1/status"; }
mapped_kb() { awk '/^VmSize:/ { print $2 }' "/proc/$1/status"; }

# row NAME: one row of the table in a subshell of its own (its own Xvfb).
row() (
  local name=$1
  e2e_fault_row_start
  local home=$E2E_HOME docs=$E2E_DOCS
  local limit=unlimited
  [ "$name" = plenty ] && limit=$(( 2 * 1024 * 1024 ))
  (cd "$E2E_TMP" && ulimit -s 65536 && ulimit -v "$limit" && HOME="$home" XDG_CONFIG_HOME= SDL_AUDIODRIVER=disk \
     SDL_DISKAUDIOFILE="$E2E_TMP/audio.raw" \
     GALLIUM_DRIVER=softpipe exec "$build/quilbara") >"$E2E_TMP/game.log" 2>&1 &
  e2e_track_game $! || fail "$name: no window"
  local w=$E2E_WINDOW
  # Once the menu has loaded and its title landed, and before the music's
  # worker starts (the title's chime plays first).
  local room_kb=0
  case $name in
    room_96mb) room_kb=$(( 96 * 1024 )) ;;
    room_32mb) room_kb=$(( 32 * 1024 )) ;;
  esac
  if [ "$room_kb" -gt 0 ]; then
    local as=$(( ($(mapped_kb "$GAME_PID") + room_kb) * 1024 ))
    prlimit --pid "$GAME_PID" --as="$as:" || fail "$name: could not limit the game's address space"
    [ "$(threads_of "$GAME_PID")" -lt 3 ] || fail "$name: the music started before the limit was set"
  fi
  e2e_sound_level_3 "$w"
  # The music is due once the title's chime has ended: up to 8 s on a busy
  # machine for its worker to show.
  local threads i
  for i in $(seq 80); do
    kill -0 "$GAME_PID" 2>/dev/null || { wait "$GAME_PID" || echo "status $?"; fail "$name: the game ended in the menu"; }
    threads=$(threads_of "$GAME_PID")
    [ "$threads" -ge 3 ] && break
    sleep 0.1
  done
  if [ "$name" != room_32mb ]; then
    [ "$threads" -ge 3 ] || fail "$name: $threads threads: the music's worker is not running"
  else
    [ "$threads" -le 2 ] || fail "$name: $threads threads: a music worker runs with no room for it"
  fi
  e2e_play_a_lap "$w" || fail "$name: the game did not begin"
  xdotool keyup --window "$w" space
  kill -0 "$GAME_PID" 2>/dev/null || { wait "$GAME_PID" || echo "status $?"; fail "$name: the game ended while playing"; }
  xdotool keydown --window "$w" Escape; sleep 0.3; xdotool keyup --window "$w" Escape
  e2e_shows "$w" menu || fail "$name: the menu did not come back after Escape"
  sleep 1                                  # the menu's title slides in
  kill -0 "$GAME_PID" 2>/dev/null || { wait "$GAME_PID" || echo "status $?"; fail "$name: Escape ended the program"; }
  e2e_key "$w" Up Return                   # Quit, from Play
  e2e_wait_exit 10 || fail "$name: still running 10 s after Quit"
  [ "$E2E_STATUS" = 0 ] || fail "$name: ended with status $E2E_STATUS"
  grep -qiE 'sanitizer|segmentation|abort|terminate called' "$E2E_TMP/game.log" &&
    fail "$name: the log reports a crash"
  local left
  # The game it played leaves its replay beside the profile, where there was
  # room to keep one.
  left=$(cd "$docs" && ls -A | tr '\n' ' ')
  case "$left" in
    "quilbar.prf " | "quilbar.prf replays ") ;;
    *) fail "$name: the documents folder holds: $left" ;;
  esac
  local sound
  sound=$(od -An -t d4 -N 4 "$docs/quilbar.prf" | tr -d ' ')
  [ "$sound" = 3 ] || fail "$name: the sound level is $sound, not 3: the session was lost"
  cmp -s -i 4 "$docs/quilbar.prf" "$E2E_TMP/old.prf" || fail "$name: bytes besides the sound level changed"
  echo "$name: status 0, $threads threads in the menu, sound level $sound"
)

rows=(plenty room_96mb room_32mb)
for name in "${rows[@]}"; do
  row "$name" || exit 1
done
echo "memory limits ok: ${#rows[@]} rows"
