#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
# The program started where no X server answers: a start-up failure reported
# on standard error with exit code 1, not an abort.
# Usage: no_display.sh PROGRAM
set -uo pipefail
program=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

# A display number with no server: neither its socket nor its lock exists.
number=4700
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do
    number=$((number + 1))
done

checked=0
for display in ":$number" ""; do
    if [ -n "$display" ]; then
        expected="Cannot open the display \"$display\"."
    else
        expected="Cannot open the display: DISPLAY is not set."
    fi
    errors=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" \
        timeout 30 "$program" 2>&1 >/dev/null)
    code=$?
    [ "$code" -eq 1 ] || fail "DISPLAY='$display': exit code $code, not 1 (standard error: $errors)"
    [ "$errors" = "$expected" ] ||
        fail "DISPLAY='$display': standard error reads '$errors', not '$expected'"
    checked=$((checked + 1))
done
[ "$checked" -eq 2 ] || fail "checked $checked displays, not 2"
echo "no display: reported and exit code 1 ($checked cases)"
