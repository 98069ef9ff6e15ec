#!/usr/bin/env bash
# Levels of the game's sounds, measured with sox, as docs/sound.md reports
# them.
#
#   scripts/sound-levels.sh AUDIO_DIR      one row per file of data/audio
#   scripts/sound-levels.sh --raw FILE     a recording of SDL's disk audio
#                                          driver (44100 Hz, stereo, s16)
#   scripts/sound-levels.sh --burst DIR    the busiest half second of play,
#                                          mixed from the files of DIR
#   scripts/sound-levels.sh --band FILE GAIN LO HI
#                                          the loudest and the median 50 ms RMS
#                                          (hop 10 ms) of FILE's LO..HI Hz at
#                                          the clip volume GAIN (0.3 for 30)
#   scripts/sound-levels.sh --tail FILE    the RMS of each 5 ms of the last 40
#
# Columns of a file: length in seconds; DC offset over the whole file and the
# worst mean of any 1 s stretch (full scale 1); the peak in dBFS; the loudest
# 50 ms RMS in dBFS as the game plays it, with its clip volume applied
# (shothero 30, changebg 40, ching 50, menu music 80, the rest 100); the share of the
# energy below 250 Hz and above 10 kHz in dB.
# A recording gets its DC offset, its peak, its loudest 50 ms RMS and the share of samples
# past the mixer's soft knee (0.75 of full scale) and at full scale.
set -euo pipefail

# Per-channel text samples on stdin; prints "dc worstdc loud50".
# gain is the clip volume as a factor.
window_stats() {
  # (sox ends each line of text samples with a carriage return)
  awk -v gain="$1" '
    /^;/ { next }
    { sub(/\r$/, "") }
    {
      n++; m = 0; s = 0
      for (c = 2; c <= NF; c++) { m += $c; s += $c * $c }
      ch = NF - 1; m /= ch; s /= ch
      total += m
      # 50 ms energy, hop 10 ms
      acc += s - old[n % 2205]; old[n % 2205] = s
      if (n >= 2205 && n % 441 == 0 && acc / 2205 > loud) loud = acc / 2205
      # 1 s mean
      dacc += m - dold[n % 44100]; dold[n % 44100] = m
      if (n >= 44100 && n % 441 == 0) { v = dacc / 44100; if (v < 0) v = -v; if (v > worst) worst = v }
    }
    END {
      if (n < 2205) loud = acc / n
      if (n < 44100) { worst = total / n; if (worst < 0) worst = -worst }
      db = loud > 0 ? 10 * log(loud * gain * gain) / log(10) : -200
      printf "%.4f %.4f %.1f\n", total / n, worst, db
    }'
}

rms_db() {  # rms_db FILE [EFFECT...]: RMS level in dB after the sox effects
  local f=$1; shift
  sox "$f" -n "$@" stats 2>&1 | awk '/^RMS lev dB/ {print $4}'
}

if [ "${1:-}" = "--raw" ]; then
  raw=(-t raw -r 44100 -e signed -b 16 -c 2)
  f=$2
  peak=$(sox "${raw[@]}" "$f" -n stats 2>&1 | awk '/^Pk lev dB/ {print $4}')
  len=$(sox "${raw[@]}" "$f" -n stats 2>&1 | awk '/^Length s/ {print $3}')
  read -r dc worst loud < <(sox "${raw[@]}" "$f" -t dat - | window_stats 1)
  # Samples past the knee and at the rail, over all channels.
  read -r knee rail total < <(sox "${raw[@]}" "$f" -t dat - | awk '
    /^;/ { next }
    { sub(/\r$/, "") }
    { for (c = 2; c <= NF; c++) { n++; v = $c < 0 ? -$c : $c; if (v > 0.75) k++; if (v >= 0.9999) r++ } }
    END { printf "%d %d %d\n", k, r, n }')
  awk -v l="$len" -v p="$peak" -v d="$loud" -v k="$knee" -v r="$rail" -v n="$total" \
      -v dc="$dc" -v w="$worst" 'BEGIN {
    printf "length %s s, DC %s (worst 1 s %s), peak %s dBFS, loudest 50 ms RMS %s dBFS,", l, dc, w, p, d
    printf " past the knee %.4f%% (%d samples), at full scale %d\n", 100 * k / n, k, r }'
  exit 0
fi

