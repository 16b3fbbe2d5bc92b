# shellcheck shell=bash
# Shared by the window tests: a private X server with a window manager, a
# scratch directory, and cleanup of everything started, however a test ends.
# Source it, then call require_tools and start_desktop.

# shellcheck source=../../lib/wait.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../lib/wait.sh"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/bootstrap.sh installs it)"
  done
}

# For a test of a program that may rightly be missing: skipped (77), not failed.
skip_without_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || {
      echo "SKIP: $tool is not installed"
      exit 77
    }
  done
}

work="$(mktemp -d)"
pids=()
# Only pids that are still this shell's children are ended: a process that
# ended earlier left its pid free, and on a busy machine another test's X
# server or program may have it by now.
cleanup() {
  local pid live=()
  for pid in "${pids[@]}"; do
    [ "$(ps -o ppid= -p "$pid" 2>/dev/null | tr -d ' ')" = "$$" ] && live+=("$pid")
  done
  for pid in "${live[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${live[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

# Starts an X server with the screen $1 (WIDTHxHEIGHTxDEPTH) and prints its
# display (":N"). Xvfb picks a free display number itself and writes it to
# the descriptor, so parallel runs cannot clash. Its pid goes into pids (so
# not called in a subshell, which would leave the server running after the
# test), its messages into $work/display.$1.log.
start_xvfb() {
  local screen="$1" number="$work/display.$1"
  : >"$number"  # a number from an earlier server of this screen is no answer
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$number" >/dev/null 2>"$number.log" &
  pids+=($!)
  wait_until 20 file_not_empty "$number" || fail "Xvfb ($screen) did not start: $(cat "$number.log")"
  echo ":$(head -n1 "$number")"
}

# The desktop the tests run on; openbox lets wmctrl close windows as a
# person would. Sets desktop_server to the X server's pid. On a loaded
# machine openbox has once failed to open a display that had just been
# announced; a desktop that does not come up is reported on stderr and
# made again, three times at most.
start_desktop() {
  local attempt wm screen=1280x1024x24
  for attempt in 1 2 3; do
    # Not in a subshell: the server's pid must reach pids.
    start_xvfb "$screen" >"$work/display"
    desktop_server="${pids[-1]}"
    DISPLAY="$(cat "$work/display")"
    export DISPLAY
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm=$!
    pids+=("$wm")
    wait_until 20 window_manager_settled "$wm" && wmctrl -m >/dev/null 2>&1 && return 0
    echo "desktop, attempt $attempt: openbox did not start on $DISPLAY:" \
      "$(cat "$work/openbox.log"); the X server is" \
      "$(kill -0 "$desktop_server" 2>/dev/null && echo running || echo gone):" \
      "$(cat "$work/display.$screen.log")" >&2
    kill "$wm" "$desktop_server" 2>/dev/null
    wait "$wm" "$desktop_server" 2>/dev/null
  done
  fail "no desktop after three attempts"
}

# The window manager $1 answers, or has ended.
window_manager_settled() { wmctrl -m >/dev/null 2>&1 || process_gone "$1"; }

# Waits up to 30 s for a shown window of exactly this name and prints its id;
# one not yet mapped could not take the focus (BadMatch). It asks again
# rather than with --sync: xdotool's search dies of an X error
# when a window (such as the last program's) goes away while it looks.
find_window() {
  found_window=""
  wait_until 30 window_shown "$1" || return 1
  echo "$found_window"
}

# Sets found_window to the first shown window named exactly $1.
window_shown() {
  found_window="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)"
  [ -n "$found_window" ]
}

# Window $1 has its 64 x 64 icon, which the window host makes of the picture
# at the program's 70th frame: a sign that the program is well into its
# frames. The whole answer is read before it is searched, since xprop ended
# early by a closed pipe would fail.
window_has_icon() {
  local answer
  answer="$(xprop -id "$1" _NET_WM_ICON 2>/dev/null)"
  [[ "$answer" == *"Icon (64 x 64)"* ]]
}

# The size of window $1, WIDTHxHEIGHT.
window_size() {
  (eval "$(xdotool getwindowgeometry --shell "$1")" && echo "${WIDTH}x$HEIGHT")
}
window_size_is() {
  seen="$(window_size "$1")"
  [ "$seen" = "$2" ]
}

# No window, shown or not, is named exactly $1.
no_window_named() { ! xdotool search --name "^$1\$" >/dev/null 2>&1; }

# ringdemo's credit line as the program defines it, without its line break.
ringdemo_credit_line() {
  local source_dir
  source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
  grep -A1 'credit_line =' "$source_dir/ringdemo/program.hpp" | grep -o '"[^"]*"' |
    sed -e 's/^"//' -e 's/\\n"$//' -e 's/"$//'
}

# Fraction of sampled pixels of window $1 that are not black; "skip" when
# xwd or python3 is missing.
lit_fraction() {
  if ! command -v xwd >/dev/null || ! command -v python3 >/dev/null; then
    echo skip
    return
  fi
  xwd -silent -id "$1" | python3 -c '
import struct, sys
d = sys.stdin.buffer.read()
h = struct.unpack(">25I", d[:100])
size, width, height, bpp, bpl, ncolors = h[0], h[4], h[5], h[11], h[12], h[19]
px = d[size + 12 * ncolors:]
step = bpp // 8
lit = sum(1 for y in range(0, height, 8) for x in range(0, width, 8)
          if any(px[y * bpl + x * step + i] for i in range(3)))
print(lit / (((height + 7) // 8) * ((width + 7) // 8)))'
}

# More than the fraction $2 of window $1 is lit (or it cannot be told: no
# xwd or python3); leaves the fraction in $seen.
window_lit() {
  seen="$(lit_fraction "$1")"
  [ "$seen" = skip ] && return 0
  python3 -c "import sys; sys.exit(0 if float('$seen') > $2 else 1)"
}
