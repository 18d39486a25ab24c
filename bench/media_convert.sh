#!/usr/bin/env bash
# Saving a 10-second piece of a 60-second 720p H.264 clip with AAC sound as AVI, ours beside the
# ffmpeg command doing the same: the picture copied (the piece starts on a key frame) and the
# picture re-encoded (the piece starts inside a group of pictures: MPEG-4 "DIVX", the same
# quantiser for both). AAC does not go into an AVI, so the sound becomes MP3 at 192 kbit/s in both
# rows. Each timing is the best of BENCH_RUNS runs (default 3).
#
#   bench/media_convert.sh BUILD-DIR
#
# BUILD-DIR holds bench/media_convert and Lumora4/lumora_media_ffmpeg.so (ninja media_convert).
set -euo pipefail
if [ $# -lt 1 ] || [ ! -x "$1/bench/media_convert" ]; then
  echo "usage: $0 BUILD-DIR" >&2
  exit 2
fi
BUILD=$(realpath "$1")
OURS="$BUILD/bench/media_convert"
RUNS="${BENCH_RUNS:-3}"
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=peers.sh
source "$HERE/peers.sh"
install_peers ffmpeg

WORK=$(mktemp -d "${TMPDIR:-/tmp}/lumora-media-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
SRC="$WORK/clip.mp4"
echo "Making a 60 s 1280 x 720 H.264 clip (key frame every 2 s) ..." >&2
ffmpeg -v error -f lavfi -i "testsrc2=size=1280x720:rate=25:duration=60" \
  -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=60" \
  -c:v libx264 -preset veryfast -g 50 -keyint_min 50 -sc_threshold 0 -pix_fmt yuv420p \
  -c:a aac -b:a 128k -ac 2 "$SRC"
cat "$SRC" >/dev/null

now() { date +%s.%N; }
best_of() {
  local best=""
  for _ in $(seq 1 "$RUNS"); do
    rm -f "$WORK"/out*.avi
    local t0 t1
    t0=$(now)
    "$@" >/dev/null 2>"$WORK/err" || { cat "$WORK/err" >&2; return 1; }
    t1=$(now)
    best=$(echo "$t0 $t1 ${best:-1e9}" | awk '{d=$2-$1; print (d<$3)?d:$3}')
  done
  echo "$best"
}

# Stream copy: 20 s is a key frame.
ours_copy=$(best_of "$OURS" "$SRC" "$WORK/out.avi" 20 30)
peer_copy=$(best_of ffmpeg -v error -y -ss 20 -i "$SRC" -t 10 -c:v copy -c:a libmp3lame -b:a 192k "$WORK/out-peer.avi")
# Re-encode: 20.5 s is inside a group of pictures.
ours_enc=$(best_of "$OURS" "$SRC" "$WORK/out.avi" 20.5 30.5)
peer_enc=$(best_of ffmpeg -v error -y -ss 20.5 -i "$SRC" -t 10 -c:v mpeg4 -vtag DIVX -q:v 3 -g 12 \
  -c:a libmp3lame -b:a 192k "$WORK/out-peer.avi")
"$OURS" "$SRC" "$WORK/out.avi" 20 30 >&2
"$OURS" "$SRC" "$WORK/out.avi" 20.5 30.5 >&2

printf '%-28s %10s %10s %8s\n' "10 s of 60 s 720p H.264" "ours (s)" "ffmpeg (s)" "ratio"
awk -v a="$ours_copy" -v b="$peer_copy" 'BEGIN { printf "%-28s %10.3f %10.3f %8.2f\n", "stream copy to AVI", a, b, a / b }'
awk -v a="$ours_enc" -v b="$peer_enc" 'BEGIN { printf "%-28s %10.3f %10.3f %8.2f\n", "re-encode to MPEG-4 + MP3", a, b, a / b }'
