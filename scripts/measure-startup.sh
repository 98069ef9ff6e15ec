#!/usr/bin/env bash
# Start-up time of the real game under a private Xvfb: from exec to the first
# presented frame, over several runs (median, min and max). The game's
# QUILBARA_TIMING=1 hook prints, at its first flip, the time since the program
# was loaded and the wall clock; the wall clock just before exec gives the
# whole span, dynamic linking included.
#
#   scripts/measure-startup.sh BUILD_DIR [RUNS]     (default 9 runs)
set -euo pipefail
build=$(cd "${1:?usage: measure-startup.sh BUILD_DIR [RUNS]}" && pwd)
runs=${2:-9}
source "$(dirname "$0")/../tests/e2e/lib/xvfb.bash"
[ -x "$build/quilbara" ] || { echo "no $build/quilbara" >&2; exit 1; }
e2e_setup

median() { sort -g | awk '{v[NR]=$1} END {if (NR%2) m=v[(NR+1)/2]; else m=(v[NR/2]+v[NR/2+1])/2;
  printf "median %.1f ms (min %.1f, max %.1f, %d runs)", m, v[1], v[NR], NR}'; }

: >"$E2E_TMP/exec_ms"
: >"$E2E_TMP/load_ms"
for run in $(seq "$runs"); do
  home="$E2E_TMP/home$run"
  mkdir -p "$home"
  log="$E2E_TMP/start$run.log"
  # $EPOCHREALTIME is read by the shell that then becomes the game: no fork
  # lies between the stamp and the exec.
  (cd "$E2E_TMP" && HOME="$home" XDG_CONFIG_HOME= QUILBARA_TIMING=1 SDL_AUDIODRIVER=disk \
     SDL_DISKAUDIOFILE=/dev/null exec bash -c 'echo "exec at $EPOCHREALTIME" >&2; exec "$0"' \
     "$build/quilbara") 2>"$log" &
  pid=$!
  for _ in $(seq 100); do
    grep -q 'first frame presented' "$log" && break
    sleep 0.05
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  line=$(grep 'first frame presented' "$log") || { echo "run $run: no first frame" >&2; cat "$log" >&2; exit 1; }
  exec_at=$(sed -n 's/^exec at //p' "$log")
  # "... presented 123.4 ms after load (at 1766259600.123456)"
  load_ms=$(sed -n 's/.*presented \([0-9.]*\) ms after load.*/\1/p' <<<"$line")
  shown_at=$(sed -n 's/.*(at \([0-9.]*\)).*/\1/p' <<<"$line")
  awk -v a="$exec_at" -v b="$shown_at" 'BEGIN {printf "%.1f\n", (b - a) * 1000}' >>"$E2E_TMP/exec_ms"
  echo "$load_ms" >>"$E2E_TMP/load_ms"
done
echo "startup: exec to first presented frame: $(median <"$E2E_TMP/exec_ms")"
echo "startup: program loaded to first presented frame: $(median <"$E2E_TMP/load_ms")"