# Text samples of one channel on stdin; prints the RMS in dB of each window
# of $1 samples, one a line, hop $2.
window_levels() {
  awk -v w="$1" -v hop="$2" '
    /^;/ { next }
    { sub(/\r$/, ""); n++; e[n] = $2 * $2; acc += e[n]; if (n > w) acc -= e[n - w]
      if (n >= w && (n - w) % hop == 0) printf "%.2f\n", (acc > 0 ? 10 * log(acc / w) / log(10) : -200) }'
}

if [ "${1:-}" = "--band" ]; then
  sox "$2" -t dat - remix - sinc "$4-$5" | window_levels 2205 441 | sort -g | awk -v g="$3" '
    { v[NR] = $1 } END { k = 20 * log(g) / log(10)
      printf "loudest %.1f dB, median %.1f dB\n", v[NR] + k, v[int((NR + 1) / 2)] + k }'
  exit 0
fi

if [ "${1:-}" = "--tail" ]; then
  sox "$2" -t dat - remix - | window_levels 220 220 | tail -8 |
    awk '{ printf "%s%.0f", (NR > 1 ? " " : ""), $1 } END { print "" }'
  exit 0
fi

if [ "${1:-}" = "--burst" ]; then
  # The hero rams an alien in a crowd: three explosions 60 ms apart (the
  # explosion's three voices), the hero's hit, an alien's shot and another's
  # arrival, a hero shot, all over the loudest second of the music, at their
  # clip volumes. Mixed at a quarter of the level, so that sox's own full
  # scale cannot cut the sum off, and measured back 12 dB up: the peak is the
  # mix as the mixer sums it before its soft knee (-2.5 dBFS).
  d=$2
  clip() { echo "|sox $d/$1 -p channels 2 rate 44100 pad $2 vol $3"; }
  read -r start < <(sox "$d/menu.ogg" -t dat - | tr -d '\r' | awk '
    /^;/ { next } { n++; s = $2 * $2 + $3 * $3; acc += s - old[n % 44100]; old[n % 44100] = s
      if (n >= 44100 && n % 4410 == 0 && acc > best) { best = acc; at = (n - 44100) / 44100 } }
    END { print at }')
  tmp=$(mktemp --suffix .wav)
  trap 'rm -f "$tmp"' EXIT
  sox -m -v 0.25 "|sox $d/menu.ogg -p trim $start 1 vol 0.8" \
    -v 0.25 "$(clip alienexplo.ogg 0 1)" -v 0.25 "$(clip alienexplo.ogg 0.06 1)" \
    -v 0.25 "$(clip alienexplo.ogg 0.12 1)" -v 0.25 "$(clip herohit.ogg 0 1)" \
    -v 0.25 "$(clip shotennemy1.ogg 0.03 1)" -v 0.25 "$(clip alienarrival.ogg 0 1)" \
    -v 0.25 "$(clip shothero.ogg 0.01 0.3)" "$tmp"
  sox "$tmp" -n stats 2>&1 | awk '/^Pk lev dB/ { printf "burst peak %.1f dBFS\n", $4 + 12.04 }'
  exit 0
fi

dir=${1:?usage: sound-levels.sh AUDIO_DIR | --raw FILE}
printf '%-17s %6s %8s %8s %7s %8s %7s %7s\n' file len dc worstdc peak loud50 low250 hi10k
for f in "$dir"/*.ogg "$dir"/*.wav; do
  name=$(basename "$f")
  case $name in
    shothero.ogg) gain=0.3 ;;
    changebg.ogg) gain=0.4 ;;
    ching.ogg) gain=0.5 ;;
    menu.ogg) gain=0.8 ;;
    *) gain=1 ;;
  esac
  len=$(sox "$f" -n stats 2>&1 | awk '/^Length s/ {print $3}')
  peak=$(sox "$f" -n stats 2>&1 | awk '/^Pk lev dB/ {print $4}')
  read -r dc worst loud < <(sox "$f" -t dat - | window_stats "$gain")
  all=$(rms_db "$f")
  low=$(rms_db "$f" sinc -250)
  high=$(rms_db "$f" sinc 10000)
  awk -v n="$name" -v len="$len" -v dc="$dc" -v w="$worst" -v p="$peak" -v l="$loud" \
      -v a="$all" -v lo="$low" -v hi="$high" 'BEGIN {
    printf "%-17s %6.2f %8.4f %8.4f %7.1f %8.1f %7.1f %7.1f\n", n, len, dc, w, p, l, lo - a, hi - a }'
done
