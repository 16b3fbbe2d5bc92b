#!/usr/bin/env bash
# Makes the README's recordings in docs/ with `mode13 record`, printing
# each command as it runs it. BUILD names the build directory (default
# build/); the tool is built there first.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD:-build}"
cmake --build "$build" --target mode13 >/dev/null
mode13="$build/tools/mode13"

# Runs mode13 record with these arguments, the output file last; a long
# run of --key options is shown by its count.
record() {
  local shown=() keys=0 arg previous=""
  for arg in "$@"; do
    if [ "$arg" = --key ]; then :
    elif [ "$previous" = --key ]; then keys=$((keys + 1))
    else shown+=("$arg"); fi
    previous="$arg"
  done
  if [ "$keys" -gt 4 ]; then
    echo "+ mode13 record ${shown[*]} (and $keys --key options)" >&2
  else
    echo "+ mode13 record $*" >&2
  fi
  "$mode13" record "$@" 2>/dev/null
  echo "  $(stat -c %s "${*: -1}") bytes" >&2
}

# Ten seconds of rings, the palette re-rolled half way.
record ringdemo --clock 1970-01-01T00:00:00 --frames 700 --key 350:space --out docs/ringdemo.gif

# Ten seconds under the sea.
record seascape --clock 2024-12-25T13:45:00 --frames 700 --out docs/seascape.gif

# rastertour: the first five panels with the pointer drifting over each,
# then a star drawn on the sketch pad, the pointer steered by arrow keys
# (2 pixels each, y counting up) and Enter clicking at each point.
keys=()
frame=1
x=160 y=100
key() { keys+=(--key "$frame:$1"); }
for panel in 1 2 3 4 5; do
  if [ "$panel" -gt 1 ]; then key tab; fi
  frame=$((frame + 20))
  if [ $((panel % 2)) -eq 1 ]; then across=right up_down=down dx=2 dy=-2
  else across=left up_down=up dx=-2 dy=2; fi
  for _ in $(seq 30); do
    key "$across"; key "$up_down"
    x=$((x + dx)) y=$((y + dy)) frame=$((frame + 1))
  done
  frame=$((frame + 55))
done
key tab
frame=$((frame + 20))
# Two steps a frame along each axis until the pointer is at (to_x, to_y).
steer() {
  local to_x=$1 to_y=$2 step
  while [ "$x" -ne "$to_x" ] || [ "$y" -ne "$to_y" ]; do
    for step in 1 2; do
      if [ "$x" -lt "$to_x" ]; then key right; x=$((x + 2)); fi
      if [ "$x" -gt "$to_x" ]; then key left; x=$((x - 2)); fi
      if [ "$y" -lt "$to_y" ]; then key up; y=$((y + 2)); fi
      if [ "$y" -gt "$to_y" ]; then key down; y=$((y - 2)); fi
    done
    frame=$((frame + 1))
  done
  key enter
  frame=$((frame + 4))
}
for point in "160 150" "128 50" "212 112" "108 112" "192 50" "160 150"; do
  steer $point
done
frames=$((frame + 70))
record rastertour --clock 2024-12-25T13:45:00 --frames "$frames" "${keys[@]}" --out docs/rastertour.gif

# The programming guide's pictures, one gallery program each.
cmake --build "$build" --target gallery >/dev/null
for picture in $(grep -o 'programming/[a-z]*\.png' docs/programming.md | sort -u); do
  name=$(basename "$picture" .png)
  echo "+ gallery shot $name --frames 0 --clock 2024-12-25T13:45:00 --aspect -o docs/$picture" >&2
  "$build/examples/gallery/gallery" shot "$name" --frames 0 --clock 2024-12-25T13:45:00 --aspect \
    -o "docs/$picture"
done
