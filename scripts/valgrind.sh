#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
# Runs the date logic, batch tool, version reader and version writer test programs under valgrind's memcheck
# and fails on any memory error. Test verdicts are not taken from this run:
# valgrind computes x87 extended arithmetic in 64 bits, so the tests that pin
# 80-bit results fail under it by design; the normal and sanitizer runs judge
# those. Expects the normal build in build/.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
memory_error=99
status=0
command -v valgrind >/dev/null || { echo "valgrind is not installed (package valgrind)" >&2; exit 1; }
for program in "$here"/build/tests/datelogic/datelogic_tests "$here"/build/tests/cli/cli_tests \
               "$here"/build/tests/platform/platform_tests "$here"/build/tests/tools/tools_tests; do
  # A program that is not there (renamed, or left out of the build) would
  # otherwise pass unchecked.
  if [ ! -x "$program" ]; then
    echo "no test program ${program#"$here"/}: build the dev preset first (./scripts/build.sh)" >&2
    status=1
    continue
  fi
  echo "== memcheck: $(basename "$program")"
  valgrind -q --error-exitcode=$memory_error --leak-check=full --errors-for-leak-kinds=definite \
    "$program" --gtest_brief=1 >/dev/null
  [ $? -eq $memory_error ] && { echo "memory errors in $(basename "$program")"; status=1; }
done
exit $status
