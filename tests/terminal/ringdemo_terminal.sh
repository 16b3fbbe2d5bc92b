#!/usr/bin/env bash
# ringdemo in a terminal (tmux): the picture fills a 4:3 box centred in
# panes of several shapes and follows a resize, Space re-rolls the colours,
# Esc ends it with status 0, the credit line comes after the terminal is
# given back.
# Usage: ringdemo_terminal.sh BUILD_DIR
set -uo pipefail

build="${1:?usage: $0 BUILD_DIR}"
mode13="$build/tools/mode13"
# shellcheck source=lib/tmux.sh
source "$(dirname "$0")/lib/tmux.sh"
[ -x "$mode13" ] || fail "no mode13 binary at $mode13"

ringdemo() {
  run_in_pane "$1" "$2" env COLORTERM=truecolor "$mode13" run ringdemo --terminal \
    --clock 1970-01-01T00:00:00
}

# 1. Wide, tall and large panes: the box follows the shape.
for size in "60 40" "200 60" "80 25"; do
  read -r columns rows <<<"$size"
  ringdemo "$columns" "$rows"
  expect_picture "$columns" "$rows"
done

# 2. A resize (SIGWINCH): the box follows the new size, then comes back.
t resize-window -t test -x 120 -y 30 || fail "tmux could not resize the window"
expect_picture 120 30
t resize-window -t test -x 80 -y 25
expect_picture 80 25

# 3. Space re-rolls the palette: the colours of the cells change at once,
# where a short while without a key leaves most of them.
capture >"$work/a"
grep -q '48;2;' "$work/a" || fail "no true colour in the pane"
sleep 0.3  # the short while without a key
capture >"$work/b"
unchanged="$(python3 "$lib/screen.py" same "$work/a" "$work/b")"
[ "$unchanged" -ge 50 ] || fail "the colours changed without a key: only $unchanged% stayed"
t send-keys -t test Space
# At most 10% of the coloured cells kept their colour since the capture b.
rerolled() {
  capture >"$work/c"
  seen="$(python3 "$lib/screen.py" same "$work/b" "$work/c")% stayed"
  [ "${seen%\%*}" -le 10 ]
}
wait_for 20 "Space to change the colours" rerolled

# 4. Esc ends it: status 0, the terminal given back, then the credit line.
t send-keys -t test Escape
status="$(wait_for_end)"
[ "$status" -eq 0 ] || fail "ringdemo ended with status $status after Esc"
expect_restored "after Esc"
screen="$(t capture-pane -p -t test)"
grep -qF "$(ringdemo_credit_line)" <<<"$screen" || fail "no credit line after Esc; the pane shows: $screen"
echo "ringdemo in a terminal: ok"
