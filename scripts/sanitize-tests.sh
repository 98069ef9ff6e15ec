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
cd "$build" && ctest --output-on-failure -j "$jobs" -E '^e2e_'
