#!/usr/bin/env bash
# Drives the real calculator in a real X server the way a person does: types a
# duration, clicks a unit and "Copy Delivery Date", reads the clipboard from
# outside the program, takes a screenshot and leaves through "&Exit".
#   window_e2e.sh PROGRAM OUTPUT_FOLDER
set -euo pipefail

program=$1
output=$2
title='Kestrune Date Calculator by Tervanis Inc.'
started=()
work=$(mktemp -d)

finish() {
    local pid
    for pid in "${started[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${started[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    [ -n "${KEEP_E2E:-}" ] && cat "$work"/*.log >&2
    rm -rf "$work"
}
trap finish EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Waits up to $1 tenths of a second for the command after it to succeed.
wait_for() {
    local tenths=$1
    shift
    for ((i = 0; i < tenths; i++)); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

# A display of our own: Xvfb writes its number once it accepts connections.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
started+=($!)
wait_for 100 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"
setxkbmap -layout us

openbox --sm-disable >"$work/openbox.log" 2>&1 &
started+=($!)
wm_ready() { xprop -root -notype _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
wait_for 100 wm_ready || fail "openbox did not start"

# A fixed zone for the program and for the expected text alike; the C
# locale gives "." as the decimal separator and English month names to date.
export TZ=UTC LC_ALL=C
QT_QPA_PLATFORM=xcb "$program" >"$work/program.log" 2>&1 &
program_pid=$!
started+=("$program_pid")

find_window() {
    local id
    for id in $(xdotool search --onlyvisible --name 'Kestrune' 2>/dev/null); do
        if [ "$(xdotool getwindowname "$id")" = "$title" ]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}
# Start-up may hold a splash first: wait generously for the main window.
if ! wait_for 300 find_window; then
    for id in $(xdotool search --name 'Kestrune' 2>/dev/null); do
        echo "window $id: '$(xdotool getwindowname "$id")'" >&2
    done
    fail "no visible window titled '$title'"
fi
window=$(find_window)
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
expected=$(date +'%B %-d, %Y' -d '+3 days')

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
