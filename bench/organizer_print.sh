#!/usr/bin/env bash
# A photo album of COUNT camera-sized JPEGs (4000 x 3000, default 200) printed into a PDF file
# through the organizer print window: the time, the PDF's size and pages, and how long the
# user-interface thread was held up meanwhile. Beside it, GraphicsMagick puts the same pictures
# into PDF pages at the same 300 pixels per inch (one picture a page, no text; a page a process,
# joined by pdfunite, as one process would hold every picture in memory at once), as a
# yardstick. (Debian's ImageMagick policy refuses to write PDF.)
#
#   bench/organizer_print.sh BUILD-DIR [COUNT]
#
# BUILD-DIR holds Lumora4/lumora-img and bench/organizer_print_latency
# (ninja lumora-img organizer_print_latency).
set -euo pipefail

if [ $# -lt 1 ] || [ ! -x "$1/bench/organizer_print_latency" ]; then
  echo "usage: $0 BUILD-DIR [COUNT]" >&2
  exit 2
fi
BUILD=$(realpath "$1")
LUMORA_IMG="$BUILD/Lumora4/lumora-img"
COUNT="${2:-200}"
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=peers.sh
source "$HERE/peers.sh"

WORK=$(mktemp -d "${TMPDIR:-/tmp}/lumora-orprint-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
PICS="$WORK/pictures"
mkdir -p "$PICS"
echo "Making $COUNT pictures of 4000 x 3000 ..." >&2
make_photo_set "$WORK" "$PICS" "$COUNT" "$LUMORA_IMG"
cat "$PICS"/*.JPG >/dev/null

QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$BUILD/bench/organizer_print_latency" "$PICS" "$WORK/album.pdf"
echo "pages $(pdfinfo "$WORK/album.pdf" | awk '/^Pages:/ {print $2}')"

install_peers graphicsmagick
if command -v gm >/dev/null; then
  t0=$(date +%s.%N)
  # 4 x 3 inches at 300 ppi: the size our album embeds each picture at.
  mkdir -p "$WORK/peer"
  for f in "$PICS"/*.JPG; do
    gm convert -size 2400x1800 "$f" -resize 1200x900 -density 300 -units PixelsPerInch \
      "$WORK/peer/$(basename "$f" .JPG).pdf" 2>/dev/null
  done
  pdfunite "$WORK"/peer/*.pdf "$WORK/peer.pdf"
  t1=$(date +%s.%N)
  echo "graphicsmagick seconds $(echo "$t0 $t1" | awk '{printf "%.2f", $2-$1}') pdf_bytes $(stat -c %s "$WORK/peer.pdf")"
fi
