# Shared by the window tests: a private X server with a window manager, a
# scratch directory, and cleanup of everything started, however a test ends.
# Source it, then call require_tools and start_desktop.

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
# the descriptor, so parallel runs cannot clash. Its pid goes into pids, its
# messages into $work/display.$1.log.
start_xvfb() {
  local screen="$1" number="$work/display.$1"
  : >"$number"  # a number from an earlier server of this screen is no answer
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$number" >/dev/null 2>"$number.log" &
  pids+=($!)
  for _ in $(seq 100); do
    [ -s "$number" ] && break
    sleep 0.1
  done
  [ -s "$number" ] || fail "Xvfb ($screen) did not start: $(cat "$number.log")"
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
    export DISPLAY="$(cat "$work/display")"
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm=$!
    pids+=("$wm")
    for _ in $(seq 100); do
      wmctrl -m >/dev/null 2>&1 && return 0
      kill -0 "$wm" 2>/dev/null || break
      sleep 0.1
    done
    echo "desktop, attempt $attempt: openbox did not start on $DISPLAY:" \
      "$(cat "$work/openbox.log"); the X server is" \
      "$(kill -0 "$desktop_server" 2>/dev/null && echo running || echo gone):" \
      "$(cat "$work/display.$screen.log")" >&2
    kill "$wm" "$desktop_server" 2>/dev/null
    wait "$wm" "$desktop_server" 2>/dev/null
  done
  fail "no desktop after three attempts"
}

# Waits up to 10 s for a shown window of exactly this name and prints its id;
# one not yet mapped could not take the focus (BadMatch). It asks again
# rather than with --sync: xdotool's search dies of an X error
# when a window (such as the last program's) goes away while it looks.
find_window() {
  local name="$1" deadline=$((SECONDS + 10)) found
  while [ "$SECONDS" -lt "$deadline" ]; do
    found="$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -n1)"
    if [ -n "$found" ]; then
      echo "$found"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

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
  command -v xwd >/dev/null && command -v python3 >/dev/null || { echo skip; return; }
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
