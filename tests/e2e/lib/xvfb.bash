# Shared by the end-to-end scripts: a private Xvfb, a temporary HOME, and the
# real game started from another working directory.

e2e_setup() {
  E2E_TMP=$(mktemp -d /tmp/quilbara-e2e-XXXXXX)
  E2E_PIDS=()
  trap e2e_cleanup EXIT
  # Xvfb picks a free display itself and tells its number through a pipe,
  # so scripts running side by side never race for one.
  local fifo="$E2E_TMP/displayfd" n
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN:-1024x768x24}" -nolisten tcp \
    3>"$fifo" >"$E2E_TMP/xvfb.log" 2>&1 &
  E2E_PIDS+=($!)
  if ! read -r -t 10 n <"$fifo" || [ -z "$n" ]; then
    echo "could not start Xvfb" >&2
    cat "$E2E_TMP/xvfb.log" >&2
    return 1
  fi
  export DISPLAY=:$n
  e2e_wait_display
}

# e2e_wait_display: waits (up to 5 s) until the display takes a client. Xvfb
# under load drops some connections while it sets them up, so this is asked
# again right before the game starts, not only once after Xvfb did.
e2e_wait_display() {
  local i
  for i in $(seq 50); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "Xvfb on $DISPLAY takes no client" >&2
  return 1
}

e2e_cleanup() {
  local p
  for p in "${E2E_PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$E2E_TMP"
}

# e2e_start_game BUILD_DIR HOME_DIR: starts the game in the background from
# the temporary folder, with the disk audio driver; sets GAME_PID.
e2e_start_game() {
  local build=$1 home=$2
  mkdir -p "$home"
  e2e_wait_display || return 1
  (cd "$E2E_TMP" && HOME="$home" XDG_CONFIG_HOME= SDL_AUDIODRIVER=disk \
     SDL_DISKAUDIOFILE="$E2E_TMP/audio.raw" exec "$build/quilbara") >"$E2E_TMP/game.log" 2>&1 &
  GAME_PID=$!
}

# e2e_find_window [TITLE [LOG]]: waits for the window titled TITLE (the
# game's, Quilbara, by default) and prints its id; on failure shows LOG (the
# game's log by default).
e2e_find_window() {
  local title=${1:-Quilbara} log=${2:-$E2E_TMP/game.log} i id
  # Up to 30 s: a loaded machine (tests running side by side) starts slowly.
  for i in $(seq 300); do
    id=$(xdotool search --name "^$title\$" 2>/dev/null | head -1)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  echo "no window titled $title appeared" >&2
  cat "$log" >&2
  return 1
}

# e2e_wait_exit SECONDS: waits for the game to end and sets E2E_STATUS to its
# exit status ("timeout" if it had to be killed). Call it directly, not in
# $(...): only this shell can wait for its own child.
e2e_wait_exit() {
  local i
  E2E_STATUS=timeout
  for i in $(seq $(( $1 * 10 ))); do
    if ! kill -0 "$GAME_PID" 2>/dev/null; then
      wait "$GAME_PID" && E2E_STATUS=0 || E2E_STATUS=$?
      return 0
    fi
    sleep 0.1
  done
  kill "$GAME_PID" 2>/dev/null
  echo "the game did not end in $1 s" >&2
  return 1
}

# e2e_weave_lap WINDOW: the ship flies one square lap, 0.6 s a side (keys
# held meanwhile, fire say, stay held): how the scripts play a game.
e2e_weave_lap() {
  local w=$1 key
  for key in Right Up Left Down; do
    xdotool keydown --window "$w" "$key"
    sleep 0.6
    xdotool keyup --window "$w" "$key"
  done
}

e2e_key() {  # e2e_key WINDOW KEY...: one key at a time, with a pause between
  local w=$1; shift
  local k
  for k in "$@"; do
    xdotool key --window "$w" "$k"
    sleep 0.25
  done
}

