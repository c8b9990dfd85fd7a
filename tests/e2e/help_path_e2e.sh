#!/usr/bin/env bash
# F1 from a copy of the real program under a folder whose name is not UTF-8:
# the help request names the help file beside that copy, byte for byte, and
# never one in the working folder. A recorder stands in for the viewer.
#   help_path_e2e.sh PROGRAM RECORDER
set -euo pipefail

program=$1
recorder=$2
title='Kestrune Date Calculator by Tervanis Inc.'
source "$(dirname "$0")/xsession.sh"

folder="$work/"$'\xff\xfe-\x80 kestrune'
mkdir "$folder" "$work/cwd"
cp "$program" "$folder/kestrune"
cp "$recorder" "$folder/kestrune-help"
# What a relative help file name would find in the working folder.
touch "$work/cwd/.hlp" "$work/cwd/Kestrune.hlp" "$work/cwd/kestrune.hlp"

start_x_session
export LC_ALL=C KESTRUNE_TEST_RECORD="$work/record"
(cd "$work/cwd" && exec env ASAN_OPTIONS=${ASAN_OPTIONS:-} QT_QPA_PLATFORM=xcb "$folder/kestrune") \
    >"$work/program.log" 2>&1 &
program_pid=$!
started+=("$program_pid")

wait_for 300 window_titled "$title" || fail "no visible window titled '$title'"
window=$(window_titled "$title")
xdotool windowactivate --sync "$window"
# The duration box has topic 9; Tab order starts elsewhere, so click it.
click_in_layout "$window" 113 290
xdotool key --clearmodifiers F1

wait_for 100 test -e "$work/record" || fail "F1 started no viewer"
printf '%s\0' "$folder/kestrune-help" --topic 9 -- "$folder/kestrune.hlp" >"$work/expected"
if ! cmp -s "$work/expected" "$work/record"; then
    echo "expected: $(od -c "$work/expected")" >&2
    echo "recorded: $(od -c "$work/record")" >&2
    fail "the viewer was asked for another file"
fi
kill -0 "$program_pid" 2>/dev/null || fail "the program ended"
echo "PASS: F1 named the help file beside the copy under a folder that is not UTF-8"
