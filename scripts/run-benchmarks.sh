#!/usr/bin/env bash
# Every benchmark and measurement of the game on this machine, one after
# another, with their figures: the frame benchmarks (bench_*: headless kit,
# and the GL ones on SDL's offscreen driver with Mesa llvmpipe), then
# start-up, idle CPU and peak memory of the real game under a private Xvfb.
# Figures only: a step that cannot run is reported and skipped, and the
# script always ends with status 0.
#
#   scripts/run-benchmarks.sh BUILD_DIR
#
# BENCH_ARGS is passed to every benchmark program (for example
# BENCH_ARGS=--benchmark_min_time=0.05 for a quick pass); IDLE_SECONDS and
# STARTUP_RUNS set the length of those measurements (10 s, 9 runs).
set -uo pipefail
build=$(cd "${1:?usage: run-benchmarks.sh BUILD_DIR}" && pwd) || exit 1
scripts=$(cd "$(dirname "$0")" && pwd)
failed=()

section() { printf '\n== %s\n' "$*"; }
step() {  # step NAME COMMAND...: runs it, noting a failure
  local name=$1; shift
  "$@" || { echo "($name did not finish: status $?)"; failed+=("$name"); }
}

section "machine"
echo "cores: $(nproc)"
echo "cpu: $(awk -F': ' '/^model name/ {print $2; exit}' /proc/cpuinfo)"
echo "memory: $(awk '/^MemTotal/ {printf "%.1f GB", $2 / 1048576}' /proc/meminfo)"
echo "kernel: $(uname -sr)"
echo "mesa: $(dpkg-query -W -f '${Version}' libgl1-mesa-dri 2>/dev/null || echo '?')"

shopt -s nullglob
benches=("$build"/bench_*)
[ ${#benches[@]} -gt 0 ] || echo "no bench_* programs in $build (configure with -DQUILBARA_BENCH=ON)"
for bench in "${benches[@]}"; do
  [ -x "$bench" ] || continue
  name=$(basename "$bench")
  section "$name"
  case $name in
    bench_gl*) step "$name" env SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER=dummy \
                 "$bench" ${BENCH_ARGS:-} ;;
    *) step "$name" "$bench" ${BENCH_ARGS:-} ;;
  esac
done

if command -v Xvfb >/dev/null && command -v xdotool >/dev/null && [ -x "$build/quilbara" ]; then
  section "start-up (Xvfb)"
  step measure-startup "$scripts/measure-startup.sh" "$build" "${STARTUP_RUNS:-9}"
  section "idle CPU (Xvfb)"
  step measure-idle "$scripts/measure-idle.sh" "$build" "${IDLE_SECONDS:-10}"
  section "peak memory"
  step measure-memory "$scripts/measure-memory.sh" "$build"
else
  section "start-up, idle CPU, peak memory"
  echo "skipped: needs Xvfb, xdotool and $build/quilbara"
fi

section "worst frame, native and WebAssembly under Node"
web_tree=${WEB_TREE:-$build/web-page-tree}
if [ -x "$build/quilbara-worst-frame-timer" ]; then
  step worst-frame-native "$build/quilbara-worst-frame-timer" 4000
fi
if [ -f "$web_tree/quilbara-worst-frame-timer.js" ] && command -v node >/dev/null; then
  step worst-frame-wasm node --no-experimental-fetch "$web_tree/quilbara-worst-frame-timer.js" 4000
else
  echo "WebAssembly: skipped, needs make web and node"
fi

section "done"
if [ ${#failed[@]} -gt 0 ]; then
  echo "steps that did not finish: ${failed[*]}"
else
  echo "every step finished"
fi
exit 0
