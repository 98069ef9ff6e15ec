#!/usr/bin/env bash
# The game ended from outside keeps what the player did. Each row starts the
# real game on its own Xvfb over a profile of known bytes, sets the sound
# level to 3 in the options panel, starts a game, and is then ended its way:
#
#   row           how                                   ends with  profile
#   hangup        SIGHUP (the terminal closed)          0          the level saved
#   quit_signal   SIGQUIT                               0          the level saved
#   term          SIGTERM                               0          the level saved
#   interrupt     SIGINT (Ctrl+C)                       0          the level saved
#   hangup_menu   SIGHUP in the menu, no game started   0          the level saved
#   hangup_piped  SIGHUP with the reader of the game's  0          the level saved
#                 output gone first (quilbara | less)
#   server_gone   the display server killed             0          the level saved
#   client_killed the game's X connection killed        0          the level saved
#                 (xdotool windowkill, as xkill does)
#   window_gone   the window destroyed by another       0          the level saved
#                 program (xdotool windowclose)
#   size_limit    Quit under ulimit -f 0                0          the old bytes
#
# In every row the game ends within 5 s, nothing but the profile is left in
# the documents folder, and every byte of the profile besides the sound
# level is the old one.
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/lib/xvfb.bash"

fail() { echo "outside_endings: $*" >&2; [ -f "$E2E_TMP/game.log" ] && cat "$E2E_TMP/game.log" >&2; exit 1; }

for tool in Xvfb xdotool od cmp import convert; do
  command -v "$tool" >/dev/null || fail "needs $tool"
done
[ -x "$build/quilbara" ] || fail "no $build/quilbara"

# row NAME: one row of the table in a subshell of its own (its own Xvfb).
row() (
  local name=$1
  e2e_fault_row_start
  local home=$E2E_HOME docs=$E2E_DOCS
  local limit=unlimited
  [ "$name" = size_limit ] && limit=0
  # The game's output goes to the log, or for hangup_piped through a pipe
  # whose reader is ended before the hangup.
  local out="$E2E_TMP/game.log" reader=
  if [ "$name" = hangup_piped ]; then
    out="$E2E_TMP/pipe"
    mkfifo "$out"
    cat "$out" >"$E2E_TMP/game.log" &
    reader=$!
    E2E_PIDS+=("$reader")
  fi
  # The game's shell is its own: the signals go to the game alone.
  e2e_wait_display || fail "the display takes no client"
  (cd "$E2E_TMP" && ulimit -f "$limit" && HOME="$home" XDG_CONFIG_HOME= SDL_AUDIODRIVER=dummy \
     exec "$build/quilbara") >"$out" 2>&1 &
  e2e_track_game $! || fail "$name: no window"
  local w=$E2E_WINDOW
  e2e_sound_level_3 "$w"
  if [ "$name" = size_limit ]; then
    e2e_key "$w" Down Down Return          # High scores, Quit, confirm
  else
    if [ "$name" != hangup_menu ]; then
      e2e_play_a_lap "$w" || fail "$name: the game did not begin"
      kill -0 "$GAME_PID" 2>/dev/null || { wait "$GAME_PID" || echo "status $?"; fail "$name: the game ended before it was ended"; }
    fi
    case $name in
      hangup|hangup_menu) kill -HUP "$GAME_PID" ;;
      hangup_piped) kill "$reader"; wait "$reader" 2>/dev/null || true; kill -HUP "$GAME_PID" ;;
      quit_signal) kill -QUIT "$GAME_PID" ;;
      term) kill -TERM "$GAME_PID" ;;
      interrupt) kill -INT "$GAME_PID" ;;
      server_gone) kill "${E2E_PIDS[0]}" ;;
      client_killed) xdotool windowkill "$w" ;;
      window_gone) xdotool windowclose "$w" ;;
    esac
  fi
  e2e_wait_exit 5 || fail "$name: still running 5 s after it was ended"
  [ "$E2E_STATUS" = 0 ] || fail "$name: ended with status $E2E_STATUS"
  grep -qiE 'sanitizer|segmentation|abort' "$E2E_TMP/game.log" && fail "$name: the log reports a crash"
  local left
  left=$(cd "$docs" && ls -A | tr '\n' ' ')
  # A game that was played leaves its replay beside the profile.
  case $name in
    size_limit|hangup_menu) want="quilbar.prf " ;;
    *) want="quilbar.prf replays "
       [ -f "$docs/replays/last.qbreplay" ] || fail "$name: the game's replay was not kept" ;;
  esac
  [ "$left" = "$want" ] || fail "$name: the documents folder holds: $left"
  local sound
  sound=$(od -An -t d4 -N 4 "$docs/quilbar.prf" | tr -d ' ')
  if [ "$name" = size_limit ]; then
    cmp -s "$docs/quilbar.prf" "$E2E_TMP/old.prf" || fail "$name: the profile changed"
  else
    [ "$sound" = 3 ] || fail "$name: the sound level is $sound, not 3: the session was lost"
    cmp -s -i 4 "$docs/quilbar.prf" "$E2E_TMP/old.prf" ||
      fail "$name: bytes besides the sound level changed"
  fi
  echo "$name: status 0, sound level $sound"
)

rows=(hangup quit_signal term interrupt hangup_menu hangup_piped server_gone client_killed window_gone
      size_limit)
for name in "${rows[@]}"; do
  row "$name" || exit 1
done
echo "outside endings ok: ${#rows[@]} rows"
