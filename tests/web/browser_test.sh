#!/usr/bin/env bash
# The page in Debian's headless chromium (tests/web/browser/page_test.js),
# against the desktop's own picture of the menu: the real game under a
# private Xvfb, photographed once its title has landed.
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
sleep 2.5  # the title has slid in and landed
import -window "$w" PNG24:"$E2E_TMP/desktop-menu.png" || fail "no desktop screenshot"
kill "$GAME_PID" 2>/dev/null || true

node "$here/browser/page_test.js" --page "$web" --desktop-menu "$E2E_TMP/desktop-menu.png" \
  ${QUILBARA_SAVE_SCREENSHOTS:+--shots "$QUILBARA_SAVE_SCREENSHOTS"}
