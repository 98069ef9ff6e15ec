#!/usr/bin/env bash
# The game as `cmake --install` lays it out under a fresh prefix: bin/quilbara
# a link to lib/quilbara/quilbara beside its data, the desktop entry, the
# metainfo and the man page in share/, the icon at 32, 48, 64, 128 and 256
# pixels under the name the desktop entry gives. Started through the link
# under Xvfb, it finds its data (the menu shows as menu.tga has it), its
# window has the class the desktop entry expects and its own icon, and Quit
# ends it with 0. make uninstall (scripts/uninstall.sh) then leaves no file
# of it behind.
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/lib/xvfb.bash"
source "$(dirname "$0")/lib/installed.bash"

fail() { echo "installed_game: $*" >&2; [ -f "$E2E_TMP/game.log" ] && cat "$E2E_TMP/game.log" >&2; exit 1; }

for tool in cmake Xvfb xdotool xprop import identify compare; do
  command -v "$tool" >/dev/null || fail "needs $tool"
done

e2e_setup
prefix="$E2E_TMP/prefix"
# The install writes its list of files into the build folder: the list of a
# real install made from it is put back afterwards.
manifest="$build/install_manifest.txt"
if [ -f "$manifest" ]; then cp -p "$manifest" "$E2E_TMP/manifest.kept"; fi
restore_manifest() {
  if [ -f "$E2E_TMP/manifest.kept" ]; then cp -p "$E2E_TMP/manifest.kept" "$manifest"; else rm -f "$manifest"; fi
}
trap 'restore_manifest; e2e_cleanup' EXIT
cmake --install "$build" --prefix "$prefix" >"$E2E_TMP/install.log" 2>&1 ||
  { cat "$E2E_TMP/install.log" >&2; fail "cmake --install failed"; }
cp "$manifest" "$E2E_TMP/manifest.test"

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
[ -s "$prefix/share/man/man6/quilbara.6.gz" ] || fail "no man page"
icon=$(sed -n 's/^Icon=//p' "$desktop")
wmclass=$(sed -n 's/^StartupWMClass=//p' "$desktop")
for size in 32 48 64 128 256; do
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
e2e_start_installed "$prefix/bin/quilbara" || fail "the display takes no client"
w=$(e2e_find_window) || fail "no window"
class=$(xprop -id "$w" WM_CLASS)
[[ "$class" == *"\"$wmclass\""* ]] || fail "window class is '$class', the desktop entry expects $wmclass"
# The window carries its own icon (for window managers that do not look it
# up through the desktop entry), read from the installed data. The game
# sets it just after the window appears: a loaded machine shows the window
# a moment before its icon.
has_icon() { xprop -id "$w" _NET_WM_ICON 2>/dev/null | grep -q 'Icon (64 x 64)'; }
for i in $(seq 50); do has_icon && break; sleep 0.1; done
has_icon || fail "the window has no 64x64 icon of its own"
e2e_menu_shows "$w" "$prefix/lib/quilbara/data/menu.tga" || fail "menu"
e2e_quit_from_menu "$w" || fail "quit"

# Uninstalled by the list the install wrote: nothing of the game is left.
cp "$E2E_TMP/manifest.test" "$manifest"
"$(dirname "$0")/../../scripts/uninstall.sh" "$build" >"$E2E_TMP/uninstall.log" 2>&1 ||
  { cat "$E2E_TMP/uninstall.log" >&2; fail "uninstall failed"; }
left=$(find "$prefix" ! -type d)
[ -z "$left" ] || fail "uninstall left: $left"
[ ! -e "$prefix/lib/quilbara" ] || fail "uninstall left the folder lib/quilbara"
echo "installed game ok: link, data, desktop entry, metainfo, man page, icons $icon at 5 sizes, class $wmclass, menu RMSE $MENU_RMSE; uninstalled"
