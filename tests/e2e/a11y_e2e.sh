#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
# The calculator as a screen reader sees it: the real program in Xvfb with a
# private D-Bus session and its accessibility bus, its tree read over AT-SPI
# by a11y_check.py. Exit 77 (skipped) when a tool is missing.
#   a11y_e2e.sh PROGRAM
set -euo pipefail

program=$1
title='Kestrune Date Calculator by Tervanis Inc.'
here=$(dirname "$0")
# The system's interpreter, which has the AT-SPI bindings.
python=/usr/bin/python3
launcher=/usr/libexec/at-spi-bus-launcher

for tool in Xvfb openbox xdotool xprop dbus-daemon dbus-send faketime "$python" "$launcher"; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is missing" >&2; exit 77; }
done
"$python" -c 'import pyatspi' 2>/dev/null || { echo "skipped: python3-pyatspi is missing" >&2; exit 77; }

source "$here/xsession.sh"
start_x_session

# A session bus of our own, and the accessibility bus on it.
dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" >"$work/dbus.log" 2>&1 &
started+=($!)
wait_for 100 test -s "$work/bus" || fail "the session bus did not start"
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
"$launcher" --launch-immediately >"$work/a11y-bus.log" 2>&1 &
started+=($!)
a11y_bus_answers() {
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress
}
wait_for 100 a11y_bus_answers || fail "the accessibility bus does not answer"

export TZ=UTC LC_ALL=C
faked_clock=$(faked_clock_library)
FAKETIME='@2024-03-15 12:00:00' LD_PRELOAD=$faked_clock FAKETIME_DONT_FAKE_MONOTONIC=1 \
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 \
    QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb \
    "$program" >"$work/program.log" 2>&1 &
started+=($!)
wait_for 300 window_titled "$title" || fail "no visible window titled '$title'"
xdotool windowactivate --sync "$(window_titled "$title")"

"$python" "$here/a11y_check.py" || fail "the accessibility tree (above)"
# Qt warns when told of a change it cannot pass on to assistive technology.
if grep -i 'accessib' "$work/program.log" >&2; then
    fail "the program's accessibility warnings (above)"
fi
echo "accessibility: tree, table, states and announcement checked"
