#!/usr/bin/env bash
# CPU of the real game under a private Xvfb, as a share of one core, in
# three states: the title menu (the title landed, the music playing), a
# paused game, and a busy game (the ship moving and firing). Each is the
# process's user + system time over SECONDS of steady state (from
# /proc/PID/stat, all threads: the game's, the audio callback's, the music
# worker's and llvmpipe's), and apart the main thread's alone (the game, the
# kit and the driver's work on the calling thread, from
# /proc/PID/task/PID/stat). Beside them, in the same run and under the same
# Xvfb, the bare program bench/bare/bare_quad.cpp (one opaque textured quad
# over the window a frame at the same 14 ms pace) as the yardstick, and
# optionally the same game built from an earlier revision. Every figure is
# taken ROUNDS times, interleaved, and shown as median (min-max); the ratios
# divide medians. Also the peak resident memory of the menu run against the
# bare program's, and the worst-case frame's wall time through GL
# (bench_gl_frames) against the earlier build's. Audio goes through SDL's
# disk driver into /dev/null, so the mixer runs as with a device.
#
#   scripts/measure-idle.sh BUILD_DIR [SECONDS]        (default 10)
#
# Environment:
#   ROUNDS=3          rounds of every measurement
#   BASELINE=REV|DIR  the earlier game: a build folder, or a git revision
#                     built once into /tmp/quilbara-baseline-REV
#   THREADS="2 4 8"   also each state (and the worst frame) with
#                     LP_NUM_THREADS set to each of these; "default" leaves it
#                     unset
#   SCREEN=WxHxD      Xvfb's screen (1920x1440x24 gives the scale-2 window)
#   STATES="menu pause busy"   also "after": the menu again after a short
#                     game (moving, firing, a pause), with its peak and
#                     resident memory
#   PEER=PROGRAM      also another game's idle menu (its window left as it
#                     starts), e.g. PEER=/usr/games/chromium-bsu
#   BUSY=N            N busy loops of this script's own run through every
#                     measurement: the figures of a loaded machine
set -euo pipefail
build=$(cd "${1:?usage: measure-idle.sh BUILD_DIR [SECONDS]}" && pwd)
seconds=${2:-10}
rounds=${ROUNDS:-3}
states=${STATES:-menu pause busy}
here=$(cd "$(dirname "$0")/.." && pwd)
export E2E_SCREEN=${SCREEN:-1024x768x24}
source "$here/tests/e2e/lib/xvfb.bash"
[ -x "$build/quilbara" ] || { echo "no $build/quilbara" >&2; exit 1; }
# A build folder is brought up to date; a folder of the built programs (and
# their data) is taken as it is.
if [ -f "$build/CMakeCache.txt" ]; then
  cmake --build "$build" --target bare-quad bench_gl_frames >/dev/null
fi
bare=$build/bare-quad

# The earlier game, built once from its revision when it is one.
base=
if [ -n "${BASELINE:-}" ]; then
  if [ -d "$BASELINE" ]; then
    base=$(cd "$BASELINE" && pwd)
  else
    rev=$(git -C "$here" rev-parse --short "$BASELINE")
    base=/tmp/quilbara-baseline-$rev/build
    if [ ! -x "$base/quilbara" ] || [ ! -x "$base/bench_gl_frames" ]; then
      echo "building $BASELINE ($rev) into ${base%/build} ..." >&2
      rm -rf "${base%/build}/src" && mkdir -p "${base%/build}/src"
      git -C "$here" archive "$rev" | tar -x -C "${base%/build}/src"
      cmake -S "${base%/build}/src" -B "$base" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
      cmake --build "$base" -j 6 --target quilbara bench_gl_frames >/dev/null
    fi
  fi
  [ -x "$base/quilbara" ] || { echo "no $base/quilbara" >&2; exit 1; }
fi

e2e_setup
ticks=$(getconf CLK_TCK)

for _ in $(seq "${BUSY:-0}"); do
  (while :; do :; done) &
  E2E_PIDS+=($!)
done
peer=${PEER:-}
if [ -n "$peer" ]; then
  peer=$(command -v "$peer") || { echo "no $PEER" >&2; exit 1; }
fi

# start PROGRAM HOME [VAR=VALUE...]: the program in the background from the
# temporary folder; sets pid.
start() {
  local program=$1 home=$2; shift 2
  mkdir -p "$home"
  (cd "$E2E_TMP" && exec env HOME="$home" XDG_CONFIG_HOME= SDL_AUDIODRIVER=disk \
     SDL_DISKAUDIOFILE=/dev/null QUILBARA_TIMING=1 "$@" "$program") >"$E2E_TMP/run.log" 2>&1 &
  pid=$!
  E2E_PIDS+=("$pid")
}

