#!/usr/bin/env bash
# The picture in a real xterm under Xvfb, as a person starts it (no
# COLORTERM, its white background):
# 1. after seconds of sixels (xterm -ti vt340) Esc still ends ringdemo soon:
#    the terminal is never so far behind the pictures that it reads the key
#    late; the time from the key to the end is printed; in an xterm larger
#    than its largest sixel image, the picture is kept within it;
# 2. the bars beside the picture are black, not the terminal's white;
# 3. xterm -tn xterm-direct is found to have true colour from its terminfo
#    entry alone: seascape's sea is its own colour there, not in a stock
#    xterm (256 colours).
# Skipped (77) where xterm is not installed.
# Usage: xterm_terminal.sh BUILD_DIR
set -uo pipefail

build="${1:?usage: $0 BUILD_DIR}"
mode13="$build/tools/mode13"

lib="$(cd "$(dirname "$0")/../window/lib" && pwd)"
# shellcheck source=../window/lib/desktop.sh
source "$lib/desktop.sh"

skip_without_tools xterm Xvfb xdotool xwd python3
[ -x "$mode13" ] || fail "no mode13 binary at $mode13"
infocmp xterm-direct >/dev/null 2>&1 ||
  fail "no terminfo entry xterm-direct (ncurses-term; scripts/bootstrap.sh installs it)"

# Not in a subshell: the server's pid must reach pids, to be ended with the test.
start_xvfb 1280x1024x24 >"$work/display"
DISPLAY="$(cat "$work/display")"
export DISPLAY
unset COLORTERM TMUX

# xterm's own font (6 x 13 cells) and internal border.
border=2

# in_xterm COLUMNS ROWS XTERM_OPTIONS -- COMMAND...: a fresh xterm of that
# size runs the command; its status goes to $work/status when it ends, and
# window is the xterm's window.
xterms=0
in_xterm() {
  local columns=$1 rows=$2 options=()
  shift 2
  while [ "$1" != -- ]; do
    options+=("$1")
    shift
  done
  shift
  window_found() {
    window="$(xdotool search --onlyvisible --class "^$class\$" 2>/dev/null | head -n1)"
    [ -n "$window" ]
  }
  # On a loaded machine an xterm has now and then shown no window at all;
  # one that has not in 20 s is ended and started again, three times at most.
  local attempt
  for attempt in 1 2 3; do
    xterms=$((xterms + 1))
    class="mode13-xterm-$xterms"
    rm -f "$work/status"
    # shellcheck disable=SC2016 # expanded by the shell in the xterm
    xterm "${options[@]}" -geometry "${columns}x$rows" -class "$class" \
      -e sh -c '"$@" 2>"$0/errors"; echo $? >"$0/status"' "$work" "$@" \
      </dev/null >"$work/xterm.log" 2>&1 &
    pids+=($!)
    wait_until 20 window_found && break
    echo "no window in 20 s from xterm ${options[*]} (attempt $attempt): $(cat "$work/xterm.log")" >&2
    kill "${pids[-1]}" 2>/dev/null
    wait "${pids[-1]}" 2>/dev/null
    [ "$attempt" -lt 3 ] || fail "no window from xterm ${options[*]} in three attempts"
  done
  eval "$(xdotool getwindowgeometry --shell "$window")"
  cell_width=$(((WIDTH - 2 * border) / columns))
  cell_height=$(((HEIGHT - 2 * border) / rows))
}

shot() { xwd -silent -id "$window" >"$work/shot.xwd" 2>/dev/null; }

# The picture is up: the middle of the window neither the terminal's white
# nor black.
picture_shown() {
  shot || return 1
  local box=($((WIDTH / 4)) $((HEIGHT / 4)) $((WIDTH * 3 / 4)) $((HEIGHT * 3 / 4)))
  local dark light
  dark="$(python3 "$lib/picture.py" dark "$work/shot.xwd" "${box[@]}")"
  light="$(python3 "$lib/picture.py" light "$work/shot.xwd" "${box[@]}")"
  seen="dark $dark, white $light of the middle"
  python3 -c "import sys; sys.exit(not ($dark < 0.9 and $light < 0.1))"
}

