#!/usr/bin/env bash
# The distribution worker beside peer tools, on files made here:
#  - COUNT (default 50) twelve-megapixel JPEGs to PNG: ours one file at a time (each on the
#    engine's two-thread JPEG path) and two files at once as the worker does, beside vips and ImageMagick (mogrify);
#  - a 1 GB file copied: ours beside cp;
#  - the tab's user interface thread while it works (longest gap of its event loop).
# Each conversion timing is the best of BENCH_RUNS runs (default 1), each copy the best of 3.
# PEERS=0 leaves out vips and ImageMagick (ImageMagick alone takes minutes).
#
#   bench/distribute.sh BUILD-DIR
#
# BUILD-DIR holds bench/distribute_run and bench/distribute_ui_latency (ninja distribute_run
# distribute_ui_latency).
set -euo pipefail
if [ $# -lt 1 ] || [ ! -x "$1/bench/distribute_run" ]; then
  echo "usage: $0 BUILD-DIR" >&2
  exit 2
fi
BUILD=$(realpath "$1")
RUNS="${BENCH_RUNS:-1}"
COUNT="${COUNT:-50}"
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=peers.sh
source "$HERE/peers.sh"
install_peers libvips-tools imagemagick

WORK=$(mktemp -d "${TMPDIR:-/tmp}/lumora-distribute-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cc -O2 -o "$WORK/makephoto" "$HERE/makephoto.c" -lm
"$WORK/makephoto" 4000 3000 >"$WORK/photo.ppm"
vips copy "$WORK/photo.ppm" "$WORK/photo.jpg[Q=90]"
mkdir -p "$WORK/in"
for i in $(seq -w 1 "$COUNT"); do cp "$WORK/photo.jpg" "$WORK/in/p$i.jpg"; done
cat "$WORK"/in/*.jpg >/dev/null

now() { date +%s.%N; }
best_of() {
  local best=""
  for _ in $(seq 1 "$RUNS"); do
    rm -rf "$WORK/out" && mkdir -p "$WORK/out"
    local t0 t1
    t0=$(now)
    "$@" >/dev/null 2>"$WORK/err" || { cat "$WORK/err" >&2; return 1; }
    t1=$(now)
    best=$(echo "$t0 $t1 ${best:-1e9}" | awk '{d=$2-$1; print (d<$3)?d:$3}')
  done
  echo "$best"
}
vips_all() { for f in "$WORK"/in/*.jpg; do vips copy "$f" "$WORK/out/$(basename "$f" .jpg).png"; done; }
row() { printf "%-40s %8.2f s  %5.2fx\n" "$1" "$2" "$(echo "$2 $3" | awk '{print $1/$2}')"; }

# Taken in turns, so that neither gains from running second (a warm machine) or loses to load.
ours1=1e9
ours2=1e9
for _ in $(seq 1 "$RUNS"); do
  a=$(RUNS=1 best_of "$BUILD/bench/distribute_run" convert1 "$WORK/out" "$WORK"/in/*.jpg)
  b=$(RUNS=1 best_of "$BUILD/bench/distribute_run" convert2 "$WORK/out" "$WORK"/in/*.jpg)
  ours1=$(echo "$a $ours1" | awk '{print ($1<$2)?$1:$2}')
  ours2=$(echo "$b $ours2" | awk '{print ($1<$2)?$1:$2}')
done
echo "$COUNT x 4000x3000 JPEG -> PNG (ratio to ours, one at a time)"
row "ours, one at a time" "$ours1" "$ours1"
row "ours, two at once (the worker)" "$ours2" "$ours1"
if [ "${PEERS:-1}" != 0 ]; then
  vips_t=$(best_of vips_all)
  magick_t=$(best_of mogrify -path "$WORK/out" -format png "$WORK"/in/*.jpg)
  row "vips copy (one process per file)" "$vips_t" "$ours1"
  row "ImageMagick mogrify" "$magick_t" "$ours1"
fi

rm -rf "$WORK/in2" && mkdir -p "$WORK/in2"
head -c 1G /dev/urandom >"$WORK/in2/big.bin"
cat "$WORK/in2/big.bin" >/dev/null
sync
RUNS=3
ours_copy=$(best_of "$BUILD/bench/distribute_run" copy "$WORK/out" "$WORK/in2/big.bin")
cp_t=$(best_of cp "$WORK/in2/big.bin" "$WORK/out/big.bin")
inproc=9
for _ in 1 2 3; do
  rm -rf "$WORK/out" && mkdir -p "$WORK/out"
  t=$("$BUILD/bench/distribute_run" copy "$WORK/out" "$WORK/in2/big.bin" 2>&1 >/dev/null)
  inproc=$(echo "$t $inproc" | awk '{print ($1<$2)?$1:$2}')
done
echo "1 GiB copy (ratio to cp)"
row "ours (whole process)" "$ours_copy" "$cp_t"
row "ours (the copy, in the process)" "$inproc" "$cp_t"
row "cp" "$cp_t" "$cp_t"

if [ -x "$BUILD/bench/distribute_ui_latency" ]; then
  rm -rf "$WORK/out" && mkdir -p "$WORK/out"
  QT_QPA_PLATFORM=offscreen "$BUILD/bench/distribute_ui_latency" "$WORK/out" "$WORK"/in/*.jpg
fi
