#!/usr/bin/env bash
# Builds the browser build with Debian's Emscripten: the page in WEB_DIR
# (index.html, quilbara.js, quilbara.wasm, quilbara.data) and, in
# WEB_DIR/cmake, quilbara-replay.js for Node. The pictures and sounds come
# from the desktop build in BUILD_DIR, which it makes first.
#   scripts/build-web.sh [BUILD_DIR [WEB_DIR]]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
web=${2:-build-web}
jobs=${JOBS:-$(nproc)}
# Debian's Emscripten runs its JavaScript tools with the system's Node
# modules (acorn and friends).
export NODE_PATH=/usr/share/nodejs

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target assets -j "$jobs"

mkdir -p "$web"
web=$(cd "$web" && pwd)
if [ ! -f "$web/cmake/CMakeCache.txt" ]; then
  emcmake cmake -S . -B "$web/cmake" -DCMAKE_BUILD_TYPE=Release \
    -DQUILBARA_DATA_DIR="$(cd "$build" && pwd)/data" -DQUILBARA_PAGE_DIR="$web" >/dev/null
fi
cmake --build "$web/cmake" -j "$jobs"
