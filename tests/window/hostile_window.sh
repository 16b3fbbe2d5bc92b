#!/usr/bin/env bash
# A window under hostile conditions: closed while a key flood keeps the
# keyboard buffer full, and signalled while the X server does not answer.
# Usage: hostile_window.sh BUILD_DIR
set -uo pipefail

build="${1:?usage: $0 BUILD_DIR}"

source "$(dirname "$0")/lib/desktop.sh"

require_tools Xvfb openbox xdotool wmctrl timeout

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

# Closes the ringdemo window and waits up to 5 s for process $pid to end,
# failing with $1 if it does not; leaves its exit status in $status.
close_ringdemo() {
  wmctrl -c ringdemo || fail "wmctrl could not close the window"
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "$1"
  wait "$pid"
  status=$?
}

# 1. Closed while keys flood in faster than 10 frames a second take them:
# the close is not lost in the full buffer, ringdemo ends as after Esc.
start_ringdemo --fps 10
xdotool windowfocus --sync "$window" || fail "cannot focus the ringdemo window"
xdotool type --delay 5 "$(head -c 3000 /dev/zero | tr '\0' 'k')" &
typist=$!
pids+=("$typist")
sleep 1
close_ringdemo "ringdemo still runs 5 s after its window was closed in a key flood"
kill "$typist" 2>/dev/null
[ "$status" -eq 0 ] || fail "ringdemo exited with $status after the close; stderr: $(cat "$work/stderr")"
grep -qxF "$credit" "$work/stderr" || fail "no credit line after the close: $(cat "$work/stderr")"

# 2. Standard error closed: the start-up line goes to /dev/null, not into
# the X connection (which would hang), and the window closes as usual.
"$build/tools/mode13" run ringdemo --report-startup 2>&- &
pid=$!
pids+=("$pid")
find_window ringdemo >/dev/null || fail "no window with stderr closed"
sleep 0.5
close_ringdemo "mode13 run with stderr closed did not end 5 s after the close"
[ "$status" -eq 0 ] || fail "mode13 run with stderr closed exited with $status"

# 3. The X server stops answering: a second SIGTERM ends ringdemo at once,
# by the signal.
start_ringdemo
sleep 0.5
kill -STOP "$xvfb"
sleep 1
kill -TERM "$pid"
sleep 0.3
kill -TERM "$pid"
for _ in $(seq 20); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
alive=0
kill -0 "$pid" 2>/dev/null && alive=1
kill -CONT "$xvfb"
[ "$alive" -eq 0 ] || fail "ringdemo still runs after two SIGTERMs with the X server stopped"
wait "$pid"
status=$?
[ "$status" -eq 143 ] || fail "ringdemo exited with $status, not by SIGTERM (143)"

echo "hostile window: all checks passed"
