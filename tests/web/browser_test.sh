#!/usr/bin/env bash
# The page in Debian's headless chromium: a first visit played through
# (tests/web/browser/page_test.js), against the desktop's own pictures of the
# menu (the real game under a private Xvfb, photographed as its title
# lands), then the page where players and portals put it: two tabs, a
# phone, a portal's frame, and the pages that cannot run
# (tests/web/browser/scenarios_test.js), and its replays
# (tests/web/browser/replays_test.js).
#   tests/web/browser_test.sh DESKTOP_BUILD WEB_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
web=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/lib/xvfb.bash"

fail() { echo "browser test: $*" >&2; exit 1; }
for tool in Xvfb xdotool import chromium node npm; do
  command -v "$tool" >/dev/null || fail "needs $tool"
done

# puppeteer-core as the lock file has it; it downloads no browser.
if [ ! -d "$here/browser/node_modules/puppeteer-core" ] ||
   [ "$here/browser/package-lock.json" -nt "$here/browser/node_modules" ]; then
  (cd "$here/browser" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
fi

e2e_setup
e2e_start_game "$build" "$E2E_TMP/home"
E2E_PIDS+=("$GAME_PID")
w=$(e2e_find_window) || fail "no desktop window"
# The title lands about 1.7 s in at full speed; on a busy machine the
# desktop's frames come slower, so it is photographed a few times and the
# page test takes the nearest of them.
mkdir -p "$E2E_TMP/desktop"
sleep 1.5
for i in 1 2 3 4 5 6 7 8; do
  sleep 0.5
  import -window "$w" PNG24:"$E2E_TMP/desktop/menu-$i.png" || fail "no desktop screenshot"
done
kill "$GAME_PID" 2>/dev/null || true

status=0
node "$here/browser/page_test.js" --page "$web" --desktop-menu "$E2E_TMP/desktop" \
  ${QUILBARA_SAVE_SCREENSHOTS:+--shots "$QUILBARA_SAVE_SCREENSHOTS"} || status=1
node "$here/browser/scenarios_test.js" --page "$web" || status=1
# A replay recorded by the desktop program (a game into wave 6), for the
# page's upload and watch.
"$build/quilbara-replay" --script "$here/../replay/late_waves/wave6_last_life.txt" --trace /dev/null \
  --home "$E2E_TMP/record" --frames 13400 2>/dev/null || fail "the desktop did not record a replay"
node "$here/browser/replays_test.js" --page "$web" --build "$build" \
  --replay "$E2E_TMP/record/Documents/replays/last.qbreplay" \
  ${QUILBARA_SAVE_SCREENSHOTS:+--shots "$QUILBARA_SAVE_SCREENSHOTS"} || status=1
exit $status
