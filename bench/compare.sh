#!/usr/bin/env bash
# Side-by-side timings of lumora-img against peer tools, each run as a whole process on the same
# 12-megapixel photo-like picture. Prints one table of median times and the ratio of ours to the
# fastest peer (below 1.00 means ours is faster).
#
#   bench/compare.sh path/to/lumora-img [ROW-NAME-FILTER]
#
# Rows. Every bench/rows/*.sh file is sourced, in name order, and calls
#
#   row "NAME" "OUR COMMAND" "peer-label:PEER COMMAND" ...
#
# Commands are shell strings and may use these variables (set before the row files are sourced):
#   $LUMORA_IMG  our tool
#   $JPG         the 12-megapixel JPEG (4000 x 3000, libjpeg quality 90)
#   $PNG         the same picture as PNG
#   $OUT         a scratch folder for outputs
# A peer whose program is missing (or, for "opencv", whose Python module is missing) or whose
# command fails is shown as "-". "convert" always means ImageMagick 6's convert, "gm"
# GraphicsMagick, "vips" libvips' command line and "opencv" python3 with cv2.
#
# Peers are installed from Debian as benchmarks only (never linked into the program):
# imagemagick, graphicsmagick, libvips-tools, python3-opencv and hyperfine. BENCH_RUNS sets the
# number of timed runs per command (default 5).
set -euo pipefail

if [ $# -lt 1 ] || [ ! -x "$1" ]; then
  echo "usage: $0 path/to/lumora-img [ROW-NAME-FILTER]" >&2
  exit 2
fi
LUMORA_IMG=$(realpath "$1")
FILTER="${2:-}"
RUNS="${BENCH_RUNS:-5}"
HERE=$(cd "$(dirname "$0")" && pwd)

# --- peers, installed once ---
# shellcheck source=peers.sh
source "$HERE/peers.sh"
install_peers imagemagick graphicsmagick libvips-tools python3-opencv hyperfine

# --- the picture ---
WORK=$(mktemp -d "${TMPDIR:-/tmp}/lumora-bench-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
OUT="$WORK/out"
mkdir -p "$OUT" "$WORK/bin"
# "convert" is ImageMagick's own program, whatever else a PATH may put first.
for im in /usr/bin/convert-im6.q16 /usr/bin/convert.im6; do
  if [ -x "$im" ]; then
    ln -s "$im" "$WORK/bin/convert"
    break
  fi
done
export PATH="$WORK/bin:$PATH"
cc -O2 -o "$WORK/makephoto" "$HERE/makephoto.c" -lm
"$WORK/makephoto" 4000 3000 > "$WORK/photo.ppm"
JPG="$WORK/photo.jpg"
PNG="$WORK/photo.png"
"$LUMORA_IMG" convert "$WORK/photo.ppm" "$JPG" --quality 10
"$LUMORA_IMG" convert "$WORK/photo.ppm" "$PNG"
rm -f "$WORK/photo.ppm"
export LUMORA_IMG JPG PNG OUT

# --- rows ---
ROW_NAMES=()
ROW_CMDS=() # one entry per row: our command, then label<TAB>command lines, joined by newlines
row() {
  local name="$1" ours="$2"
  shift 2
  local entry="ours	$ours"
  for peer in "$@"; do
    entry+=$'\n'"${peer%%:*}	${peer#*:}"
  done
  ROW_NAMES+=("$name")
  ROW_CMDS+=("$entry")
}
for f in "$HERE"/rows/*.sh; do
  # shellcheck source=/dev/null
  . "$f"
done

available() { # label command
  case "$1" in
    opencv) "${PYTHON3:-/usr/bin/python3}" -c "import cv2" 2>/dev/null ;;
    *)
      local first
      first=$(printf '%s\n' "$2" | awk '{print $1}')
      command -v "$first" >/dev/null 2>&1
      ;;
  esac
}

RESULTS="$WORK/results.tsv" # row, label, median seconds (or -)
: > "$RESULTS"
LABELS=()
for i in "${!ROW_NAMES[@]}"; do
  name="${ROW_NAMES[$i]}"
  if [ -n "$FILTER" ] && ! printf '%s' "$name" | grep -qi -- "$FILTER"; then
    continue
  fi
  echo "Timing: $name" >&2
  while IFS=$'\t' read -r label cmd; do
    [[ " ${LABELS[*]-} " == *" $label "* ]] || LABELS+=("$label")
    median="-"
    if available "$label" "$cmd" && (cd "$OUT" && sh -c "$cmd") >/dev/null 2>&1; then
      json="$WORK/run.json"
      if hyperfine --style none --warmup 1 --runs "$RUNS" --export-json "$json" "$cmd" >/dev/null 2>&1; then
        median=$(python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['results'][0]['median'])" "$json")
      fi
    fi
    printf '%s\t%s\t%s\n' "$name" "$label" "$median" >> "$RESULTS"
  done <<< "${ROW_CMDS[$i]}"
done

python3 - "$RESULTS" "${LABELS[@]}" <<'PY'
import sys
path, labels = sys.argv[1], sys.argv[2:]
rows, data = [], {}
for line in open(path):
    name, label, median = line.rstrip("\n").split("\t")
    if name not in data:
        rows.append(name)
        data[name] = {}
    data[name][label] = None if median == "-" else float(median)
peers = [l for l in labels if l != "ours"]
head = ["row", "ours"] + peers + ["ours / fastest peer"]
table = []
for name in rows:
    d = data[name]
    cells = [name] + [("%.3f s" % d[l]) if d.get(l) is not None else "-" for l in ["ours"] + peers]
    times = [d[l] for l in peers if d.get(l) is not None]
    ratio = "-"
    if times and d.get("ours") is not None:
        best = min(times)
        fastest = [l for l in peers if d.get(l) == best][0]
        ratio = "%.2f (%s)" % (d["ours"] / best, fastest)
    table.append(cells + [ratio])
widths = [max(len(str(r[i])) for r in [head] + table) for i in range(len(head))]
def fmt(r):
    return "| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |"
print(fmt(head))
print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
for r in table:
    print(fmt(r))
PY