# The process's CPU ticks and its main thread's: "all main".
cpu_ticks() {
  echo "$(awk '{print $14 + $15}' "/proc/$1/stat") $(awk '{print $14 + $15}' "/proc/$1/task/$1/stat")"
}

# share PID: CPU of PID over the next $seconds, in percent of one core,
# then its main thread's.
share() {
  local before after t0 t1
  before=$(cpu_ticks "$1"); t0=$EPOCHREALTIME
  sleep "$seconds"
  after=$(cpu_ticks "$1"); t1=$EPOCHREALTIME
  awk -v a="$before" -v b="$after" -v t0="$t0" -v t1="$t1" -v hz="$ticks" \
    'BEGIN {split(a, x, " "); split(b, y, " "); d = hz * (t1 - t0)
            printf "%.1f %.1f", (y[1] - x[1]) / d * 100, (y[2] - x[2]) / d * 100}'
}

# Ends the program as the close box does (SDL turns SIGTERM into a quit
# message) and waits for it.
quit() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# measure WHAT PROGRAM STATE [VAR=VALUE...]: one figure, appended to the
# file $E2E_TMP/WHAT; for the menu also the peak memory, to WHAT.mem.
measure() {
  local what=$1 program=$2 state=$3 w; shift 3
  start "$program" "$E2E_TMP/home-$what" "$@"
  if [ "$program" = "$bare" ]; then
    w=$(e2e_find_window bare-quad "$E2E_TMP/run.log")
    sleep 2
  elif [ "$program" = "$peer" ]; then
    sleep 5
  else
    w=$(e2e_find_window Quilbara "$E2E_TMP/run.log")
    xdotool windowfocus "$w" 2>/dev/null || true
    sleep 2
    case $state in
      pause | busy | after)
        e2e_key "$w" Return
        sleep 2
        ;;
    esac
    case $state in
      menu) sleep 1 ;;
      after)
        # A game played a while, then back in the menu.
        xdotool keydown --window "$w" space 2>/dev/null || true
        xdotool keydown --window "$w" Left 2>/dev/null || true
        sleep 3
        xdotool keyup --window "$w" space Left 2>/dev/null || true
        e2e_key "$w" p
        sleep 1
        e2e_key "$w" p
        e2e_key "$w" Escape
        sleep 3
        ;;
      pause) e2e_key "$w" p; sleep 1 ;;
      busy)
        xdotool keydown --window "$w" space 2>/dev/null || true
        xdotool keydown --window "$w" Left 2>/dev/null || true
        sleep 1
        ;;
    esac
  fi
  local both
  both=$(share "$pid")
  echo "${both% *}" >>"$E2E_TMP/$what"
  echo "${both#* }" >>"$E2E_TMP/$what.main"
  awk '/VmHWM/ {print $2}' "/proc/$pid/status" >>"$E2E_TMP/$what.mem"
  awk '/VmRSS/ {print $2}' "/proc/$pid/status" >>"$E2E_TMP/$what.rss"
  local rate
  rate=$(grep -o '[0-9.]* frames/s' "$E2E_TMP/run.log" | tail -1 || true)
  [ -n "$rate" ] && echo "${rate%% *}" >>"$E2E_TMP/$what.fps"
  [ "$state" = busy ] && xdotool keyup --window "$w" space Left 2>/dev/null || true
  quit
}

# summary FILE: "median (min-max)" of the numbers in FILE, one a line.
summary() {
  sort -g "$1" | awk 'NF {v[n++] = $1} END {
    if (n == 0) { printf "?"; exit }
    m = n % 2 ? v[int(n / 2)] : (v[n / 2 - 1] + v[n / 2]) / 2
    printf "%.1f (%.1f-%.1f)", m, v[0], v[n - 1]}'
}
median() {
  sort -g "$1" | awk 'NF {v[n++] = $1} END {
    if (n == 0) { print 0; exit }
    print (n % 2 ? v[int(n / 2)] : (v[n / 2 - 1] + v[n / 2]) / 2)}'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.3fx", a / b; else printf "?"}'; }
# mb KB: the size in MB, to a tenth.
mb() { awk -v k="$1" 'BEGIN {printf "%.1f", k / 1024}'; }

# The worst-case frame's wall time in ms through GL, one line per round.
worst() {  # worst BUILD OUT [VAR=VALUE...]
  local b=$1 out=$2; shift 2
  env "$@" "$b/bench_gl_frames" --benchmark_filter=BM_GlWorstFrame/ --benchmark_min_time=1 \
    --benchmark_format=csv 2>/dev/null |
    awk -F, '/BM_GlWorstFrame\// {printf "%.2f\n", $3}' >>"$out"
}

