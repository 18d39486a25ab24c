#!/usr/bin/env bash
# The runner window's frames per second at full HD while the next photo decodes: Xvfb at
# 1920 x 1080, shows of five 12-megapixel JPEG photos (one portrait) at 2 s each, one show per
# effect code; frames later than 25 ms after the one before are counted.
#
#   bench/slideshow_runner.sh BUILD-DIR [CODE...]
#
# BUILD-DIR holds bench/slideshow_runner_fps (ninja slideshow_runner_fps).
set -euo pipefail
if [ $# -lt 1 ] || [ ! -x "$1/bench/slideshow_runner_fps" ]; then
  echo "usage: $0 BUILD-DIR [CODE...]" >&2
  exit 2
fi
BUILD=$(realpath "$1")
shift
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=peers.sh
source "$HERE/peers.sh"
install_peers ffmpeg xvfb xauth

WORK=$(mktemp -d "${TMPDIR:-/tmp}/lumora-runner-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cc -O2 -o "$WORK/makephoto" "$HERE/makephoto.c" -lm
"$WORK/makephoto" 4000 3000 >"$WORK/photo.ppm"
photos=()
i=0
for vf in "null" "hue=h=90" "hflip,hue=h=200" "transpose=1" "vflip,hue=s=0.3"; do
  i=$((i + 1))
  ffmpeg -v error -y -i "$WORK/photo.ppm" -vf "$vf" -q:v 3 "$WORK/photo$i.jpg"
  photos+=("$WORK/photo$i.jpg")
done
codes=()
[ $# -gt 0 ] && codes=(-- "$@")
xvfb-run -a -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb \
  "$BUILD/bench/slideshow_runner_fps" "$WORK/program" "${photos[@]}" "${codes[@]}"
