#!/usr/bin/env bash
# Every way out of a program in a terminal (tmux) leaves the terminal as it
# was: a key that ends seascape, Ctrl+C, SIGTERM, SIGHUP, a crash, every
# other signal whose default ends the process; and without a terminal the
# tool says so.
# Usage: exits_terminal.sh BUILD_DIR
set -uo pipefail

build="${1:?usage: $0 BUILD_DIR}"
mode13="$build/tools/mode13"
seascape="$build/seascape/seascape"
# shellcheck source=lib/tmux.sh
source "$(dirname "$0")/lib/tmux.sh"
[ -x "$mode13" ] || fail "no mode13 binary at $mode13"
[ -x "$seascape" ] || fail "no seascape binary at $seascape"

# 1. seascape, the program binary itself, ends on any key.
run_in_pane 100 30 "$seascape" --terminal
expect_picture 100 30
t send-keys -t test q
status="$(wait_for_end)"
[ "$status" -eq 0 ] || fail "seascape ended with status $status after a key"
expect_restored "seascape after a key"

# 2. Ways out from outside, each with the status the program or the signal gives.
while read -r how want; do
  run_in_pane 80 25 "$mode13" run ringdemo --terminal
  expect_picture 80 25
  case "$how" in
    ctrl+c) t send-keys -t test C-c ;;
    *) kill -s "$how" "$(cat "$work/pid")" ;;
  esac
  if [ "$want" = ignored ]; then
    # Ignored from the start (writes past a file size limit fail instead): the
    # program still runs, and ends by SIGTERM as ever.
    kill -s TERM "$(cat "$work/pid")"
    want=0
  fi
  status="$(wait_for_end)"
  if [ "$want" = crash ]; then
    # Killed by the signal (under a sanitizer: ended by its report, status 1 or an abort).
    [ "$status" -ne 0 ] || fail "ringdemo ended with status 0 after $how"
  elif [ "$want" = killed ]; then
    # Ended as the signal's default ends a process.
    want=$((128 + $(kill -l "$how")))
    [ "$status" -eq "$want" ] || fail "ringdemo ended with status $status after $how, not $want"
  else
    [ "$status" -eq "$want" ] || fail "ringdemo ended with status $status after $how, not $want"
  fi
  expect_restored "after $how"
done <<'WAYS'
ctrl+c 0
TERM 0
HUP 0
SEGV crash
QUIT killed
USR1 killed
USR2 killed
ALRM killed
VTALRM killed
PROF killed
XCPU killed
XFSZ ignored
PWR killed
SYS killed
STKFLT killed
WAYS

# 3. No terminal: a clear message and status 1, the picture never drawn.
"$mode13" run ringdemo --terminal </dev/null >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 1 ] || fail "without a terminal the status was $status"
grep -q 'needs a terminal' "$work/err" || fail "without a terminal it said: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "without a terminal it wrote to standard output"
echo "ways out of a terminal: ok"
