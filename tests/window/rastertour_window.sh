#!/usr/bin/env bash
# rastertour in a real window under Xvfb, used as a person would: a panel
# picked with a key, the mouse moved and clicked over the picture, Alt held
# for the middle button, Esc to end. Screenshots of the window show that the
# pointer follows the mouse and that the clicks drew where they were made.
# Usage: rastertour_window.sh BUILD_DIR
set -uo pipefail

build="${1:?usage: $0 BUILD_DIR}"
tour="$build/rastertour/rastertour"

lib="$(cd "$(dirname "$0")/lib" && pwd)"
# shellcheck source=lib/desktop.sh
source "$lib/desktop.sh"

require_tools Xvfb openbox xdotool wmctrl xwd python3 timeout
[ -x "$tour" ] || fail "no rastertour binary at $tour"

start_desktop

# Reads an xwd dump of the window: finds the picture (the part that is not
# black: both bars reach the picture's edges) and answers questions about
# library pixels (x from the left, y up from the bottom line of 320 x 200).
cat >"$work/look.py" <<'PY'
import sys
from picture import read_xwd

def picture(width, height, rgb):
    xs, ys = [], []
    for y in range(0, height, 2):
        for x in range(0, width, 2):
            if sum(rgb(x, y)) > 24:
                xs.append(x)
                ys.append(y)
    return min(xs), min(ys), max(xs) + 2, max(ys) + 2

def main():
    width, height, rgb = read_xwd(sys.argv[1])
    if sys.argv[2] == "bounds":  # where the picture lies in the window
        print(*picture(width, height, rgb))
        return
    left, top, right, bottom = map(int, open(sys.argv[1] + ".bounds").read().split())
    def lib(x, y):
        wx = int(left + (x + 0.5) * (right - left) / 320)
        wy = int(top + (199 - y + 0.5) * (bottom - top) / 200)
        return wx, wy
    command = sys.argv[2]
    if command == "where":  # window pixel of library pixel x y
        print(*lib(int(sys.argv[3]), int(sys.argv[4])))
    elif command == "library":  # library pixel of window pixel x y
        wx, wy = int(sys.argv[3]), int(sys.argv[4])
        print(int((wx - left) * 320 / (right - left)), 199 - int((wy - top) * 200 / (bottom - top)))
    elif command == "colour":  # r g b of library pixel x y
        print(*rgb(*lib(int(sys.argv[3]), int(sys.argv[4]))))
    elif command == "region":  # the colours of a library rectangle x0 y0 x1 y1, as one line
        x0, y0, x1, y1 = map(int, sys.argv[3:7])
        print([rgb(*lib(x, y)) for y in range(y0, y1) for x in range(x0, x1)])

main()
PY

shots=0
look() { PYTHONPATH="$lib" python3 "$work/look.py" "$work/shot.xwd" "$@"; }
# A shot of the window and where the picture lies in it; status 1 while
# there is no picture to be found.
try_shoot() {
  xwd -silent -id "$window" >"$work/shot.xwd" || return 1
  look bounds >"$work/shot.xwd.bounds" 2>/dev/null || return 1
  [ -n "${RASTERTOUR_SHOTS:-}" ] && cp "$work/shot.xwd" "$RASTERTOUR_SHOTS/shot$((++shots)).xwd"
  return 0
}
shoot() { try_shoot || fail "cannot read the picture in the window"; }
is_white() { python3 -c "import sys; sys.exit(0 if min(map(int, '$1'.split())) > 230 else 1)"; }
is_black() { python3 -c "import sys; sys.exit(0 if max(map(int, '$1'.split())) < 24 else 1)"; }
is_red() {
  python3 -c "import sys; r, g, b = map(int, '$1'.split()); sys.exit(0 if r > 200 and g < 150 and b < 150 else 1)"
}

# Moves the mouse over library pixel x y (from the last shot's geometry).
point_at() {
  local wx wy
  read -r wx wy < <(look where "$1" "$2")
  xdotool mousemove --window "$window" "$wx" "$wy" || fail "xdotool could not move the mouse"
}
# A press held long enough for the program's poll, which comes once a frame,
# and let go as long before what comes next.
press() {
  if ! { xdotool mousedown "$1" && sleep 0.2 && xdotool mouseup "$1"; }; then
    fail "xdotool could not press button $1"
  fi
  sleep 0.2
}

