#!/usr/bin/env bash
# Today's formats side by side, whole processes on the same files:
#  1. decoding a 12-megapixel HEIC and AVIF: ours (to BMP) beside heif-convert (to Y4M, its
#     cheapest output) and vips (to its own .v format);
#  2. thumbnails of a folder of 40 DNG files with embedded previews and of 40 HEIC files: ours
#     (`lumora-img thumbs`, cold cache) beside vipsthumbnail.
#
#   bench/modern.sh BUILD-DIR
#
# BUILD-DIR holds Lumora4/lumora-img and bench/makedng (ninja lumora-img makedng). Each timing is
# the best of BENCH_RUNS runs (default 3). heif-enc, avifenc, heif-convert and vips come from
# Debian (libheif-examples, libavif-bin, libvips-tools), installed as benchmark peers only.
set -euo pipefail

if [ $# -lt 1 ] || [ ! -x "$1/Lumora4/lumora-img" ] || [ ! -x "$1/bench/makedng" ]; then
  echo "usage: $0 BUILD-DIR   (build lumora-img and makedng first)" >&2
  exit 2
fi
BUILD=$(realpath "$1")
LUMORA_IMG="$BUILD/Lumora4/lumora-img"
MAKEDNG="$BUILD/bench/makedng"
RUNS="${BENCH_RUNS:-3}"
HERE=$(cd "$(dirname "$0")" && pwd)
export QT_QPA_PLATFORM=offscreen

# shellcheck source=peers.sh
source "$HERE/peers.sh"
install_peers libvips-tools libheif-examples libavif-bin

WORK=$(mktemp -d "${TMPDIR:-/tmp}/lumora-modern-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
OUT="$WORK/out"
mkdir -p "$OUT" "$WORK/heic" "$WORK/dng"

now() { date +%s.%N; }
SETUP=":"
best_of() {
  local best=""
  for _ in $(seq 1 "$RUNS"); do
    eval "$SETUP"
    local t0 t1
    t0=$(now)
    "$@" >/dev/null 2>"$WORK/err" || { echo "-"; return 0; }
    t1=$(now)
    best=$(echo "$t0 $t1 ${best:-1e9}" | awk '{d=$2-$1; print (d<$3)?d:$3}')
  done
  echo "$best"
}
ratio() { echo "$1 $2 $3" | awk '{f=($2=="-")?$3:(($3=="-")?$2:(($2<$3)?$2:$3)); if (f=="-"||$1=="-") print "-"; else printf "%.2f", $1/f}'; }
fmt() { [ "$1" = "-" ] && echo "-" || printf "%.3f" "$1"; }

echo "Making the pictures ..." >&2
cc -O2 -o "$WORK/makephoto" "$HERE/makephoto.c" -lm
"$WORK/makephoto" 4000 3000 >"$WORK/photo.ppm"
"$LUMORA_IMG" convert "$WORK/photo.ppm" "$WORK/photo.png" >/dev/null
heif-enc -q 85 "$WORK/photo.png" -o "$WORK/photo.heic" >/dev/null
avifenc -s 8 "$WORK/photo.png" "$WORK/photo.avif" >/dev/null

echo
echo "Decoding a 12-megapixel picture (4000 x 3000), whole process, best of $RUNS, seconds"
printf "%-6s %10s %14s %10s %8s\n" "file" "ours" "heif-convert" "vips" "ratio"
for f in heic avif; do
  ours=$(best_of "$LUMORA_IMG" convert "$WORK/photo.$f" "$OUT/o.bmp")
  hc=$(best_of heif-convert "$WORK/photo.$f" "$OUT/h.y4m")
  vp=$(best_of vips copy "$WORK/photo.$f" "$OUT/v.v")
  printf "%-6s %10s %14s %10s %8s\n" "$f" "$(fmt "$ours")" "$(fmt "$hc")" "$(fmt "$vp")" "$(ratio "$ours" "$hc" "$vp")"
done

# Folders of 40 camera-sized files: 20 pictures of 4000 x 3000 at different qualities, twice.
"$WORK/makephoto" 4000 3000 >"$WORK/photo.ppm"
for i in $(seq 0 19); do
  heif-enc -q $((60 + i)) "$WORK/photo.png" -o "$WORK/q$i.heic" >/dev/null
done
"$MAKEDNG" "$WORK/photo.png" "$WORK/one.dng"
for i in $(seq 1 40); do
  cp "$WORK/q$((i % 20)).heic" "$(printf '%s/heic/IMG_%04d.HEIC' "$WORK" "$i")"
  cp "$WORK/one.dng" "$(printf '%s/dng/IMG_%04d.DNG' "$WORK" "$i")"
done
cat "$WORK"/heic/* "$WORK"/dng/* >/dev/null

export XDG_CACHE_HOME="$WORK/cache"
NPROC=$(nproc)
echo
echo "Thumbnails of 40 files, longest side 128, cold cache, $NPROC cores, best of $RUNS, seconds"
printf "%-6s %10s %14s %14s %8s\n" "folder" "ours" "vipsthumbnail" "vips x$NPROC" "ratio"
for kind in dng heic; do
  EXT=$(echo "$kind" | tr a-z A-Z)
  SETUP='rm -rf "$XDG_CACHE_HOME" "$OUT"; mkdir -p "$OUT"'
  ours=$(best_of "$LUMORA_IMG" thumbs "$WORK/$kind" "$OUT" --size 128)
  SETUP='rm -rf "$OUT"; mkdir -p "$OUT"'
  one=$(best_of sh -c "vipsthumbnail '$WORK/$kind'/*.$EXT -s 128 -o '$OUT/%s.png'")
  par=$(best_of sh -c "ls '$WORK/$kind'/*.$EXT | xargs -P $NPROC -n 5 vipsthumbnail -s 128 -o '$OUT/%s.png'")
  printf "%-6s %10s %14s %14s %8s\n" "$kind" "$(fmt "$ours")" "$(fmt "$one")" "$(fmt "$par")" "$(ratio "$ours" "$one" "$par")"
done
echo
echo "ratio: ours / the faster peer (below 1.00 means ours is faster); '-' a peer that failed."
