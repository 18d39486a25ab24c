#!/usr/bin/env bash
# The thumbnails tab beside `lumora-img thumbs` on the same folder of wallpaper-sized pictures,
# the cache cold for every run: how much the window adds to the engine's own time, and how long
# the window's thread is held up meanwhile.
#
#   bench/thumbs_tab.sh BUILD-DIR [COUNT]
#
# BUILD-DIR holds Lumora4/lumora-img and bench/thumbs_ui_latency (ninja lumora-img
# thumbs_ui_latency). COUNT pictures (default 520) are drawn by bench/makephoto.c at four
# wallpaper sizes (1920 x 1080 to 5120 x 2880), seven in eight as JPEG and one as PNG. The tab
# runs in a real window under xvfb-run when it is installed (offscreen otherwise), at 2.2 cm
# items like the program's defaults, once at the default 8 bits per pixel and once at 24.
# Each figure is the median of BENCH_RUNS runs (default 5). BENCH_LOAD=N adds N busy loops of
# another program (nice 0) for the whole run, to see that the browse is not starved under load.
set -euo pipefail

if [ $# -lt 1 ] || [ ! -x "$1/Lumora4/lumora-img" ] || [ ! -x "$1/bench/thumbs_ui_latency" ]; then
  echo "usage: $0 BUILD-DIR [COUNT]" >&2
  exit 2
fi
BUILD=$(realpath "$1")
LUMORA_IMG="$BUILD/Lumora4/lumora-img"
LATENCY="$BUILD/bench/thumbs_ui_latency"
COUNT="${2:-520}"
RUNS="${BENCH_RUNS:-5}"
LOAD="${BENCH_LOAD:-0}"
HERE=$(cd "$(dirname "$0")" && pwd)

WORK=$(mktemp -d "${TMPDIR:-/tmp}/lumora-thumbtab-XXXXXX")
LOAD_PIDS=()
cleanup() {
  for pid in "${LOAD_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT
PICS="$WORK/pictures"
mkdir -p "$PICS"

echo "Drawing $COUNT wallpaper-sized pictures ..." >&2
cc -O2 -o "$WORK/makephoto" "$HERE/makephoto.c" -lm
SIZES=("1920 1080" "2560 1440" "3840 2160" "5120 2880")
for s in 0 1 2 3; do
  read -r w h <<<"${SIZES[$s]}"
  "$WORK/makephoto" "$w" "$h" >"$WORK/p.ppm"
  "$LUMORA_IMG" convert "$WORK/p.ppm" "$WORK/v$s.jpg" --quality 92 >/dev/null
  "$LUMORA_IMG" convert "$WORK/p.ppm" "$WORK/v$s.png" >/dev/null
done
rm -f "$WORK/p.ppm"
for i in $(seq 1 "$COUNT"); do
  ext=jpg
  [ $((i % 8)) -eq 0 ] && ext=png
  cp "$WORK/v$(((i / 4) % 4)).$ext" "$(printf '%s/wall_%04d.%s' "$PICS" "$i" "$ext")"
done
rm -f "$WORK"/v*.jpg "$WORK"/v*.png
cat "$PICS"/* >/dev/null # from memory, never from the disk

export XDG_CACHE_HOME="$WORK/cache" XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
if command -v xvfb-run >/dev/null 2>&1; then
  WINDOW="xvfb-run -a -s '-screen 0 1280x1024x24'"
  WHERE="a window under Xvfb"
else
  WINDOW="env QT_QPA_PLATFORM=offscreen"
  WHERE="offscreen"
fi

for _ in $(seq 1 "$LOAD"); do
  sh -c 'while :; do :; done' &
  LOAD_PIDS+=($!)
done

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
# Seconds of one cold run of the command.
command_run() {
  rm -rf "$XDG_CACHE_HOME" "$WORK/out"
  "$LUMORA_IMG" thumbs "$PICS" "$WORK/out" --size 88 | awk '{print $4}'
}
# "seconds worst-gap-ms worst-own-ms" of one cold run of the tab at BITS: the longest the
# window's thread went without answering, and the most of its own processor time in one such
# gap (the rest of a gap is waiting for a processor, which other programs' load decides).
tab_run() {
  rm -rf "$XDG_CACHE_HOME"
  eval "$WINDOW" "'$LATENCY'" "'$PICS'" "'*.JPG;*.PNG'" "$1" 2>/dev/null |
    sed -n 's/.* \([0-9]*\) thumbnails in \([0-9.]*\) ms.*gap (5 ms asked): worst \([0-9.]*\) ms.*own time in a gap: worst \([0-9.]*\) ms.*/\2 \3 \4/p' |
    awk '{print $1 / 1000, $2, $3}'
}

: >"$WORK/cmd"
: >"$WORK/tab8"
: >"$WORK/tab24"
for _ in $(seq 1 "$RUNS"); do
  command_run >>"$WORK/cmd"
  tab_run 8 >>"$WORK/tab8"
  tab_run 24 >>"$WORK/tab24"
done
cmd=$(median <"$WORK/cmd")
tab8=$(awk '{print $1}' "$WORK/tab8" | median)
tab24=$(awk '{print $1}' "$WORK/tab24" | median)
gap8=$(awk '{print $2}' "$WORK/tab8" | median)
gap24=$(awk '{print $2}' "$WORK/tab24" | median)
own8=$(awk '{print $3}' "$WORK/tab8" | median)
own24=$(awk '{print $3}' "$WORK/tab24" | median)

echo
echo "Thumbnails of $COUNT wallpapers (7/8 JPEG, 1/8 PNG, 1920x1080 to 5120x2880), cache cold,"
echo "$(nproc) cores, load average before: $(cut -d' ' -f1-3 /proc/loadavg), $LOAD busy loops added, median of $RUNS;"
echo "the tab in $WHERE"
printf '%-44s %8s %10s %16s %14s\n' "what" "seconds" "/ command" "worst stall, ms" "own part, ms"
printf '%-44s %8.2f %10s %16s %14s\n' "lumora-img thumbs --size 88" "$cmd" "1.00" "-" "-"
printf '%-44s %8.2f %10.2f %16s %14s\n' "thumbnails tab, 24 bits per pixel" "$tab24" \
  "$(echo "$tab24 $cmd" | awk '{print $1 / $2}')" "$gap24" "$own24"
printf '%-44s %8.2f %10.2f %16s %14s\n' "thumbnails tab, 8 bits per pixel (default)" "$tab8" \
  "$(echo "$tab8 $cmd" | awk '{print $1 / $2}')" "$gap8" "$own8"
