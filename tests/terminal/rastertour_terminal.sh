#!/usr/bin/env bash
# rastertour in a terminal (tmux): a panel key, then a drag with the mouse
# (SGR reports, as terminals send them) draws on the sketch pad; Esc ends it
# with status 0 and the terminal given back.
# Usage: rastertour_terminal.sh BUILD_DIR
set -uo pipefail

build="${1:?usage: $0 BUILD_DIR}"
mode13="$build/tools/mode13"
source "$(dirname "$0")/lib/tmux.sh"
[ -x "$mode13" ] || fail "no mode13 binary at $mode13"

run_in_pane 80 25 env COLORTERM=truecolor "$mode13" run rastertour --terminal
expect_picture 80 25
t send-keys -t test 6  # the sketch pad
sleep 0.5
capture >"$work/before"
sleep 0.3
capture >"$work/still"
[ "$(python3 "$lib/screen.py" changed "$work/before" "$work/still")" -eq 0 ] ||
  fail "the sketch pad changed by itself"

# Left button down at cell (20, 10), dragged to (60, 14), let go.
t send-keys -t test -l $'\e[<0;20;10M'
for column in 30 40 50 60; do
  sleep 0.05
  t send-keys -t test -l $'\e[<32;'"$column"$';14M'
done
t send-keys -t test -l $'\e[<0;60;14m'
sleep 0.5
capture >"$work/after"
drawn="$(python3 "$lib/screen.py" changed "$work/still" "$work/after")"
[ "$drawn" -ge 10 ] || fail "the drag drew nothing: $drawn cells changed"

t send-keys -t test Escape
status="$(wait_for_end)"
[ "$status" -eq 0 ] || fail "rastertour ended with status $status after Esc"
expect_restored "rastertour after Esc"
echo "rastertour in a terminal: ok"
