#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
# The help viewer in a real X session: what the window manager is told (the
# window class of the calculator's desktop entry, an icon at every size of
# the icon theme), and its keys: Ctrl+F and a find bar, Escape closing the
# bar and then the window, Ctrl+W closing it.
#   help_viewer_e2e.sh VIEWER HELP_FILE OUTPUT_FOLDER
set -euo pipefail

viewer=$1
help_file=$2
output=$3
help_title='Kestrune Date Calculator Help'
source "$(dirname "$0")/xsession.sh"
start_x_session
mkdir -p "$output"
mkdir -m 0700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb

start_viewer() {
    "$viewer" --contents -- "$help_file" >>"$work/viewer.log" 2>&1 &
    viewer_pid=$!
    started+=("$viewer_pid")
    wait_for 200 window_titled "$help_title" || fail "no viewer window"
    window=$(window_titled "$help_title")
    xdotool windowactivate --sync "$window"
}
viewer_ended() { ! kill -0 "$viewer_pid" 2>/dev/null; }

start_viewer
wm_class=$(xprop -id "$window" -notype WM_CLASS)
[ "$wm_class" = 'WM_CLASS = "kestrune-help", "kestrune"' ] || fail "window class: $wm_class"
sizes=$(icon_sizes "$window")
# The window's icon holds every size up to 256; Qt hands the X server those
# that fit one request, every size up to 128.
[ "$sizes" = '16 22 24 32 36 48 64 72 96 128 ' ] || fail "icon sizes: $sizes"

xdotool key --clearmodifiers ctrl+f
xdotool type --delay 20 'duration'
sleep 0.4
import -frame -window "$(xwininfo -id "$window" -children | awk '/Parent window id/ {print $4}')" \
    "$output/help-viewer-find.png"
xdotool key Escape
sleep 0.2
viewer_ended && fail "Escape in the find bar closed the window"
xdotool key Escape
wait_for 50 viewer_ended || fail "Escape left the viewer open"

start_viewer
xdotool key --clearmodifiers ctrl+w
wait_for 50 viewer_ended || fail "Ctrl+W left the viewer open"
echo "PASS: class $wm_class; icon sizes $sizes; find bar, Escape and Ctrl+W"
