#!/usr/bin/env bash
# Window sizes and scaling under Xvfb: --scale N opens N times 320 x 240,
# --size WxH that size, and --integer shows whole-number pixels between
# black borders instead of the largest 4:3.
# Usage: sizes_window.sh BUILD_DIR
set -uo pipefail

build="${1:?usage: $0 BUILD_DIR}"
seascape="$build/seascape/seascape"
picture="$(dirname "$0")/lib/picture.py"

# shellcheck source=lib/desktop.sh
source "$(dirname "$0")/lib/desktop.sh"

require_tools Xvfb openbox xdotool wmctrl xwd python3 timeout
[ -x "$seascape" ] || fail "no seascape binary at $seascape"

start_desktop

# Runs seascape with the options given and checks the window's size ($1)
# and where the picture lies in it ($2: left top right bottom).
check() {
  local size="$1" box="$2"
  shift 2
  timeout --foreground 30 "$seascape" "$@" 2>"$work/stderr" &
  local scene=$!
  pids+=("$scene")
  local window
  window="$(find_window "seascape")"
  [ -n "$window" ] || fail "no seascape window with $*; stderr: $(cat "$work/stderr")"
  wait_until 20 window_size_is "$window" "$size" || fail "with $* the window is $seen, not $size"
  wait_until 20 picture_box_is "$window" "$box" || fail "with $* the picture lies at $seen, not $box"
  xdotool windowfocus --sync "$window" && xdotool key Escape
  wait "$scene" || fail "seascape exited with $? after Esc with $*"
  # The next search must not find this window on its way out.
  wait_until 20 no_window_named seascape
}
picture_box_is() {
  xwd -silent -id "$1" >"$work/shot.xwd" || return 1
  seen="$(python3 "$picture" box "$work/shot.xwd")"
  [ "$seen" = "$2" ]
}

check 640x480 "0 0 640 480" --scale 2
check 640x400 "0 0 640 400" --scale 2 --square-pixels
check 800x700 "0 50 800 650" --size 800x700
check 800x700 "80 150 720 550" --size 800x700 --integer

echo "sizes window: all checks passed"
