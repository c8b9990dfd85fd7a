#!/usr/bin/env bash
# Drives the real calculator in a real X server the way a person does: types a
# duration, clicks a unit and "Copy Delivery Date", reads the clipboard from
# outside the program, takes a screenshot and leaves through "&Exit".
#   window_e2e.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

program=$1
output=$2
title='Kestrune Date Calculator by Tervanis Inc.'
source "$(dirname "$0")/xsession.sh"
start_x_session

# A fixed zone for the program; the C
# locale gives "." as the decimal separator and English month names to date.
export TZ=UTC LC_ALL=C
# Today is 15 March 2024 for the program: faketime moves its wall clock only
# (the monotonic clock of the splash hold runs on); a sanitizer build accepts
# the preloaded library after its own runtime.
FAKETIME_DONT_FAKE_MONOTONIC=1 ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 \
    QT_QPA_PLATFORM=xcb faketime -f '@2024-03-15 12:00:00' "$program" >"$work/program.log" 2>&1 &
program_pid=$!
started+=("$program_pid")

# Start-up may hold a splash first: wait generously for the main window.
if ! wait_for 300 window_titled "$title"; then
    for id in $(xdotool search --name 'Kestrune' 2>/dev/null); do
        echo "window $id: '$(xdotool getwindowname "$id")'" >&2
    done
    fail "no visible window titled '$title'"
fi
window=$(window_titled "$title")
xdotool windowactivate --sync "$window"

# Client-area geometry; the menu bar takes what the fixed layout (608 pixels)
# and the status bar (19) leave of the client height.
geometry=$(xwininfo -id "$window")
left=$(awk '/Absolute upper-left X/ {print $4}' <<<"$geometry")
top=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geometry")
height=$(awk '/Height:/ {print $2}' <<<"$geometry")
menu=$((height - 608 - 19))
[ "$menu" -gt 0 ] || fail "unexpected client height $height"

# Clicks the point (x, y) of the window's fixed layout.
click_at() {
    xdotool mousemove "$((left + $1))" "$((top + menu + $2))" click --delay 0 1
}

click_at 113 290                   # the duration box
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 '3'
click_at 189 265                   # "Days", the unit list's first entry
expected='March 18, 2024'        # 3 days from 15 March 2024

printf 'marker' | xclip -selection clipboard -i
click_at 300 540                   # "Copy Delivery Date"
copied_is_fresh() { [ "$(xclip -selection clipboard -o)" != marker ]; }
wait_for 100 copied_is_fresh || fail "the clipboard still holds the marker"
copied=$(xclip -selection clipboard -o)
[ "$copied" = "$expected" ] || fail "clipboard holds '$copied', expected '$expected'"

# The pointer rests on the copy button: its long hint is on the status line.
sleep 0.3
mkdir -p "$output"
import -window root "$output/e2e-screen.png"
import -window "$window" "$output/e2e-window.png"

# "&Exit" on the menu bar ends the program at once, with exit code 0.
xdotool key --clearmodifiers alt+e
exited() { ! kill -0 "$program_pid" 2>/dev/null; }
wait_for 100 exited || fail "the program did not end after Alt+E"
status=0
wait "$program_pid" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with exit code $status"

echo "PASS: copied '$copied'; screenshots in $output"
