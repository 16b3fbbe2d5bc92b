#!/usr/bin/env bash
# seascape in a real window under Xvfb: the scene shows, a typed key ends it
# with status 0, closing the window ends it too, and with no display at all
# it says so and ends with status 1.
# Usage: seascape_window.sh BUILD_DIR
set -uo pipefail

build="${1:?usage: $0 BUILD_DIR}"
seascape="$build/seascape/seascape"

# shellcheck source=lib/desktop.sh
source "$(dirname "$0")/lib/desktop.sh"

require_tools Xvfb openbox xdotool wmctrl timeout
[ -x "$seascape" ] || fail "no seascape binary at $seascape"

start_desktop

# Starts seascape (bounded in time) with stderr to a file; sets window.
start_seascape() {
  timeout 30 "$seascape" 2>"$work/stderr" &
  scene=$!
  pids+=("$scene")
  window="$(find_window "seascape")"
  [ -n "$window" ] || fail "no seascape window appeared; stderr: $(cat "$work/stderr")"
  xdotool windowfocus --sync "$window" || fail "cannot focus the seascape window"
}

# Waits for the scene to end; fails unless it ended with status 0 and said nothing.
expect_clean_end() {
  wait "$scene"
  local status=$?
  [ "$status" -eq 0 ] || fail "seascape exited with $status after $1; stderr: $(cat "$work/stderr")"
  [ ! -s "$work/stderr" ] || fail "seascape wrote to stderr: $(cat "$work/stderr")"
}

# 1. The scene shows, and any key ends it with status 0. A loaded machine
# may take a while for the first frame, so the look is retried.
start_seascape
# The scene: more than 9 in 10 of the window lit, as seascape goes on.
scene_shown() {
  kill -0 "$scene" 2>/dev/null || fail "seascape ended before a key was typed: $(cat "$work/stderr")"
  window_lit "$window" 0.9
}
wait_until 30 scene_shown || fail "the window is mostly black (lit fraction $seen)"
xdotool key q || fail "xdotool could not type"
expect_clean_end "a key"

# 2. Closing the window through the window manager ends it the same way.
start_seascape
wmctrl -c seascape || fail "wmctrl could not close the window"
expect_clean_end "the window was closed"

# 3. With no display at all there is nothing to watch and no key to press.
DISPLAY='' SDL_VIDEODRIVER=x11 timeout 10 "$seascape" 2>"$work/nodisplay"
status=$?
[ "$status" -eq 1 ] || fail "seascape without a display exited with $status"
printf 'seascape: no display is available\n' | cmp -s - "$work/nodisplay" ||
  fail "seascape without a display wrote: $(cat "$work/nodisplay")"

echo "seascape window: all checks passed"
