#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
# One user in two sessions, two X displays sharing one runtime folder: help
# asked for on each display opens a viewer there, and a second request on a
# display goes to that display's viewer.
#   help_sessions_e2e.sh VIEWER HELP_FILE
set -euo pipefail

viewer=$1
help_file=$2
help_title='Kestrune Date Calculator Help'
source "$(dirname "$0")/xsession.sh"

runtime="$work/runtime"
mkdir -m 0700 "$runtime"
export XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=xcb

# A second X server beside the session's own.
start_x_session
first=$DISPLAY
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display2" 2>"$work/xvfb2.log" &
started+=($!)
wait_for 100 test -s "$work/display2" || fail "the second Xvfb did not start"
second=":$(head -n1 "$work/display2")"

# Viewers on display $1 with the window titled as the help file.
viewers_on() { DISPLAY=$1 xdotool search --onlyvisible --name "^$help_title\$" 2>/dev/null | wc -l; }
one_viewer_on() { [ "$(viewers_on "$1")" -eq 1 ]; }

DISPLAY=$first "$viewer" --topic 6 -- "$help_file" >"$work/viewer1.log" 2>&1 &
started+=($!)
wait_for 200 one_viewer_on "$first" || fail "no viewer window on the first display"

# The screen number is part of no session's name: :N.0 is display :N.
DISPLAY=$second.0 "$viewer" --topic 7 -- "$help_file" >"$work/viewer2.log" 2>&1 &
second_viewer=$!
started+=("$second_viewer")
wait_for 200 one_viewer_on "$second" || fail "F1 on the second display opened no viewer there"
kill -0 "$second_viewer" 2>/dev/null || fail "the second display's viewer handed its request over and left"
one_viewer_on "$first" || fail "the first display has $(viewers_on "$first") viewers"

# Later requests go to the viewer of their own display, which shows them.
for display in "$first" "$second"; do
    status=0
    DISPLAY=$display timeout 30 "$viewer" --topic 9 -- "$help_file" >>"$work/later.log" 2>&1 || status=$?
    ((status == 0)) || fail "a later viewer on $display ended with $status"
    one_viewer_on "$display" || fail "$display has $(viewers_on "$display") viewers after a later request"
done
echo "PASS: one viewer on $first and one on $second, one runtime folder"