# Conditions on a new shot; each leaves what it saw in $seen.
# The pen's swatch in the title bar passes the test $1 (is_white, is_red).
swatch_is() {
  try_shoot || return 1
  seen="$(look colour 240 194)"
  "$1" "$seen"
}
# The program's pointer has its tip (black outline) on library pixel x y,
# white inside.
pointer_at() {
  try_shoot || return 1
  local tip body
  tip="$(look colour "$1" "$2")"
  body="$(look colour $(($1 + 1)) $(($2 - 2)))"
  seen="tip $tip, body $body"
  is_black "$tip" && is_white "$body"
}
# The program's pointer is where the mouse is.
pointer_under_mouse() {
  try_shoot || return 1
  local lx ly mouse_x mouse_y left top
  read -r mouse_x mouse_y < <(eval "$(xdotool getmouselocation --shell)" && echo "$X $Y")
  read -r left top < <(eval "$(xdotool getwindowgeometry --shell "$window")" && echo "$X $Y")
  read -r lx ly < <(look library $((mouse_x - left)) $((mouse_y - top)))
  pointer_at "$lx" "$ly" && return 0
  seen="at ($lx, $ly): $seen"
  return 1
}
# The region of library pixels (x0 y0 x1 y1) is as the text $5 has it, or
# (with $6 "not") is not.
region_is() {
  try_shoot || return 1
  local now
  now="$(look region "$1" "$2" "$3" "$4")"
  if [ "${6:-}" = not ]; then [ "$now" != "$5" ]; else [ "$now" = "$5" ]; fi
}


timeout 60 "$tour" 2>"$work/stderr" &
program=$!
pids+=("$program")
window="$(find_window "rastertour")"
[ -n "$window" ] || fail "no rastertour window appeared; stderr: $(cat "$work/stderr")"
xdotool windowfocus --sync "$window" || fail "cannot focus the rastertour window"
wait_for 30 "the first panel, with a white pen" swatch_is is_white

# The sketch pad, whose background holds no white where the test draws.
title="$(look region 3 192 60 199)"
xdotool key 6 || fail "xdotool could not type"
wait_for 20 "the sketch pad's title" region_is 3 192 60 199 "$title" not

# 1. Two clicks: a point, then a line to the second place. Each press waits
# for the program to have seen where the mouse went.
point_at 60 40
wait_for 20 "the pointer at (60, 40)" pointer_at 60 40
press 1
point_at 200 40
wait_for 20 "the pointer at (200, 40)" pointer_at 200 40
press 1
point_at 250 120
wait_for 20 "the pointer at (250, 120)" pointer_at 250 120
for x in 64 100 130 160 196; do
  c="$(look colour "$x" 40)"
  is_white "$c" || fail "no line at library ($x, 40) after two clicks: colour $c"
done

# 2. The pointer sits on the mouse (as waited for above); where it was
# before, the background is back.
c="$(look colour 201 38)"
is_white "$c" && fail "the pointer's old place (201, 38) still shows it"

# 3. The right button picks the next colour: the title bar's swatch turns red.
c="$(look colour 240 194)"
is_white "$c" || fail "the pen swatch is not white at first: colour $c"
press 3
wait_for 20 "the pen swatch to turn red after a right click" swatch_is is_red

# 4. Alt alone counts as the middle button: the write mode shown changes.
before="$(look region 252 192 282 198)"
xdotool keydown alt || fail "xdotool could not hold Alt"
sleep 0.3  # held across frames, as a person holds it
xdotool keyup alt || fail "xdotool could not let Alt go"
wait_for 20 "the write mode shown to change after holding Alt" region_is 252 192 282 198 "$before" not
after="$(look region 252 192 282 198)"

# 5. Alt+Enter is the host's: the window goes fullscreen and back, and the
# write mode stays as it was. Right after the change of size, with the mouse
# standing still, the program's pointer is where the mouse is.
before="$after"
windowed="$(window_size "$window")"
xdotool key alt+Return || fail "xdotool could not type Alt+Enter"
wait_for 20 "a fullscreen window" window_size_is "$window" 1280x1024
wait_for 20 "the pointer under the mouse after fullscreen" pointer_under_mouse
xdotool key alt+Return || fail "xdotool could not type Alt+Enter"
wait_for 20 "the window back at $windowed" window_size_is "$window" "$windowed"
wait_until 20 region_is 252 192 282 198 "$before" || fail "Alt+Enter changed the write mode shown"

# 6. Esc ends the tour with status 0 and nothing on stderr.
xdotool key Escape || fail "xdotool could not type Esc"
wait "$program"
status=$?
[ "$status" -eq 0 ] || fail "rastertour exited with $status after Esc; stderr: $(cat "$work/stderr")"
[ ! -s "$work/stderr" ] || fail "rastertour wrote to stderr: $(cat "$work/stderr")"

echo "rastertour window: all checks passed"
