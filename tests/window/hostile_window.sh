#!/usr/bin/env bash
# A window under hostile conditions: closed while a key flood keeps the
# keyboard buffer full, and signalled while the X server does not answer.
# Usage: hostile_window.sh BUILD_DIR
set -uo pipefail

build="${1:?usage: $0 BUILD_DIR}"

# shellcheck source=lib/desktop.sh
source "$(dirname "$0")/lib/desktop.sh"

require_tools Xvfb openbox xdotool wmctrl xprop timeout

credit="$(ringdemo_credit_line)"
start_desktop
xvfb="$desktop_server"

# Signals go to ringdemo itself, not through timeout, which would forward
# only the first; the cleanup ends it whatever happens.
start_ringdemo() {
  "$build/ringdemo/ringdemo" "$@" 2>"$work/stderr" &
  pid=$!
  pids+=("$pid")
  window="$(find_window "ringdemo")"
  [ -n "$window" ] || fail "no ringdemo window appeared; stderr: $(cat "$work/stderr")"
}

# Closes the ringdemo window and waits up to 20 s for process $pid to end,
# failing with $1 if it does not; leaves its exit status in $status.
close_ringdemo() {
  wmctrl -c ringdemo || fail "wmctrl could not close the window"
  wait_until 20 process_gone "$pid" || fail "$1"
  wait "$pid"
  status=$?
}

# 1. Closed while keys flood in faster than 10 frames a second take them:
# the close is not lost in the full buffer, ringdemo ends as after Esc.
start_ringdemo --speed 10
xdotool windowfocus --sync "$window" || fail "cannot focus the ringdemo window"
xdotool type --delay 5 "$(head -c 3000 /dev/zero | tr '\0' 'k')" &
typist=$!
pids+=("$typist")
sleep 1  # the flood fills the keyboard buffer and keeps it full
close_ringdemo "ringdemo still runs 20 s after its window was closed in a key flood"
kill "$typist" 2>/dev/null
[ "$status" -eq 0 ] || fail "ringdemo exited with $status after the close; stderr: $(cat "$work/stderr")"
grep -qxF "$credit" "$work/stderr" || fail "no credit line after the close: $(cat "$work/stderr")"

# 2. Standard error closed: the start-up line goes to /dev/null, not into
# the X connection (which would hang), and the window closes as usual.
"$build/tools/mode13" run ringdemo --report-startup 2>&- &
pid=$!
pids+=("$pid")
window="$(find_window ringdemo)" || fail "no window with stderr closed"
# The start-up line is written at the first frame, long before the icon.
wait_for 30 "the window's icon with stderr closed" window_has_icon "$window"
close_ringdemo "mode13 run with stderr closed did not end 20 s after the close"
[ "$status" -eq 0 ] || fail "mode13 run with stderr closed exited with $status"

# 3. The X server stops answering: a second SIGTERM ends ringdemo at once,
# by the signal.
start_ringdemo
wait_for 30 "ringdemo's icon" window_has_icon "$window"
kill -STOP "$xvfb"
sleep 1  # ringdemo comes to wait for the stopped server
kill -TERM "$pid"
# Apart, as two signals pending at once would be one; and the second must
# come at least 200 ms after the first to end the process at once.
sleep 0.3
kill -TERM "$pid"
# At once: well within the 5 s after which the first alone would end it.
alive=0
wait_until 3 process_gone "$pid" || alive=1
kill -CONT "$xvfb"
[ "$alive" -eq 0 ] || fail "ringdemo still runs after two SIGTERMs with the X server stopped"
wait "$pid"
status=$?
[ "$status" -eq 143 ] || fail "ringdemo exited with $status, not by SIGTERM (143)"

echo "hostile window: all checks passed"
