#!/usr/bin/env bash
# The game as `cmake --install` lays it out under a fresh prefix: bin/quilbara
# a link to lib/quilbara/quilbara beside its data, the desktop entry and the
# metainfo in share/, the icon at 32, 64, 128 and 256 pixels under the name
# the desktop entry gives. Started through the link under Xvfb, it finds its
# data (the menu shows as menu.tga has it), its window has the class the
# desktop entry expects and its own icon, and Quit ends it with 0.
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/lib/xvfb.bash"

fail() { echo "installed_game: $*" >&2; [ -f "$E2E_TMP/game.log" ] && cat "$E2E_TMP/game.log" >&2; exit 1; }

for tool in cmake Xvfb xdotool xprop import identify compare; do
  command -v "$tool" >/dev/null || fail "needs $tool"
done

e2e_setup
prefix="$E2E_TMP/prefix"
cmake --install "$build" --prefix "$prefix" >"$E2E_TMP/install.log" 2>&1 ||
  { cat "$E2E_TMP/install.log" >&2; fail "cmake --install failed"; }

[ -L "$prefix/bin/quilbara" ] || fail "no link bin/quilbara"
[ "$(readlink "$prefix/bin/quilbara")" = "../lib/quilbara/quilbara" ] ||
  fail "bin/quilbara points to $(readlink "$prefix/bin/quilbara")"
[ -x "$prefix/lib/quilbara/quilbara" ] || fail "no lib/quilbara/quilbara"
for f in menu.tga sprites.tga background1.tga background2.tga audio/menu.ogg audio/ingame.ogg; do
  [ -s "$prefix/lib/quilbara/data/$f" ] || fail "no lib/quilbara/data/$f"
done
desktop="$prefix/share/applications/org.quilbara.Quilbara.desktop"
[ -f "$desktop" ] || fail "no desktop entry"
[ -f "$prefix/share/metainfo/org.quilbara.Quilbara.metainfo.xml" ] || fail "no metainfo"
icon=$(sed -n 's/^Icon=//p' "$desktop")
wmclass=$(sed -n 's/^StartupWMClass=//p' "$desktop")
for size in 32 64 128 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png"
  [ -f "$png" ] || fail "no ${size}x${size} icon named $icon"
  got=$(identify -format '%wx%h' "$png")
  [ "$got" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $got"
  # Transparent past the rounded corner, the ship lit in the middle.
  read -r corner middle < <(convert "$png" -format "%[fx:p{0,0}.a] %[fx:p{w/2,h*0.4}.a]\n" info:)
  awk -v c="$corner" -v m="$middle" 'BEGIN { exit !(c == 0 && m > 0.9) }' ||
    fail "the ${size}x${size} icon has corner alpha $corner and middle alpha $middle"
done

# Started through the link, from another folder.
home="$E2E_TMP/home"
mkdir -p "$home"
e2e_wait_display || fail "the display takes no client"
(cd "$E2E_TMP" && HOME="$home" XDG_CONFIG_HOME= SDL_AUDIODRIVER=disk \
   SDL_DISKAUDIOFILE="$E2E_TMP/audio.raw" exec "$prefix/bin/quilbara") >"$E2E_TMP/game.log" 2>&1 &
GAME_PID=$!
E2E_PIDS+=("$GAME_PID")
w=$(e2e_find_window) || fail "no window"
class=$(xprop -id "$w" WM_CLASS)
[[ "$class" == *"\"$wmclass\""* ]] || fail "window class is '$class', the desktop entry expects $wmclass"
# The window carries its own icon (for window managers that do not look it
# up through the desktop entry), read from the installed data.
xprop -id "$w" _NET_WM_ICON | grep -q 'Icon (64 x 64)' || fail "the window has no 64x64 icon of its own"
sleep 2
shot="$E2E_TMP/menu.png"
import -window "$w" "$shot" || fail "no screenshot"
region='50x310+426+150'   # right of the ripple, nothing covers the background
rmse=$({ compare -metric RMSE "$shot[$region]" "$prefix/lib/quilbara/data/menu.tga[$region]" null: 2>&1 || true; } |
       sed -n 's/.*(\([0-9.e+-]*\)).*/\1/p')
[ -n "$rmse" ] || fail "could not compare the screenshot with menu.tga"
awk -v e="$rmse" 'BEGIN { exit !(e < 0.03) }' || fail "the menu does not show menu.tga (RMSE $rmse): data not found?"

xdotool windowfocus "$w" 2>/dev/null || true
e2e_key "$w" Up Return   # Quit, from Play
e2e_wait_exit 10 || true
[ "$E2E_STATUS" = 0 ] || fail "ended with status $E2E_STATUS"
echo "installed game ok: link, data, desktop entry, metainfo, icons $icon at 4 sizes, class $wmclass, menu RMSE $rmse"
