#!/usr/bin/env bash
# The real programs in a window under Xvfb, ended from outside: SIGINT and
# SIGTERM go through each program's own quit path (ringdemo restores the
# display and writes its credit line), and a flood of typed keys leaves
# ringdemo running.
# Usage: signals_window.sh BUILD_DIR
set -uo pipefail

build="${1:?usage: $0 BUILD_DIR}"

# shellcheck source=lib/desktop.sh
source "$(dirname "$0")/lib/desktop.sh"

require_tools Xvfb openbox xdotool wmctrl timeout

credit="$(ringdemo_credit_line)"
[ -n "$credit" ] || fail "cannot read the credit line from ringdemo/program.hpp"

start_desktop

# Starts a program (bounded in time) with stderr to a file; sets pid and
# window. In the foreground of timeout a signal reaches the program once, not
# a second time through timeout's process group (which would end it at once).
# The window opens when the program sets its mode, with the host's signal
# handlers already in place: a signal may come as soon as it shows.
start() {
  local name="$1"
  shift
  timeout --foreground 30 "$@" 2>"$work/stderr" &
  pid=$!
  pids+=("$pid")
  window="$(find_window "$name")"
  [ -n "$window" ] || fail "no $name window appeared; stderr: $(cat "$work/stderr")"
}

# Sends the signal and waits; fails unless the program ended with status 0.
end_with() {
  local signal="$1" what="$2"
  kill -"$signal" "$pid" || fail "cannot signal $what"
  wait "$pid"
  local status=$?
  [ "$status" -eq 0 ] || fail "$what exited with $status after SIG$signal; stderr: $(cat "$work/stderr")"
}

# 1. Both signals end ringdemo through Esc: status 0 and the credit line.
for signal in INT TERM; do
  start ringdemo "$build/ringdemo/ringdemo"
  end_with "$signal" ringdemo
  grep -qxF "$credit" "$work/stderr" || fail "no credit line after SIG$signal: $(cat "$work/stderr")"
done

# 2. The same through the tool's window host, which also says when the
# first frame was shown.
start ringdemo "$build/tools/mode13" run ringdemo --report-startup
wait_for 20 "the start-up line" grep -q 'first frame presented' "$work/stderr"
end_with TERM "mode13 run ringdemo"
grep -qxF "$credit" "$work/stderr" || fail "no credit line from mode13 run: $(cat "$work/stderr")"
grep -qE '^mode13: first frame presented [0-9]+\.[0-9] ms after start$' "$work/stderr" ||
  fail "no start-up time from mode13 run --report-startup: $(cat "$work/stderr")"

# 3. seascape ends on the Esc with status 0 and says nothing.
if [ -x "$build/seascape/seascape" ]; then
  start seascape "$build/seascape/seascape"
  end_with INT seascape
  [ ! -s "$work/stderr" ] || fail "seascape wrote to stderr: $(cat "$work/stderr")"
fi

# 4. Hundreds of keys at once: ringdemo keeps 15, re-rolls through them and
# goes on; Esc still ends it normally.
start ringdemo "$build/ringdemo/ringdemo"
xdotool windowfocus --sync "$window" || fail "cannot focus the ringdemo window"
xdotool type --delay 0 "$(head -c 400 /dev/zero | tr '\0' 'k')" ||
  fail "xdotool could not type the flood"
sleep 0.5  # the time the flood has to end it, which it must not
kill -0 "$pid" 2>/dev/null || fail "ringdemo ended after the flood: $(cat "$work/stderr")"
xdotool key Escape || fail "xdotool could not type Esc"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "ringdemo exited with $status after the flood and Esc"
grep -qxF "$credit" "$work/stderr" || fail "no credit line after the flood: $(cat "$work/stderr")"

echo "signals window: all checks passed"
