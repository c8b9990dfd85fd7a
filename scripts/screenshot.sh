#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
#
# Takes the screenshot the AppStream data shows (packaging/screenshot.png):
# a 1280x720 screen (16:9) in Xvfb with the calculator on 15 March 2024,
# 3 weeks typed, and the help viewer opened by F1 on the duration beside it,
# in DejaVu Sans, the face the layout is made for. Run it after a change to
# what either window shows, from a build of the calculator:
#   screenshot.sh [BUILD_DIR]      (default build/, from ./scripts/build.sh)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$here/build}")
program=$build/shell/kestrune
output=$here/packaging/screenshot.png
[ -x "$program" ] || { echo "screenshot.sh: no program $program; build first (./scripts/build.sh)" >&2; exit 1; }

width=1280 height=720
source "$here/tests/e2e/xsession.sh"
start_x_session "${width}x${height}"

# DejaVu alone, today fixed, the C locale's "." and month names.
cat >"$work/fonts.conf" <<CONF
<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir><selectfont><rejectfont>
<glob>*Oblique*</glob><glob>*Condensed*</glob><glob>*ExtraLight*</glob><glob>*MathTeXGyre*</glob>
</rejectfont></selectfont><cachedir>$work/fontcache</cachedir></fontconfig>
CONF
mkdir -m 700 "$work/runtime"
export FONTCONFIG_FILE=$work/fonts.conf XDG_RUNTIME_DIR=$work/runtime TZ=UTC LC_ALL=C QT_QPA_PLATFORM=xcb
FAKETIME='@2024-03-15 12:00:00' LD_PRELOAD=$(faked_clock_library) FAKETIME_DONT_FAKE_MONOTONIC=1 \
    "$program" >"$work/program.log" 2>&1 &
started+=($!)

title="Kestrune Date Calculator by Tervanis Inc."
wait_for 300 window_titled "$title" || fail "no window '$title'"
main=$(window_titled "$title")
xdotool windowactivate --sync "$main"
xdotool windowmove --sync "$main" 0 0
geometry=$(xwininfo -id "$main")
left=$(awk '/Absolute upper-left X/ {print $4}' <<<"$geometry")
top=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geometry")
client_width=$(awk '/Width:/ {print $2}' <<<"$geometry")
client_height=$(awk '/Height:/ {print $2}' <<<"$geometry")
menu=$((client_height - 608 - 19))  # the fixed layout is 608 pixels high, the status bar 19
((menu > 0)) || fail "unexpected client height $client_height"
click_at() { xdotool mousemove "$((left + $1))" "$((top + menu + $2))" click --delay 0 1; }

click_at 189 265                   # "Days", the unit list's first entry
xdotool key Down                   # "Weeks"
click_at 113 290                   # the duration box
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 '3'
xdotool key F1
help_file=$build/shell/kestrune.hlp
help_title=$(sed -n 's:.*<title>\(.*\)</title>.*:\1:p' "$help_file" | head -n1)
wait_for 100 window_titled "$help_title" || fail "F1 opened no '$help_title' window"
viewer=$(window_titled "$help_title")
started+=("$(xdotool getwindowpid "$viewer")")

# The viewer fills the screen right of the calculator's frame.
frame_right=$((left + client_width + 8))
xdotool windowmove --sync "$viewer" "$frame_right" 0
xdotool windowsize --sync "$viewer" "$((width - frame_right - 8))" "$((height - 40))"
xdotool windowactivate --sync "$main"
xdotool mousemove "$width" "$height"   # no hint under the pointer
sleep 1
import -window root "$output"
size=$(identify -format '%wx%h' "$output")
[ "$size" = "${width}x${height}" ] || fail "the screenshot is $size, not ${width}x${height}"
echo "$output"