threads=${THREADS:-}
for round in $(seq "$rounds"); do
  measure bare "$bare" bare
  [ -n "$peer" ] && measure peer "$peer" menu
  for state in $states; do
    measure "new-$state" "$build/quilbara" "$state"
    [ -n "$base" ] && measure "old-$state" "$base/quilbara" "$state"
    for t in $threads; do
      if [ "$t" = default ]; then
        measure "t$t-$state" "$build/quilbara" "$state"
      else
        measure "t$t-$state" "$build/quilbara" "$state" LP_NUM_THREADS="$t"
      fi
    done
  done
  worst "$build" "$E2E_TMP/new-worst"
  [ -n "$base" ] && worst "$base" "$E2E_TMP/old-worst"
  for t in $threads; do
    if [ "$t" = default ]; then
      worst "$build" "$E2E_TMP/t$t-worst"
    else
      worst "$build" "$E2E_TMP/t$t-worst" LP_NUM_THREADS="$t"
    fi
  done
  echo "round $round of $rounds done" >&2
done

echo "idle figures: $rounds rounds of $seconds s, Xvfb $E2E_SCREEN, $(nproc) cores${BUSY:+, $BUSY busy loops}; median (min-max)"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
bare_cpu=$(median "$E2E_TMP/bare")
bare_mem=$(median "$E2E_TMP/bare.mem")
echo "bare quad: $(summary "$E2E_TMP/bare")% of one core, peak memory $(mb "$bare_mem") MB"
if [ -n "$peer" ]; then
  echo "$(basename "$peer") menu: $(summary "$E2E_TMP/peer")% of one core (main thread $(summary "$E2E_TMP/peer.main")%), peak memory $(mb "$(median "$E2E_TMP/peer.mem")") MB"
fi
for state in $states; do
  new=$(median "$E2E_TMP/new-$state")
  line="$state: $(summary "$E2E_TMP/new-$state")% of one core (main thread $(summary "$E2E_TMP/new-$state.main")%)"
  [ -s "$E2E_TMP/new-$state.fps" ] && line+=", $(median "$E2E_TMP/new-$state.fps") frames/s"
  line+=", $(ratio "$new" "$bare_cpu") the bare quad"
  [ -n "$peer" ] && [ "$state" = menu ] && line+=", $(ratio "$new" "$(median "$E2E_TMP/peer")") $(basename "$peer")'s menu"
  if [ -n "$base" ]; then
    old=$(median "$E2E_TMP/old-$state")
    line+="; before: $(summary "$E2E_TMP/old-$state")% (main thread $(summary "$E2E_TMP/old-$state.main")%)"
    [ -s "$E2E_TMP/old-$state.fps" ] && line+=", $(median "$E2E_TMP/old-$state.fps") frames/s"
    line+=", now $(ratio "$new" "$old") of it"
  fi
  echo "$line"
done
if [[ " $states " == *" menu "* ]]; then
  mem=$(median "$E2E_TMP/new-menu.mem")
  line="peak memory, menu: $(mb "$mem") MB, $(ratio "$mem" "$bare_mem") the bare quad"
  if [ -n "$base" ]; then
    old=$(median "$E2E_TMP/old-menu.mem")
    line+="; before: $(mb "$old") MB"
  fi
  echo "$line"
fi
if [[ " $states " == *" after "* ]]; then
  mem=$(median "$E2E_TMP/new-after.mem")
  line="memory, menu after a game: peak $(mb "$mem") MB, $(ratio "$mem" "$bare_mem") the bare quad, resident $(mb "$(median "$E2E_TMP/new-after.rss")") MB"
  if [ -n "$base" ]; then
    line+="; before: peak $(mb "$(median "$E2E_TMP/old-after.mem")") MB, resident $(mb "$(median "$E2E_TMP/old-after.rss")") MB"
  fi
  echo "$line"
fi
line="worst-case frame through GL (wall): $(summary "$E2E_TMP/new-worst") ms"
if [ -n "$base" ]; then
  line+="; before: $(summary "$E2E_TMP/old-worst") ms, now $(ratio "$(median "$E2E_TMP/new-worst")" "$(median "$E2E_TMP/old-worst")") of it"
fi
echo "$line"
for t in $threads; do
  line="LP_NUM_THREADS=$t:"
  for state in $states; do
    line+=" $state $(summary "$E2E_TMP/t$t-$state")% ($(ratio "$(median "$E2E_TMP/t$t-$state")" "$(median "$E2E_TMP/new-$state")"), main thread $(summary "$E2E_TMP/t$t-$state.main")%);"
  done
  line+=" worst frame $(summary "$E2E_TMP/t$t-worst") ms ($(ratio "$(median "$E2E_TMP/t$t-worst")" "$(median "$E2E_TMP/new-worst")"))"
  echo "$line"
done
