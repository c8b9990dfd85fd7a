#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test: once in the normal
# build, once more under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/deps.sh"
jobs=$(nproc)

"$here/scripts/build.sh" "$here/build"
ctest --test-dir "$here/build" --output-on-failure -j "$jobs"

"$here/scripts/build.sh" "$here/build-sanitize" -DKESTRUNE_SANITIZE=ON -DKESTRUNE_BENCH=OFF
# The suppressions name leaks inside system libraries only (tests/lsan.supp).
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS=suppressions="$here/tests/lsan.supp" \
  ctest --test-dir "$here/build-sanitize" --output-on-failure -j "$jobs" -L sanitize
