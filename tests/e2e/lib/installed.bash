# Shared by the scripts that start an installed copy of the game
# (installed_game.sh, debian_package.sh) under the private Xvfb of
# lib/xvfb.bash: started from another folder with a fresh HOME, its menu must
# show the installed menu.tga, and Quit must end it with 0.

# e2e_start_installed PROGRAM: once the display takes a client, starts it in
# the background with the disk audio driver; sets GAME_PID, its output goes
# to $E2E_TMP/game.log. False when the display never answers.
e2e_start_installed() {
  local home="$E2E_TMP/home"
  mkdir -p "$home"
  e2e_wait_display || return 1
  (cd "$E2E_TMP" && HOME="$home" XDG_CONFIG_HOME= SDL_AUDIODRIVER=disk \
     SDL_DISKAUDIOFILE="$E2E_TMP/audio.raw" exec "$1") >"$E2E_TMP/game.log" 2>&1 &
  GAME_PID=$!
  E2E_PIDS+=("$GAME_PID")
}

# e2e_menu_shows WINDOW MENU_TGA: photographs the menu and sets MENU_RMSE
# to its distance from the picture where nothing covers the background
# (right of the ripple); false, with a message, when the menu does not show
# it (its data was not found).
e2e_menu_shows() {
  local w=$1 picture=$2 shot="$E2E_TMP/menu.png" region='50x310+426+150'
  sleep 2
  import -window "$w" "$shot" || { echo "no screenshot" >&2; return 1; }
  MENU_RMSE=$({ compare -metric RMSE "$shot[$region]" "$picture[$region]" null: 2>&1 || true; } |
              sed -n 's/.*(\([0-9.e+-]*\)).*/\1/p')
  [ -n "$MENU_RMSE" ] || { echo "could not compare the screenshot with $picture" >&2; return 1; }
  awk -v e="$MENU_RMSE" 'BEGIN { exit !(e < 0.03) }' ||
    { echo "the menu does not show $picture (RMSE $MENU_RMSE): data not found?" >&2; return 1; }
}

# e2e_quit_from_menu WINDOW: Quit, from Play; false unless the game then
# ends with status 0 within 10 s.
e2e_quit_from_menu() {
  xdotool windowfocus "$1" 2>/dev/null || true
  e2e_key "$1" Up Return
  e2e_wait_exit 10 || true
  [ "$E2E_STATUS" = 0 ] || { echo "ended with status $E2E_STATUS" >&2; return 1; }
}