# e2e_old_profile: prints the 56 bytes of a known profile, as the fault
# tables plant it before a row: levels 10 and 10, a table of its own (scores
# 9000 to 5000 and the overflow 10, waves 9 to 5 and 1).
e2e_old_profile() {
  local value
  for value in 10 10 9000 8000 7000 6000 5000 10 9 8 7 6 5 1; do
    printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $(( value & 255 )) $(( value >> 8 & 255 )) 0 0)"
  done
}

# e2e_fault_row_start: a fault table's row on a display of its own, with a
# home whose documents folder holds the known old profile (a copy kept as
# $E2E_TMP/old.prf to compare with). Sets E2E_HOME and E2E_DOCS.
e2e_fault_row_start() {
  e2e_setup
  E2E_HOME="$E2E_TMP/home"
  E2E_DOCS="$E2E_HOME/Documents"
  mkdir -p "$E2E_DOCS"
  e2e_old_profile >"$E2E_DOCS/quilbar.prf"
  cp "$E2E_DOCS/quilbar.prf" "$E2E_TMP/old.prf"
}

# e2e_track_game PID: the game just started in the background becomes
# GAME_PID (ended with the display); once its window shows, it is given the
# focus and set in E2E_WINDOW, and the title is left to land. False when no
# window appeared.
e2e_track_game() {
  GAME_PID=$1
  E2E_PIDS+=("$GAME_PID")
  E2E_WINDOW=$(e2e_find_window) || return 1
  xdotool windowfocus "$E2E_WINDOW" 2>/dev/null || true
  sleep 1.5                                # the title lands
}

# e2e_shows WINDOW WHAT [SECONDS]: waits (up to SECONDS, 30 by default)
# until the window shows WHAT: "game" (a dark frame with the energy bar's
# pink at the bottom left) or "menu" (the menu's brighter picture, no bar,
# no fade's veil). Keys sent before then go where the player could not see
# them go: a slow renderer on a busy machine takes seconds over the fade
# into a game, and keys sent during it are ignored.
e2e_shows() {
  local w=$1 what=$2 seconds=${3:-30} i mean red
  for i in $(seq $(( seconds * 4 ))); do
    if read -r mean red < <(import -window "$w" png:- 2>/dev/null |
        convert png:- -format '%[fx:mean] %[fx:int(255*p{w*20/480,h*473/480}.r)]\n' info: 2>/dev/null); then
      case $what in
        game) awk -v m="$mean" -v r="$red" 'BEGIN {exit !(m < 0.1 && r > 80)}' && return 0 ;;
        menu) awk -v m="$mean" -v r="$red" 'BEGIN {exit !(m >= 0.1 && m < 0.35 && r < 40)}' && return 0 ;;
      esac
    fi
    sleep 0.25
  done
  echo "the window did not show the $what in $seconds s" >&2
  return 1
}

# e2e_play_a_lap WINDOW: from the options panel, back to the menu's Play
# and into a game, then one weaving lap with fire held down (still held
# after it). False when the game did not show.
e2e_play_a_lap() {
  local w=$1
  xdotool keydown --window "$w" Escape; sleep 0.3; xdotool keyup --window "$w" Escape
  e2e_key "$w" Return                      # Play (Escape went back to it)
  e2e_shows "$w" game || return 1          # the fade, and the game begins
  xdotool keydown --window "$w" space
  e2e_weave_lap "$w"
}

# e2e_sound_level_3 WINDOW: from the menu with its title landed, opens the
# options panel and clicks the sound level's third square: the session's
# change that the fault tables look for in the saved profile.
e2e_sound_level_3() {
  local w=$1
  e2e_key "$w" Down       # Options
  e2e_click "$w" 164 179  # sound square 3
}

# e2e_click WINDOW X Y: the left button pressed and released at the window's
# pixel X, Y, held long enough for the game to see it (it polls the button
# once a frame).
e2e_click() {
  xdotool mousemove --window "$1" "$2" "$3"
  sleep 0.3
  xdotool mousedown 1; sleep 0.3; xdotool mouseup 1
  sleep 0.3
}
