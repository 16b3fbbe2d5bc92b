#!/usr/bin/env bash
# rastertour's first panel (a still picture) in kitty under Xvfb, as kitty
# graphics: the window's pixels at the centre of each screen pixel are the
# colours of the tool's own screenshot, the picture 4:3 within a cell, and
# it stays on screen from one screenshot to the next; and ringdemo's
# moving picture never leaves its place black between two images, in 20
# screenshots 0.2 s apart. Skipped (77) where kitty is not installed.
# Usage: kitty_terminal.sh BUILD_DIR
set -uo pipefail

build="${1:?usage: $0 BUILD_DIR}"
mode13="$build/tools/mode13"

lib="$(cd "$(dirname "$0")/../window/lib" && pwd)"
# shellcheck source=../window/lib/desktop.sh
source "$lib/desktop.sh"

skip_without_tools kitty Xvfb xdotool xwd python3
[ -x "$mode13" ] || fail "no mode13 binary at $mode13"

clock=1970-01-01T00:00:00
"$mode13" shot rastertour --frames 10 --clock "$clock" -o "$work/want.png" ||
  fail "no screenshot of rastertour"
# Not in a subshell: the server's pid must reach pids, to be ended with the test.
start_xvfb 1920x1200x24 >"$work/display"
DISPLAY="$(cat "$work/display")"
export DISPLAY

# The lit part of window $1 as it is now, in $work/shot.xwd.
window_lit() {
  xwd -silent -id "$1" >"$work/shot.xwd" 2>/dev/null || return 1
  seen="$(python3 "$lib/picture.py" box "$work/shot.xwd" 2>/dev/null)"
  [ -n "$seen" ]
}

# Cells of 9 x 18 or so at this font size; the picture checked at two sizes.
for size in "200 60" "80 25"; do
  read -r columns rows <<<"$size"
  class="mode13-kitty-$columns"
  kitty --config NONE -o remember_window_size=no -o initial_window_width="${columns}c" \
    -o initial_window_height="${rows}c" -o font_size=11 --class "$class" \
    "$mode13" run rastertour --terminal=kitty --clock "$clock" >"$work/kitty.log" 2>&1 &
  kitty_pid=$!
  pids+=("$kitty_pid")
  window_found() {
    window="$(xdotool search --onlyvisible --class "^$class\$" 2>/dev/null | head -n1)"
    [ -n "$window" ]
  }
  wait_for 30 "kitty's window" window_found
  wait_for 30 "the picture in kitty" window_lit "$window"
  # Painted whole: the same two screenshots a moment apart.
  previous=""
  painted() {
    window_lit "$window" || return 1
    local now
    now="$(md5sum <"$work/shot.xwd")"
    [ "$now" = "$previous" ] && return 0
    previous="$now"
    return 1
  }
  wait_for 30 "a still picture in kitty" painted

  read -r left top right bottom <<<"$seen"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  cell_width=$((WIDTH / columns))
  cell_height=$((HEIGHT / rows))
  # 4:3 to within a cell each way.
  width=$((right - left))
  height=$((bottom - top))
  off=$((width * 3 - height * 4))
  [ "${off#-}" -le $((cell_width * 3 + cell_height * 4)) ] ||
    fail "$columns x $rows: the picture is $width x $height, not 4:3 (cells $cell_width x $cell_height)"
  differ="$(python3 "$lib/picture.py" compare "$work/shot.xwd" "$work/want.png")"
  python3 -c "import sys; sys.exit(float('$differ') > 0.001)" ||
    fail "$columns x $rows: $differ of the screen pixels differ from the tool's screenshot"
  kill "$kitty_pid"
  wait "$kitty_pid" 2>/dev/null
done
echo "rastertour in kitty: ok"

# ringdemo's picture, lit all over once it has started (a navy background),
# as each new image replaces the last; where rastertour's was at 80 x 25,
# less a few pixels for the edges' rounding.
box=($((left + 4)) $((top + 4)) $((right - 4)) $((bottom - 4)))
class="mode13-kitty-ringdemo"
kitty --config NONE -o remember_window_size=no -o initial_window_width=80c \
  -o initial_window_height=25c -o font_size=11 --class "$class" \
  "$mode13" run ringdemo --terminal=kitty >"$work/kitty.log" 2>&1 &
kitty_pid=$!
pids+=("$kitty_pid")
wait_for 30 "kitty's window" window_found
covers_box() {
  window_lit "$window" || return 1
  read -r left top right bottom <<<"$seen"
  [ "$left" -le "${box[0]}" ] && [ "$top" -le "${box[1]}" ] &&
    [ "$right" -ge "${box[2]}" ] && [ "$bottom" -ge "${box[3]}" ]
}
wait_for 30 "ringdemo's whole picture in kitty" covers_box
for shot in $(seq 20); do
  xwd -silent -id "$window" >"$work/ringdemo.$shot.xwd" || fail "no screenshot of kitty"
  sleep 0.2
done
black=0
for shot in $(seq 20); do
  dark="$(python3 "$lib/picture.py" dark "$work/ringdemo.$shot.xwd" "${box[@]}")"
  python3 -c "import sys; sys.exit(float('$dark') > 0.5)" || {
    echo "ringdemo in kitty, screenshot $shot: $dark of the picture dark"
    black=$((black + 1))
  }
done
echo "ringdemo in kitty: $black of 20 screenshots 0.2 s apart black where the picture is"
[ "$black" = 0 ] || fail "ringdemo's picture in kitty went black in $black of 20 screenshots"
kill "$kitty_pid"
wait "$kitty_pid" 2>/dev/null
