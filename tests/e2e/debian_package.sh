#!/usr/bin/env bash
# The Debian package as make deb builds it (scripts/make-deb.sh, in
# BUILD_DIR/deb): the control fields, Debian's games layout (the program in
# usr/games, its data in usr/share/games/quilbara/data), the desktop entry,
# metainfo, icons, man page and copyright; lintian with no error or warning.
# Unpacked into a folder of its own and started from there under Xvfb, the
# program finds the shared data (the menu shows as menu.tga has it) and
# Quit ends it with 0.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/xvfb.bash"
source "$here/lib/installed.bash"

fail() { echo "debian_package: $*" >&2; [ -f "$E2E_TMP/game.log" ] && cat "$E2E_TMP/game.log" >&2; exit 1; }
for tool in dpkg-deb dpkg-shlibdeps cpack Xvfb xdotool import compare; do
  command -v "$tool" >/dev/null || fail "needs $tool"
done

e2e_setup
JOBS=${JOBS:-4} "$here/../../scripts/make-deb.sh" "$build/deb" >"$E2E_TMP/make-deb.log" 2>&1 ||
  { tail -40 "$E2E_TMP/make-deb.log" >&2; fail "make deb failed"; }
deb=$(tail -1 "$E2E_TMP/make-deb.log")
[ -f "$deb" ] || fail "no package: $deb"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quilbara ] || fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || fail "version $(field Version), the build's is $version"
[ "$(field Section)" = games ] || fail "section $(field Section)"
for lib in libsdl2-2.0-0 libvorbisfile3 libgl1; do
  [[ "$(field Depends)" == *"$lib"* ]] || fail "Depends lacks $lib: $(field Depends)"
done

dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$E2E_TMP/files"
for f in /usr/games/quilbara /usr/share/games/quilbara/data/menu.tga /usr/share/games/quilbara/data/sprites.tga \
         /usr/share/games/quilbara/data/audio/menu.ogg /usr/share/applications/org.quilbara.Quilbara.desktop \
         /usr/share/metainfo/org.quilbara.Quilbara.metainfo.xml /usr/share/man/man6/quilbara.6.gz \
         /usr/share/doc/quilbara/copyright /usr/share/doc/quilbara/changelog.gz; do
  grep -qxF "$f" "$E2E_TMP/files" || fail "no $f in the package"
done
for size in 32 48 64 128 256; do
  grep -qxF "/usr/share/icons/hicolor/${size}x${size}/apps/org.quilbara.Quilbara.png" "$E2E_TMP/files" ||
    fail "no ${size}x${size} icon in the package"
done
if grep -q '^/usr/lib/\|^/usr/bin/' "$E2E_TMP/files"; then
  fail "files outside the games layout: $(grep '^/usr/lib/\|^/usr/bin/' "$E2E_TMP/files" | head -3)"
fi

lint="not run (no lintian)"
if command -v lintian >/dev/null; then
  lintian "$deb" >"$E2E_TMP/lintian.log" 2>&1 || true
  if grep -E '^[EW]: ' "$E2E_TMP/lintian.log" >&2; then fail "lintian has errors or warnings"; fi
  lint="no error or warning"
fi

# Unpacked where no other copy of the data is, started from another folder.
root="$E2E_TMP/root"
dpkg-deb -x "$deb" "$root"
e2e_start_installed "$root/usr/games/quilbara" || fail "the display takes no client"
w=$(e2e_find_window) || fail "no window"
e2e_menu_shows "$w" "$root/usr/share/games/quilbara/data/menu.tga" || fail "menu"
e2e_quit_from_menu "$w" || fail "quit"
echo "debian package ok: $(basename "$deb"), games layout, lintian $lint, started from usr/games with its shared data (menu RMSE $MENU_RMSE)"