# The bars left and right of the 4:3 picture, within the cells, are black.
# Their width is at least as here (pixel graphics keep the bottom row free,
# which narrows the picture), less a cell for the rounding to whole cells.
bars_black() {
  local area_width=$((WIDTH - 2 * border)) area_height=$((HEIGHT - 2 * border))
  local bar=$(((area_width - area_height * 4 / 3) / 2))
  local top=$((border + cell_height)) bottom=$((HEIGHT - border - cell_height))
  local left right
  [ "$bar" -gt $((3 * cell_width)) ] || fail "no room for bars in a window of ${WIDTH}x$HEIGHT"
  shot || fail "no screenshot of xterm"
  left="$(python3 "$lib/picture.py" dark "$work/shot.xwd" \
    $((border + cell_width)) "$top" $((border + bar - cell_width)) "$bottom")"
  right="$(python3 "$lib/picture.py" dark "$work/shot.xwd" \
    $((WIDTH - border - bar + cell_width)) "$top" $((WIDTH - border - cell_width)) "$bottom")"
  echo "$1: the bars are $left (left) and $right (right) black"
  python3 -c "import sys; sys.exit(not ($left > 0.99 and $right > 0.99))" ||
    fail "$1: the bars beside the picture are not black"
}

# Esc ends the program in the xterm within a deadline that a loaded machine
# keeps (it takes a tenth of a second; a terminal that reads it behind
# pictures took over 30 s); prints the time it took.
end_with_esc() {
  xdotool windowfocus --sync "$window" || fail "xterm could not take the focus"
  local pressed=$EPOCHREALTIME
  xdotool key Escape
  wait_for 3 "the program to end after Esc ($1)" file_not_empty "$work/status"
  local ended=$EPOCHREALTIME
  echo "$1: Esc to the end: $(python3 -c "print(f'{$ended - $pressed:.2f}')") s"
  [ "$(cat "$work/status")" = 0 ] ||
    fail "$1: the program ended with status $(cat "$work/status") after Esc: $(cat "$work/errors")"
}

# A new picture in the window, as ringdemo moves: counts them in pictures.
pictures=0
previous=""
new_picture() {
  shot || return 1
  local now
  now="$(md5sum <"$work/shot.xwd")"
  [ "$now" = "$previous" ] && return 1
  previous="$now"
  pictures=$((pictures + 1))
}
pictures_seen() {
  new_picture
  seen="$pictures pictures"
  [ "$pictures" -ge "$1" ]
}

# 1. Sixels in a window whose whole height the picture takes (within the
# 1000 x 1000 that xterm's sixel images may have): each picture is a large image for xterm
# to decode, and it must not fall behind them. Esc once xterm has shown
# twenty of them, seconds as a person watches before pressing a key.
in_xterm 190 57 -ti vt340 -- "$mode13" run ringdemo --terminal=sixels
wait_for 30 "ringdemo's picture in xterm" picture_shown
bars_black "sixels"
wait_for 60 "20 pictures of ringdemo in xterm" pictures_seen 20
end_with_esc "ringdemo after sixels"

# An xterm larger than its sixel images may be: the picture is kept within
# them, not sent larger and never shown.
in_xterm 210 75 -ti vt340 -- "$mode13" run ringdemo --terminal=sixels
wait_for 30 "ringdemo's picture in a large xterm" picture_shown
end_with_esc "ringdemo in a large xterm"

# 2, 3. seascape's sea where the picture is, in the colours found: its own
# in true colour; in a stock xterm (TERM=xterm, 256 colours) another.
"$mode13" shot seascape --frames 10 -o "$work/sea.png" || fail "no screenshot of seascape"
read -r sea _ <<<"$(python3 "$lib/picture.py" colours "$work/sea.png")"
while read -r colours what options; do
  read -r -a options <<<"$options"
  in_xterm 120 30 "${options[@]}" -- "$mode13" run seascape --terminal
  wait_for 30 "seascape's picture in $what" picture_shown
  bars_black "$what"
  found="$(python3 "$lib/picture.py" commonest "$work/shot.xwd" \
    $((WIDTH / 4)) $((HEIGHT / 3)) $((WIDTH * 3 / 4)) $((HEIGHT * 2 / 3)))"
  echo "$what: the sea is $found (seascape's is $sea)"
  if [ "$colours" = true ]; then
    [ "$found" = "$sea" ] || fail "$what: the sea is $found, not seascape's $sea"
  else
    [ "$found" != "$sea" ] || fail "$what: the sea is in true colour"
  fi
  end_with_esc "seascape in $what"
done <<'CASES'
256 stock-xterm
true xterm-direct -tn xterm-direct
CASES
echo "xterm: ok"
