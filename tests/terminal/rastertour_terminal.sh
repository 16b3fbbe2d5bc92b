#!/usr/bin/env bash
# rastertour in a terminal (tmux): a panel key, then a drag with the mouse
# (SGR reports, as terminals send them) draws on the sketch pad; Esc ends it
# with status 0 and the terminal given back.
# Usage: rastertour_terminal.sh BUILD_DIR
set -uo pipefail

build="${1:?usage: $0 BUILD_DIR}"
mode13="$build/tools/mode13"
# shellcheck source=lib/tmux.sh
source "$(dirname "$0")/lib/tmux.sh"
[ -x "$mode13" ] || fail "no mode13 binary at $mode13"

run_in_pane 80 25 env COLORTERM=truecolor "$mode13" run rastertour --terminal
expect_picture 80 25
capture >"$work/first"
t send-keys -t test 6  # the sketch pad
wait_for 20 "the sketch pad" pane_changed_from "$work/first"
# Two captures a tenth of a second apart are the same.
pane_steady() {
  capture >"$work/steady"
  sleep 0.1
  ! pane_changed_from "$work/steady"
}
wait_for 20 "the sketch pad drawn whole" pane_steady
capture >"$work/before"
sleep 0.3  # the time it must stay as it is
capture >"$work/still"
[ "$(python3 "$lib/screen.py" changed "$work/before" "$work/still")" -eq 0 ] ||
  fail "the sketch pad changed by itself"

# Left button down at cell (20, 10), dragged to (60, 14), let go.
t send-keys -t test -l $'\e[<0;20;10M'
for column in 30 40 50 60; do
  sleep 0.05  # a hand's pace: the moves come in frames of their own
  t send-keys -t test -l $'\e[<32;'"$column"$';14M'
done
t send-keys -t test -l $'\e[<0;60;14m'
# At least 10 cells differ from the sketch pad before the drag.
drawn() {
  capture >"$work/after"
  seen="$(python3 "$lib/screen.py" changed "$work/still" "$work/after") cells changed"
  [ "${seen%% *}" -ge 10 ]
}
wait_for 20 "the drag to draw" drawn

t send-keys -t test Escape
status="$(wait_for_end)"
[ "$status" -eq 0 ] || fail "rastertour ended with status $status after Esc"
expect_restored "rastertour after Esc"
echo "rastertour in a terminal: ok"
