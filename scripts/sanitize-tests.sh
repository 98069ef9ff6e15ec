#!/usr/bin/env bash
# Builds the unit and replay tests with AddressSanitizer and UBSan and runs
# them (the end-to-end tests of the real window are left to the plain build).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${SANITIZE_BUILD:-build-sanitize}
jobs=${JOBS:-$(nproc)}
cmake -S . -B "$build" -DQUILBARA_SANITIZE=ON -DQUILBARA_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The leak check stops every thread at exit; with Mesa's software renderer
# holding a dozen workers it was once seen to wait for good. The GL tests'
# pixels do not depend on the renderer's threads, so run it without them,
# and let no test hang the run.
export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
cd "$build" && ctest --output-on-failure -j "$jobs" -E '^e2e_' --timeout 900
