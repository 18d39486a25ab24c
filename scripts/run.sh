#!/usr/bin/env bash
# Starts Lumora 4 from its program folder in build/. Without a display it runs under Xvfb,
# saves a screenshot once the main window is up, closes the program normally and prints
# where the screenshot is.
set -euo pipefail
program_dir=$(realpath "$1")
screenshot=$(realpath -m "$2")
exe="$program_dir/lumora"
# A newcomer sees a picture at once: the bundled sample opens in the picture tab.
sample="$program_dir/Samples/Sunrise.jpg"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$exe" "$sample"
fi

export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
rm -f "$screenshot"
xvfb-run -a -s "-screen 0 1280x800x24" "$exe" --screenshot "$screenshot" "$sample"
if [ ! -s "$screenshot" ]; then
  echo "No screenshot was written." >&2
  exit 1
fi
echo "Screenshot: $screenshot"
