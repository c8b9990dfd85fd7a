#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
# Starts the real program in its own X server with a window manager and
# watches it from outside, as a person would: the splash window appears, the
# main window appears at least 5000 ms later with the splash gone, and "&Exit"
# (Alt+E) ends the program with exit code 0. Prints the time from the start to
# the splash on screen and the processor time the program used in between the
# splash and the main window, that is during the hold.
#
# usage: startup.sh PROGRAM
set -euo pipefail

program=${1:?usage: startup.sh PROGRAM}

source "$(dirname "$0")/xsession.sh"
start_x_session

# User plus system time of the process, in milliseconds.
cpu_ms() {
    local ticks
    ticks=$(sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }')
    echo $((ticks * 1000 / $(getconf CLK_TCK)))
}

started_at=$(now_ms)
"$program" >"$work/program.log" 2>&1 &
program_pid=$!
started+=("$program_pid")

watch_for_splash "$program_pid" "$started_at"
splash_cpu=$(cpu_ms "$program_pid")
watch_for_main_window "$program_pid"
main_cpu=$(cpu_ms "$program_pid")

echo "splash on screen after $((splash_at - started_at)) ms (target under 150 ms)"
echo "main window after the splash: $held ms (at least 5000 ms)"
echo "processor time during the hold: $((main_cpu - splash_cpu)) ms (target under 50 ms)"

xdotool windowactivate --sync "$main_window"
exit_with_alt_e "$program_pid"
echo "exit code 0 after &Exit"

# Alt+F4 on the splash, which has the focus, closes it at once; the main
# window still comes only when the hold is over.
started_at=$(now_ms)
"$program" >"$work/program-closed.log" 2>&1 &
program_pid=$!
started+=("$program_pid")
wait_for 100 window_titled "$splash_title" || fail "no splash window on the second start"
splash=$(window_titled "$splash_title")
splash_active() { [ "$(xdotool getactivewindow)" = "$splash" ]; }
wait_for 50 splash_active || fail "the splash did not take the focus"
xdotool key alt+F4
splash_gone() { ! window_titled "$splash_title"; }
wait_for 20 splash_gone || fail "Alt+F4 left the splash on screen"
closed_at=$(now_ms)
window_titled "$main_title" >/dev/null && fail "the main window came before the hold ended"
wait_for 200 window_titled "$main_title" || fail "no main window after the splash was closed"
main_at=$(now_ms)
((main_at - started_at >= 5000)) ||
    fail "the main window came $((main_at - started_at)) ms after the start, before the hold ended"
echo "Alt+F4 closed the splash $((closed_at - started_at)) ms after the start; main window at $((main_at - started_at)) ms"
