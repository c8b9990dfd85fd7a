#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
# One user in several sessions sharing one runtime folder, two X displays
# and a Wayland compositor (weston): help asked for in each session opens a
# viewer there, and a second request goes to that session's viewer.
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
start_xvfb 1024x768 xvfb2
second=$x_display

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

# The same user on Wayland too, where weston runs (its X11 back end, in the
# first X server): a viewer of its own, not the X displays' one.
wayland_plugin=$(find /usr/lib -name libqwayland-generic.so -path '*platforms*' 2>/dev/null | head -n1)
if command -v weston >/dev/null && [ -n "$wayland_plugin" ]; then
    DISPLAY=$first weston --backend=x11-backend.so --socket=kestrune-e2e --width=800 --height=600 \
        --idle-time=0 >"$work/weston.log" 2>&1 &
    started+=($!)
    wait_for 100 test -S "$runtime/kestrune-e2e" || fail "weston did not start"
    wayland_viewers() { ls "$runtime" | grep -c '^kestrune-help-[0-9a-f]*$'; }
    [ "$(wayland_viewers)" -eq 2 ] || fail "$(wayland_viewers) viewer sockets before Wayland"
    WAYLAND_DISPLAY=kestrune-e2e QT_QPA_PLATFORM=wayland "$viewer" --topic 6 -- "$help_file" \
        >"$work/viewer-wayland.log" 2>&1 &
    wayland_viewer=$!
    started+=("$wayland_viewer")
    three_sockets() { [ "$(wayland_viewers)" -eq 3 ]; }
    wait_for 200 three_sockets || fail "the Wayland session's viewer took no socket of its own"
    kill -0 "$wayland_viewer" 2>/dev/null || fail "the Wayland session's viewer handed its request over and left"
    # Its window cannot be looked up from X; a viewer answers once it has
    # shown its first page, after which it uses no processor time.
    cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
    settled() {
        local before
        before=$(cpu_ticks "$wayland_viewer")
        sleep 0.3
        [ "$(cpu_ticks "$wayland_viewer")" = "$before" ]
    }
    wait_for 100 settled || fail "the Wayland session's viewer never came to rest"
    status=0
    WAYLAND_DISPLAY=kestrune-e2e QT_QPA_PLATFORM=wayland timeout 30 "$viewer" --topic 7 -- "$help_file" \
        >>"$work/later.log" 2>&1 || status=$?
    ((status == 0)) || fail "a later viewer on Wayland ended with $status"
    three_sockets || fail "a later request on Wayland left $(wayland_viewers) viewer sockets"
    echo "the Wayland session has a viewer of its own"
else
    echo "SKIP: the Wayland part (weston or Qt's Wayland plugin is missing)"
fi
echo "PASS: one viewer on $first and one on $second, one runtime folder"
