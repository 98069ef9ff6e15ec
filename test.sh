#!/usr/bin/env bash
# Sets up what is missing for the game and every test (Debian packages, as
# root or through sudo), builds, and runs every test: ctest, the sanitizer
# build, a short run of each fuzzer.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh --all
exec make test
