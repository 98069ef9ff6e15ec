#!/usr/bin/env bash
# Builds the unit and replay tests with AddressSanitizer and UBSan and runs
# them (the end-to-end tests of the real window are left to the plain build).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${SANITIZE_BUILD:-build-sanitize}
jobs=${JOBS:-$(nproc)}
cmake -S . -B "$build" -DQUILBARA_SANITIZE=ON -DQUILBARA_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs"
# With a display, SDL opens Mesa's driver through GLX, and the driver
# (swrast_dri.so) reaches its thread-local storage through TLS descriptors;
# the sanitizer's tracking of __tls_get_addr then records a range that is not
# there and its leak scan crashes on it ("Tracer caught signal 11"). Without
# that tracking the leak check still scans every thread's stack and static TLS.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The leak check stops every thread at exit; with Mesa's software renderer
# holding a dozen workers it was once seen to wait for good. The GL tests'
# pixels do not depend on the renderer's threads, so run it without them,
# and let no test hang the run.
export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
cd "$build" && ctest --output-on-failure -j "$jobs" -E '^e2e_' --timeout 900
