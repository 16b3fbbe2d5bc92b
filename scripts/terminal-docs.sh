#!/usr/bin/env bash
# Makes the README's pictures of seascape in a terminal: xterm under Xvfb,
# once in half blocks (what --terminal picks for xterm) and once as sixels
# (xterm as a VT340), each screenshot after six seconds. Needs xvfb, xterm
# and imagemagick. BUILD names the build directory (default build/).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD:-build}"
cmake --build "$build" --target mode13 >/dev/null
mode13="$(realpath "$build/tools/mode13")"

work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
DISPLAY=":$(head -n1 "$work/display")"
export DISPLAY

# shot OUT XTERM_OPTIONS... -- MODE13_OPTIONS...
shot() {
  local out=$1 xterm_options=() 
  shift
  while [ "$1" != -- ]; do xterm_options+=("$1"); shift; done
  shift
  xterm "${xterm_options[@]}" -geometry 150x50+0+0 -fa 'DejaVu Sans Mono' -fs 7 \
    -tn xterm-256color -bg black -title seascape \
    -e env COLORTERM=truecolor "$mode13" run seascape --clock 2024-12-25T13:45:00 "$@" &
  local xterm_pid=$!
  pids+=("$xterm_pid")
  sleep 6
  local window
  window="$(xwininfo -root -tree | awk '/"seascape"/ { print $1; exit }')"
  import -window "$window" "$out"
  kill "$xterm_pid"
  echo "+ $out: $(stat -c %s "$out") bytes" >&2
}

shot docs/terminal-symbols.png -- --terminal
shot docs/terminal-sixels.png -ti vt340 -- --terminal=sixels
