#!/usr/bin/env bash
# Thumbnails of a folder of camera-sized JPEGs: ours beside vipsthumbnail, the cache cold and
# warm, and how long the user-interface thread is held up while the thumbnails tab fills.
#
#   bench/thumbs.sh BUILD-DIR [COUNT]
#
# BUILD-DIR holds Lumora4/lumora-img and bench/thumbs_ui_latency (ninja lumora-img
# thumbs_ui_latency). COUNT pictures of 4000 x 3000 (default 200) are made from bench/makephoto.c
# at twenty JPEG qualities, so the files differ but the run is the same every time. Each timing is
# the best of BENCH_RUNS runs (default 3). vipsthumbnail comes from Debian's libvips-tools,
# installed here as a benchmark peer only.
set -euo pipefail

if [ $# -lt 1 ] || [ ! -x "$1/Lumora4/lumora-img" ]; then
  echo "usage: $0 BUILD-DIR [COUNT]" >&2
  exit 2
fi
BUILD=$(realpath "$1")
LUMORA_IMG="$BUILD/Lumora4/lumora-img"
LATENCY="$BUILD/bench/thumbs_ui_latency"
COUNT="${2:-200}"
RUNS="${BENCH_RUNS:-3}"
SIZE=128
HERE=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=peers.sh
source "$HERE/peers.sh"
install_peers libvips-tools

WORK=$(mktemp -d "${TMPDIR:-/tmp}/lumora-thumbs-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
PICS="$WORK/pictures"
mkdir -p "$PICS"

echo "Making $COUNT pictures of 4000 x 3000 ..." >&2
make_photo_set "$WORK" "$PICS" "$COUNT" "$LUMORA_IMG"
# Both tools read the files from memory, never from the disk.
cat "$PICS"/*.JPG >/dev/null

now() { date +%s.%N; }
# best_of CMD...: the shortest wall time of RUNS runs, after SETUP (a shell string) before each.
SETUP=":"
best_of() {
  local best=""
  for _ in $(seq 1 "$RUNS"); do
    eval "$SETUP"
    local t0 t1
    t0=$(now)
    "$@" >/dev/null 2>"$WORK/err" || { cat "$WORK/err" >&2; return 1; }
    t1=$(now)
    best=$(echo "$t0 $t1 ${best:-1e9}" | awk '{d=$2-$1; print (d<$3)?d:$3}')
  done
  echo "$best"
}

export XDG_CACHE_HOME="$WORK/cache"
OUT="$WORK/out"

SETUP='rm -rf "$XDG_CACHE_HOME" "$OUT"; mkdir -p "$OUT"'
ours_cold=$(best_of "$LUMORA_IMG" thumbs "$PICS" "$OUT" --size $SIZE)
SETUP='rm -rf "$OUT"; mkdir -p "$OUT"'
"$LUMORA_IMG" thumbs "$PICS" "$OUT" --size $SIZE >/dev/null # fills the cache
ours_warm=$(best_of "$LUMORA_IMG" thumbs "$PICS" "$OUT" --size $SIZE)
SETUP='rm -rf "$OUT"; mkdir -p "$OUT"'
vips_one=$(best_of vipsthumbnail "$PICS"/*.JPG -s $SIZE -o "$OUT/%s.png")
NPROC=$(nproc)
vips_par=$(best_of sh -c "ls '$PICS'/*.JPG | xargs -P $NPROC -n 8 vipsthumbnail -s $SIZE -o '$OUT/%s.png'")

rate() { echo "$COUNT $1" | awk '{printf "%.1f", $1/$2}'; }
echo
echo "Thumbnails of $COUNT JPEGs of 4000 x 3000, longest side $SIZE, $(nproc) cores, best of $RUNS"
printf '%-44s %9s %12s\n' "tool" "seconds" "per second"
printf '%-44s %9.2f %12s\n' "lumora-img thumbs, cache cold" "$ours_cold" "$(rate "$ours_cold")"
printf '%-44s %9.2f %12s\n' "lumora-img thumbs, cache warm" "$ours_warm" "$(rate "$ours_warm")"
printf '%-44s %9.2f %12s\n' "vipsthumbnail, one process" "$vips_one" "$(rate "$vips_one")"
printf '%-44s %9.2f %12s\n' "vipsthumbnail, $NPROC processes (xargs -P)" "$vips_par" "$(rate "$vips_par")"
echo "warm / cold: $(echo "$ours_cold $ours_warm" | awk '{printf "%.1fx", $1/$2}')"

if [ -x "$LATENCY" ]; then
  echo
  echo "User-interface thread while the thumbnails tab fills (cache cold, then warm):"
  rm -rf "$XDG_CACHE_HOME"
  QT_QPA_PLATFORM=offscreen "$LATENCY" "$PICS"
  QT_QPA_PLATFORM=offscreen "$LATENCY" "$PICS"
fi
