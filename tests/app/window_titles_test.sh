#!/usr/bin/env bash
# Starts the real program on an X server and reads the captions its windows carry there:
# window managers, screen readers and scripts find the main window by exactly "Lumora 4".
set -euo pipefail
exe=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run"
unset QT_QPA_PLATFORM

cat >"$work/inside.sh" <<'INSIDE'
set -u
"$1" --program-folder "$2/program" >"$2/program.log" 2>&1 &
pid=$!
titles=""
for _ in $(seq 1 300); do
  titles=$(xwininfo -root -tree 2>/dev/null | grep -o '"[^"]*"' || true)
  if grep -qx '"Lumora 4"' <<<"$titles"; then
    break
  fi
  sleep 0.1
done
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
printf '%s\n' "$titles"
INSIDE

titles=$(xvfb-run -a -s "-screen 0 1280x800x24" bash "$work/inside.sh" "$exe" "$work")
if ! grep -qx '"Lumora 4"' <<<"$titles"; then
  echo "No window captioned exactly \"Lumora 4\". Captions seen:" >&2
  printf '%s\n' "$titles" >&2
  cat "$work/program.log" >&2 || true
  exit 1
fi
if grep -q 'Lumora 4 .' <<<"$titles"; then
  echo "A caption has something appended:" >&2
  grep 'Lumora 4 .' <<<"$titles" >&2
  exit 1
fi
echo "Main window caption: \"Lumora 4\""
