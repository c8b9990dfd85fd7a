#!/usr/bin/env bash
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
splash_title="Kestrune Date Calculator"
main_title="Kestrune Date Calculator by Tervanis Inc."

work=$(mktemp -d)
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

now_ms() { date +%s%3N; }

# Waits (at most $2 ms) until the command in $1 succeeds.
wait_for() {
    local deadline=$(($(now_ms) + $2))
    until eval "$1"; do
        (($(now_ms) < deadline)) || return 1
        sleep 0.02
    done
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_for '[ -s "$work/display" ]' 10000 || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"
setxkbmap -layout us
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
wait_for 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' 10000 ||
    fail "openbox did not start"

# The visible top-level window whose title is exactly $1, if there is one.
window_titled() {
    local id
    for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
        if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

# User plus system time of the process, in milliseconds.
cpu_ms() {
    local ticks
    ticks=$(sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }')
    echo $((ticks * 1000 / $(getconf CLK_TCK)))
}

started=$(now_ms)
"$program" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")

splash=""
until splash=$(window_titled "$splash_title"); do
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended before its splash appeared"
    (($(now_ms) - started < 10000)) || fail "no splash window within 10 s"
done
splash_at=$(now_ms)
splash_cpu=$(cpu_ms "$program_pid")

main=""
until main=$(window_titled "$main_title"); do
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended before its main window appeared"
    (($(now_ms) - splash_at < 20000)) || fail "no main window within 20 s of the splash"
    sleep 0.01
done
main_at=$(now_ms)
main_cpu=$(cpu_ms "$program_pid")

held=$((main_at - splash_at))
((held >= 5000)) || fail "the main window appeared only $held ms after the splash"
if xwininfo -id "$splash" 2>/dev/null | grep -q "IsViewable"; then
    fail "the splash is still on screen beside the main window"
fi

echo "splash on screen after $((splash_at - started)) ms (target under 150 ms)"
echo "main window after the splash: $held ms (at least 5000 ms)"
echo "processor time during the hold: $((main_cpu - splash_cpu)) ms (target under 50 ms)"

xdotool windowactivate --sync "$main"
xdotool key alt+e
status=0
wait_for '! kill -0 "$program_pid" 2>/dev/null' 5000 || fail "the program did not end after Alt+E"
wait "$program_pid" || status=$?
unset 'pids[-1]'  # reaped: its number may belong to another process now
((status == 0)) || { cat "$work/program.log" >&2; fail "exit code $status after &Exit"; }
echo "exit code 0 after &Exit"
