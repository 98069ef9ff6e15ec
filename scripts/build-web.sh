#!/usr/bin/env bash
# Builds the browser build with Debian's Emscripten: the page alone in
# PAGE_DIR (index.html, page.js, page.css, quilbara.js, quilbara.wasm,
# quilbara.data, icon.png) and its build tree, with quilbara-replay.js for
# Node, in TREE_DIR. The
# pictures and sounds come from the desktop build in BUILD_DIR, which it
# makes first.
#   scripts/build-web.sh [BUILD_DIR [PAGE_DIR [TREE_DIR]]]
# TREE_DIR is BUILD_DIR/web-page-tree unless given.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
page=${2:-build-web}
tree=${3:-$build/web-page-tree}
jobs=${JOBS:-$(nproc)}
# Debian's Emscripten runs its JavaScript tools with the system's Node
# modules (acorn and friends).
export NODE_PATH=/usr/share/nodejs

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target assets -j "$jobs"

mkdir -p "$page" "$tree"
page=$(cd "$page" && pwd)
tree=$(cd "$tree" && pwd)
case "$tree/" in "$page"/*) echo "build-web: the build tree must not be inside the page's folder" >&2; exit 2 ;; esac
# Configured once, and again when the page is to go elsewhere.
if ! grep -qxF "QUILBARA_PAGE_DIR:PATH=$page" "$tree/CMakeCache.txt" 2>/dev/null; then
  emcmake cmake -S . -B "$tree" -DCMAKE_BUILD_TYPE=Release \
    -DQUILBARA_DATA_DIR="$(cd "$build" && pwd)/data" -DQUILBARA_PAGE_DIR="$page" >/dev/null
fi
cmake --build "$tree" -j "$jobs"
