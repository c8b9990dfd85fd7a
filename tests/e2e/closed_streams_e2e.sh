#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
# Started with standard input and error closed and without a runtime folder
# (as from some launchers, cron or su), the calculator and the help viewer
# still come up on the screen and the batch tool still does its work. A
# closed stream used to be taken by the next descriptor opened: the display
# connection, into which Qt then wrote its warnings.
#
# usage: closed_streams_e2e.sh CALCULATOR VIEWER TOOL HELPFILE
set -euo pipefail

calculator=${1:?usage: closed_streams_e2e.sh CALCULATOR VIEWER TOOL HELPFILE}
viewer=${2:?} tool=${3:?} helpfile=${4:?}

source "$(dirname "$0")/xsession.sh"
start_x_session
mkdir -m 700 "$work/home"

# Runs the command in the background with standard error closed; the
# display connection would take descriptor 2. QT_DEBUG_PLUGINS makes sure
# that Qt has something to write to standard error once it is open.
start_without_error_stream() {
    local log=$1
    shift
    env -u XDG_RUNTIME_DIR HOME="$work/home" QT_DEBUG_PLUGINS=1 "$@" >"$work/$log" 2>&- &
    started+=($!)
}

start_without_error_stream viewer.log "$viewer" --contents -- "$helpfile"
wait_for 200 window_titled "Kestrune Date Calculator Help" ||
    fail "the help viewer's window did not appear with standard error closed"

start_without_error_stream calculator.log "$calculator"
wait_for 200 window_titled "Kestrune Date Calculator" ||
    fail "the calculator's splash did not appear with standard error closed"

printf 'start,duration,unit\n2024-03-15,3,weeks\n' >"$work/in.csv"
cp "$work/in.csv" "$work/in.orig"
status=0
env -u XDG_RUNTIME_DIR "$tool" --batch "$work/in.csv" <&- 2>&- >"$work/out.csv" || status=$?
[ "$status" -eq 0 ] || fail "the batch tool ended with $status with standard input and error closed"
cmp -s "$work/in.csv" "$work/in.orig" || fail "the batch tool changed its input file"
grep -qx '2024-03-15,3,weeks,"April 5, 2024",ok' "$work/out.csv" ||
    fail "the batch tool's output is wrong with standard input and error closed"
# Without standard output the answer cannot be given: a failure, not success.
status=0
env -u XDG_RUNTIME_DIR "$tool" --batch "$work/in.csv" <&- >&- 2>"$work/closed-output.err" || status=$?
[ "$status" -eq 74 ] || fail "the batch tool ended with $status with standard output closed (74 expected)"
grep -q 'standard output is closed' "$work/closed-output.err" ||
    fail "the batch tool did not say that standard output is closed"
[ "$(env -u XDG_RUNTIME_DIR "$tool" 2024-03-15 3 weeks <&- 2>&-)" = "April 5, 2024" ] ||
    fail "the tool's answer is wrong with standard input and error closed"
echo "viewer, calculator and tool all work with closed standard streams"
