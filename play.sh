#!/usr/bin/env bash
# Sets up what the game is missing (Debian packages, as root or through
# sudo), builds the game alone, and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
exec make run
