#!/usr/bin/env bash
# Builds the tests marked for the sanitizers (damaged input: corrupt pictures, archives,
# settings files) with AddressSanitizer and UBSan, and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset asan >/dev/null
# Read the whole target list first: grep -q stopping early would break the pipe.
targets=$(cmake --build --preset asan --target help 2>/dev/null || true)
if ! grep -q '^lumora_asan_tests' <<<"$targets"; then
  echo "No sanitizer tests yet."
  exit 0
fi
cmake --build --preset asan --target lumora_asan_tests
cd build-asan
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 -L asan --timeout 900
