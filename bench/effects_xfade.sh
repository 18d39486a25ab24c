#!/usr/bin/env bash
# Render-only milliseconds per frame of the slide show effects at full HD, beside ffmpeg's xfade
# filter doing the nearest transition between two full-HD stills (planar RGB, both cores). xfade's
# share is the time of a run with it less the same run without it (decoding, conversion and
# output cost the same in both), over its frames; each timing is the best of BENCH_RUNS runs
# (default 3). Ours is the mean and the median of every frame at 60 Hz from effects_frames.
#
#   bench/effects_xfade.sh BUILD-DIR
#
# BUILD-DIR holds bench/effects_frames (ninja effects_frames).
set -euo pipefail
if [ $# -lt 1 ] || [ ! -x "$1/bench/effects_frames" ]; then
  echo "usage: $0 BUILD-DIR" >&2
  exit 2
fi
BUILD=$(realpath "$1")
RUNS="${BENCH_RUNS:-3}"
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=peers.sh
source "$HERE/peers.sh"
install_peers ffmpeg

WORK=$(mktemp -d "${TMPDIR:-/tmp}/lumora-xfade-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cc -O2 -o "$WORK/makephoto" "$HERE/makephoto.c" -lm
"$WORK/makephoto" 1920 1080 >"$WORK/a.ppm"
ffmpeg -v error -y -i "$WORK/a.ppm" -vf "hflip,hue=h=120" "$WORK/b.ppm"

SECONDS_=4
FRAMES=$((SECONDS_ * 60))
inputs=(-loop 1 -framerate 60 -t "$SECONDS_" -i "$WORK/a.ppm" -loop 1 -framerate 60 -t "$SECONDS_" -i "$WORK/b.ppm")
now() { date +%s.%N; }
best_of() {
  local best="" t0 t1
  for _ in $(seq 1 "$RUNS"); do
    t0=$(now)
    ffmpeg -v error -nostdin -filter_complex_threads 2 "${inputs[@]}" -filter_complex "$1" -frames:v "$FRAMES" \
      -f null - || return 1
    t1=$(now)
    best=$(echo "$t0 $t1 ${best:-1e9}" | awk '{d=$2-$1; print (d<$3)?d:$3}')
  done
  echo "$best"
}
base=$(best_of "[0]format=gbrp[a];[1]format=gbrp,nullsink;[a]null")

"$BUILD/bench/effects_frames" >"$WORK/ours.txt"
printf '%-7s %-30s %9s %9s  %-12s %9s %7s\n' "code" "effect" "mean ms" "median" "xfade" "xfade ms" "ratio"
# Our code, then the xfade transition that moves most like it.
while read -r code name; do
  peer=$(best_of "[0]format=gbrp[a];[1]format=gbrp[b];[a][b]xfade=transition=$name:duration=$SECONDS_:offset=0")
  awk -v code="$code" -v name="$name" -v t="$peer" -v b="$base" -v n="$FRAMES" '
    $1 == code {
      mean = $(NF - 4); median = $(NF - 3); label = $2
      for (i = 3; i <= NF - 6; ++i) label = label " " $i
      x = (t - b) * 1000 / n; if (x < 0.01) x = 0.01
      printf "%-7s %-30s %9.2f %9.2f  %-12s %9.2f %7.2f\n", code, label, mean, median, name, x, mean / x
    }' "$WORK/ours.txt"
done <<'PAIRS'
2000 wiperight
2002 wipedown
2004 wipebr
3000 slideright
4000 horzopen
5002 circleopen
6000 hrslice
8000 dissolve
9000 fade
10000 radial
11000 zoomin
PAIRS
echo "ratio: our mean time per frame over xfade's (below 1: ours is faster)"
