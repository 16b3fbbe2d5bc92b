#!/usr/bin/env bash
# The desktop's cursor over the window under Xvfb, as the X server has it
# (XFixes): over seascape it is hidden after standing still for two
# seconds and shown again when it moves; over rastertour, which draws its
# own pointer, it is hidden from the start. The window's icon, once the
# program has drawn for a second, is made of its picture.
# Usage: cursor_window.sh BUILD_DIR
set -uo pipefail

build="${1:?usage: $0 BUILD_DIR}"
client="$build/tests/test_client"

source "$(dirname "$0")/lib/desktop.sh"

require_tools Xvfb openbox xdotool wmctrl xprop timeout
for program in seascape rastertour; do
  [ -x "$build/$program/$program" ] || fail "no $program binary in $build/$program"
done
[ -x "$client" ] || fail "no test client at $client"

start_desktop

# Starts a program (bounded in time) and puts the mouse in the middle of
# its window; sets program and window.
start() {
  timeout --foreground 60 "$build/$1/$1" 2>"$work/stderr" &
  program=$!
  pids+=("$program")
  window="$(find_window "$1")"
  [ -n "$window" ] || fail "no $1 window appeared; stderr: $(cat "$work/stderr")"
  xdotool windowfocus --sync "$window" || fail "cannot focus the $1 window"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) || fail "xdotool could not move the mouse"
}
expect_cursor() {
  local state
  state="$("$client" cursor)" || fail "the test client cannot read the cursor"
  [ "$state" = "$1" ] || fail "$2: the cursor is $state, not $1"
}
finish() {
  xdotool key Escape
  wait "$program" || fail "$1 exited with $? after Esc; stderr: $(cat "$work/stderr")"
}

start seascape
sleep 0.5
expect_cursor shown "seascape, just after the mouse moved"
sleep 2.5
expect_cursor hidden "seascape, the mouse still for 3 s"
# The icon comes at the program's 70th frame, which a loaded machine can
# reach late: asked for again for a few seconds. The whole answer is read
# before it is searched, since xprop ended early by a closed pipe would fail.
has_icon() {
  local answer
  answer="$(xprop -id "$window" _NET_WM_ICON)"
  [[ "$answer" == *"Icon (64 x 64)"* ]]
}
for _ in $(seq 50); do
  has_icon && break
  sleep 0.1
done
has_icon || fail "seascape's window has no 64 x 64 icon: $(xprop -id "$window" _NET_WM_ICON | head -c 200)"
xdotool mousemove_relative 20 20
sleep 0.5
expect_cursor shown "seascape, after the mouse moved again"
finish seascape

start rastertour
sleep 0.5
expect_cursor hidden "rastertour, which draws its own pointer"
finish rastertour

echo "cursor window: all checks passed"
