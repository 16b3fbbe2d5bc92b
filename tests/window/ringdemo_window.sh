#!/usr/bin/env bash
# ringdemo in a real window under Xvfb, used as a person would: keys typed
# into the focused window, the window closed through the window manager.
# Usage: ringdemo_window.sh BUILD_DIR
set -uo pipefail

build="${1:?usage: $0 BUILD_DIR}"
ringdemo="$build/ringdemo/ringdemo"

# shellcheck source=lib/desktop.sh
source "$(dirname "$0")/lib/desktop.sh"

require_tools Xvfb openbox xdotool wmctrl xprop timeout
[ -x "$ringdemo" ] || fail "no ringdemo binary at $ringdemo"

credit="$(ringdemo_credit_line)"
[ -n "$credit" ] || fail "cannot read the credit line from ringdemo/program.hpp"

start_desktop

# Starts ringdemo (bounded in time) with stderr to the named file; sets window.
start_ringdemo() {
  local stderr_file="$1"
  timeout 30 "$ringdemo" 2>"$stderr_file" &
  demo=$!
  pids+=("$demo")
  window="$(find_window "ringdemo")"
  [ -n "$window" ] || fail "no ringdemo window appeared; stderr: $(cat "$stderr_file")"
  xdotool windowfocus --sync "$window" || fail "cannot focus the ringdemo window"
}

# 1. Keys other than Esc re-roll the palette; closing the window ends the
# program normally with the credit line.
start_ringdemo "$work/stderr"
xdotool key --delay 100 space a F1 Left || fail "xdotool could not type"
wait_for 30 "ringdemo's icon" window_has_icon "$window"
wait_until 20 window_lit "$window" 0.5 || fail "the window is mostly black (lit fraction $seen)"
# Xvfb has no GPU: the picture goes through the window surface, and no
# OpenGL renderer was started (its software rasteriser's threads would stay).
program="$(awk '{ print $1 }' "/proc/$demo/task/$demo/children" 2>/dev/null)"
if [ -n "$program" ]; then
  tasks=("/proc/$program/task"/*)
  [ "${#tasks[@]}" -eq 1 ] || fail "ringdemo runs ${#tasks[@]} threads in a window on Xvfb"
fi
wmctrl -c ringdemo || fail "wmctrl could not close the window"
wait "$demo"
status=$?
[ "$status" -eq 0 ] || fail "ringdemo exited with $status after the window was closed; stderr: $(cat "$work/stderr")"
grep -qxF "$credit" "$work/stderr" || fail "no credit line on stderr: $(cat "$work/stderr")"

# 2. With no display there is no mode 13h.
DISPLAY='' SDL_VIDEODRIVER=x11 timeout 10 "$ringdemo" 2>"$work/novga"
status=$?
[ "$status" -eq 255 ] || fail "ringdemo without a display exited with $status"
printf 'VGA Required!\n' | cmp -s - "$work/novga" ||
  fail "ringdemo without a display wrote: $(cat "$work/novga")"

# 3. Esc ends the program; a credit line that cannot be written gives 255.
start_ringdemo /dev/full
xdotool key Escape || fail "xdotool could not type Esc"
wait "$demo"
status=$?
[ "$status" -eq 255 ] || fail "ringdemo 2>/dev/full exited with $status after Esc"

echo "ringdemo window: all checks passed"
