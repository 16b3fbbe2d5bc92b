#!/usr/bin/env bash
# The desktop's cursor over the window under Xvfb, as the X server has it
# (XFixes): over seascape it is hidden after standing still (for two
# seconds) and shown again when it moves; over rastertour, which draws its
# own pointer, it is hidden from the start. The window's icon, once the
# program has drawn for a second, is made of its picture.
# Usage: cursor_window.sh BUILD_DIR
set -uo pipefail

build="${1:?usage: $0 BUILD_DIR}"
client="$build/tests/test_client"

# shellcheck source=lib/desktop.sh
source "$(dirname "$0")/lib/desktop.sh"

require_tools Xvfb openbox xdotool wmctrl xprop xwd python3 timeout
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
# Waits for the cursor to be $1 (shown or hidden); $2 says when.
expect_cursor() { wait_for 20 "the cursor to be $1 ($2)" cursor_is "$1"; }
cursor_is() {
  seen="$("$client" cursor)" || fail "the test client cannot read the cursor"
  [ "$seen" = "$1" ]
}
finish() {
  xdotool key Escape
  wait "$program" || fail "$1 exited with $? after Esc; stderr: $(cat "$work/stderr")"
}

start seascape
# Moved again once seascape draws: a loaded machine may have taken longer
# to show the first frame than the cursor stays.
wait_for 30 "seascape's first picture" window_lit "$window" 0.9
xdotool mousemove_relative 20 20
expect_cursor shown "seascape, just after the mouse moved"
expect_cursor hidden "seascape, the mouse standing still"
# The icon comes at the program's 70th frame, which a loaded machine can
# reach late.
wait_until 20 window_has_icon "$window" ||
  fail "seascape's window has no 64 x 64 icon: $(xprop -id "$window" _NET_WM_ICON | head -c 200)"
xdotool mousemove_relative -- -20 -20
expect_cursor shown "seascape, after the mouse moved again"
finish seascape

start rastertour
expect_cursor hidden "rastertour, which draws its own pointer"
xdotool mousemove_relative 20 20
sleep 0.5  # the time it must stay hidden though the mouse moved
cursor_is hidden || fail "rastertour, after the mouse moved: the cursor is $seen"
finish rastertour

echo "cursor window: all checks passed"
