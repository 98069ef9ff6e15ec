#!/usr/bin/env bash
# The browser build's tests: builds it (scripts/build-web.sh: the page in
# WEB_DIR/page, its build tree in WEB_DIR/tree), checks that the replay under
# Node writes the desktop's traces byte for byte, then plays the page in
# headless chromium against the desktop's own menu.
#   scripts/web-tests.sh [BUILD_DIR [WEB_DIR]]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
web=${2:-$build/web}
scripts/build-web.sh "$build" "$web/page" "$web/tree"
status=0
tests/web/replay_same.sh "$build" "$web/tree" || status=1
tests/web/browser_test.sh "$build" "$web/page" || status=1
exit $status
