#!/usr/bin/env bash
# The browser build's tests: builds it (scripts/build-web.sh), then checks
# that the replay under Node writes the desktop's traces byte for byte.
#   scripts/web-tests.sh [BUILD_DIR [WEB_DIR]]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
web=${2:-build-web}
scripts/build-web.sh "$build" "$web"
tests/web/replay_same.sh "$build" "$web/cmake"
