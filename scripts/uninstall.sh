#!/usr/bin/env bash
# Removes what `cmake --install BUILD_DIR` put in place (make uninstall),
# by the list it left in BUILD_DIR/install_manifest.txt, and the game's own
# folders it made once they are empty. Run it as the user who installed
# (sudo for a system install).
#   scripts/uninstall.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
manifest=$build/install_manifest.txt
if [ ! -f "$manifest" ]; then
  echo "no $manifest: nothing was installed from $build (cmake --install $build writes it)" >&2
  exit 1
fi
folders=()
while IFS= read -r file || [ -n "$file" ]; do
  [ -n "$file" ] || continue
  if [ -e "$file" ] || [ -L "$file" ]; then
    echo "Removing: $file"
    rm -f -- "$file"
  fi
  # The game's own folders (lib/quilbara, share/games/quilbara and those
  # under them), never a shared one such as share/icons.
  dir=$(dirname -- "$file")
  while [[ "$dir" == */quilbara || "$dir" == */quilbara/* ]]; do
    folders+=("$dir")
    dir=$(dirname -- "$dir")
  done
done <"$manifest"
# Deepest first; a folder that still holds something is kept.
if [ ${#folders[@]} -gt 0 ]; then
  printf '%s\n' "${folders[@]}" | sort -ru | while IFS= read -r dir; do
    rmdir -- "$dir" 2>/dev/null || true
  done
fi
