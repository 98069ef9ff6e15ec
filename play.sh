#!/usr/bin/env bash
# Sets up what is missing (Debian packages, as root or through sudo), builds,
# and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
exec make run
