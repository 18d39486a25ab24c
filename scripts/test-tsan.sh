#!/usr/bin/env bash
# Builds the tests marked for ThreadSanitizer (workers and what they share with the forms) and
# runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset tsan >/dev/null
targets=$(cmake --build --preset tsan --target help 2>/dev/null || true)
if ! grep -q '^lumora_tsan_tests' <<<"$targets"; then
  echo "No thread sanitizer tests yet."
  exit 0
fi
cmake --build --preset tsan --target lumora_tsan_tests
cd build-tsan
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/../scripts/tsan.supp" \
  QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 -L tsan --timeout 600
