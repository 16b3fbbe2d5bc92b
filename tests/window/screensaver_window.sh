#!/usr/bin/env bash
# The programs as screensaver hacks under Xvfb: drawing into a window that a
# small test client made (--window-id, and XSCREENSAVER_WINDOW), and into the
# root window (--root). The picture fills the window at 4:3 with black bars
# over the client's magenta and follows its size; keys typed into the
# window are not the program's; SIGTERM, or the window going away, ends the
# program through its own quit path with status 0. The picture goes to the
# server through shared memory, or through the connection where that is
# turned off, exactly the same either way, and no shared memory is left
# behind.
# Usage: screensaver_window.sh BUILD_DIR
set -uo pipefail

build="${1:?usage: $0 BUILD_DIR}"
seascape="$build/seascape/seascape"
ringdemo="$build/ringdemo/ringdemo"
client="$build/tests/test_client"
picture_check="$build/tests/screensaver_picture"
picture="$(dirname "$0")/lib/picture.py"

# shellcheck source=lib/desktop.sh
source "$(dirname "$0")/lib/desktop.sh"

require_tools Xvfb openbox xdotool wmctrl xwd xwininfo python3 timeout
for binary in "$seascape" "$ringdemo" "$client" "$picture_check"; do
  [ -x "$binary" ] || fail "no binary at $binary"
done

start_desktop
"$seascape" shot --frames 3 --out "$work/headless.png" || fail "seascape shot failed"
headless_colours="$(python3 "$picture" colours "$work/headless.png")"

# Makes a client window of $1 x $2, of the kind $3 (window; preview, a
# child window of that size; input-only); sets client_pid and window.
make_window() {
  rm -f "$work/window_id"  # the last window's id is no answer
  "$client" "${3:-window}" "$1" "$2" >"$work/window_id" &
  client_pid=$!
  pids+=("$client_pid")
  wait_until 20 file_not_empty "$work/window_id"
  window="$(cat "$work/window_id")"
  [ -n "$window" ] || fail "the test client made no window"
}

# Dumps what window $1 (an id, or "root") shows into the file $2.
dump() {
  if [ "$1" = root ]; then xwd -silent -root >"$2"; else xwd -silent -id "$1" >"$2"; fi
}

# Starts a hack (bounded in time) that draws into window $1 (an id, or
# "root"), with stderr to a file; sets hack. Waits for the window to show
# something else than before. In the foreground of timeout, a signal to the
# hack reaches it once, not again through timeout's process group.
# The target as it stands once it stands still: what an earlier hack or
# window left may still be reaching the screen, and a change of it taken
# for the new hack's picture would signal the hack before it can take it.
settled() {
  dump "$1" "$work/before.xwd" && sleep 0.3 && dump "$1" "$work/again.xwd" &&
    cmp -s "$work/before.xwd" "$work/again.xwd"
}
start_hack() {
  local target="$1"
  shift
  wait_until 10 settled "$target" || fail "the window $target kept changing before the hack started"
  timeout --foreground 30 "$@" 2>"$work/stderr" &
  hack=$!
  pids+=("$hack")
  wait_for 30 "$* to draw" drawn_into "$target" "$*"
}
# The hack draws into window $1: what it shows changed; $2 names the hack,
# which fails the test if it ends.
drawn_into() {
  kill -0 "$hack" 2>/dev/null || fail "$2 ended at once; stderr: $(cat "$work/stderr")"
  dump "$1" "$work/now.xwd" && ! cmp -s "$work/before.xwd" "$work/now.xwd"
}

# Ends the hack with SIGTERM: status 0 and stderr as $1 (a file) has it.
end_hack() {
  sleep 1  # a daemon lets a hack run for a while; this one has just drawn
  kill -TERM "$hack"
  wait "$hack"
  local status=$?
  [ "$status" -eq 0 ] || fail "$2 exited with $status after SIGTERM; stderr: $(cat "$work/stderr")"
  cmp -s "$1" "$work/stderr" || fail "$2 wrote to stderr: $(cat "$work/stderr")"
}

# Waits for the lit part of window $1 (an id, or "root") to be the box
# left top right bottom $3, leaving the last dump in the file $2; $4 says
# when.
expect_box() {
  wait_until 20 box_is "$1" "$2" "$3" ||
    fail "$4: the picture lies at $seen, not at $3 (left top right bottom)"
}
box_is() {
  dump "$1" "$2" || return 1
  seen="$(python3 "$picture" box "$2")"
  [ "$seen" = "$3" ]
}

: >"$work/nothing"
credit="$(ringdemo_credit_line)"
printf '%s\n' "$credit" >"$work/credit"

# 1. --window-id (hexadecimal): a 640 x 360 window gets a 480 x 360 picture
# between black bars, in seascape's colours; keys typed at the window do
# not end seascape (any key would); a new size is followed.
make_window 640 360
start_hack "$window" "$seascape" --window-id "$(printf '0x%x' "$window")"
expect_box "$window" "$work/wide.xwd" "80 0 560 360" "in a 640 x 360 window"
colours="$(python3 "$picture" colours "$work/wide.xwd")"
[ "$colours" = "$headless_colours" ] ||
  fail "the window's commonest colours (all, top) are $colours, headless $headless_colours"
xdotool key --window "$window" space a Escape
sleep 0.5  # the time the keys have to end it, which they must not
kill -0 "$hack" 2>/dev/null || fail "keys typed at the window ended seascape"
xdotool windowsize "$window" 400 500 || fail "xdotool could not resize the client window"
expect_box "$window" "$work/tall.xwd" "0 100 400 400" "after a resize to 400 x 500"
end_hack "$work/nothing" seascape
# With --integer the picture is of whole-number pixels: 640 x 360 holds 1 x 1.
xdotool windowsize "$window" 640 360 || fail "xdotool could not resize the client window"
start_hack "$window" "$seascape" --window-id "$window" --integer
expect_box "$window" "$work/integer.xwd" "160 80 480 280" "with --integer in a 640 x 360 window"
end_hack "$work/nothing" seascape

# 2. XSCREENSAVER_WINDOW (decimal) names the window the same way; ringdemo
# ends with its credit line. Then the window going away ends it too.
XSCREENSAVER_WINDOW="$window" start_hack "$window" "$ringdemo"
end_hack "$work/credit" ringdemo
XSCREENSAVER_WINDOW="$window" start_hack "$window" "$ringdemo"
kill "$client_pid"
wait_until 20 process_gone "$hack" || fail "ringdemo went on after its window went away"
wait "$hack" || fail "ringdemo exited with $? after its window went away"

# 3. --root (or -root, as older daemons write it): the desktop's 1280 x 1024
# background gets a 1280 x 960 picture; mode13 run takes it too.
start_hack root "$seascape" -root
expect_box root "$work/root.xwd" "0 32 1280 992" "in the root window"
# A window over the picture and gone again: the part it uncovers is drawn
# again, though otherwise only what changed in the frame goes to the window.
window_gone() { ! xwininfo -id "$1" >/dev/null 2>&1; }
# No more of the picture in the root window is dark than the fraction $1
# (give or take 0.02).
root_as_dark_as() {
  dump root "$work/uncovered.xwd" || return 1
  seen="$(python3 "$picture" dark "$work/uncovered.xwd" 0 32 1280 992)"
  python3 -c "import sys; sys.exit(float('$seen') > float('$1') + 0.02)"
}
make_window 800 600
kill "$client_pid"
wait "$client_pid" 2>/dev/null
wait_for 20 "the client window to go" window_gone "$window"
before="$(python3 "$picture" dark "$work/root.xwd" 0 32 1280 992)"
wait_until 20 root_as_dark_as "$before" ||
  fail "after a window over it went away, $seen of the picture is dark ($before before)"
end_hack "$work/nothing" seascape
start_hack root "$build/tools/mode13" run ringdemo --root
end_hack "$work/credit" "mode13 run ringdemo --root"

# 3b. As the daemon's settings preview starts a hack: the entry's command,
# --root and all, with --window-id added for a small child window of its
# dialog. The window named wins: the scene fills the child (4:3, no bars),
# none of the client's magenta is left. --fps draws the frame rate, white
# on black, over the picture's top left corner.
magenta="255,0,255"
no_magenta_in() {
  dump "$1" "$2" || return 1
  seen="$(python3 "$picture" count "$2" "$magenta")"
  [ "$seen" = 0 ]
}
for binary in "$seascape" "$ringdemo"; do
  name="$(basename "$binary")"
  make_window 200 150 preview
  start_hack "$window" "$binary" --root --window-id "$window"
  wait_until 20 no_magenta_in "$window" "$work/preview.xwd" ||
    fail "$name --root --window-id: $seen magenta pixels left in the preview window"
  end_hack "$([ "$name" = ringdemo ] && echo "$work/credit" || echo "$work/nothing")" "$name"
  start_hack "$window" "$binary" --root --fps --window-id "$window"
  # The counter's white lies within its box at the top left, 1 pixel in.
  counter_drawn() {
    dump "$1" "$work/fps.xwd" || return 1
    seen="$(python3 "$picture" count "$work/fps.xwd" 255,255,255 1 1 60 10)"
    [ "$seen" -gt 20 ]
  }
  wait_until 20 counter_drawn "$window" || fail "$name --fps drew no frame rate ($seen white)"
  end_hack "$([ "$name" = ringdemo ] && echo "$work/credit" || echo "$work/nothing")" "$name"
  kill "$client_pid"
  wait "$client_pid" 2>/dev/null
done
python3 "$picture" count "$work/preview.xwd" 255,255,255 1 1 60 10 >"$work/white"
[ "$(cat "$work/white")" -lt 20 ] ||
  fail "without --fps the preview's corner has $(cat "$work/white") white pixels already"

# 4. What is no window is refused with a reason.
"$seascape" --window-id 0x7 2>"$work/stderr" && fail "--window-id 0x7 was taken"
grep -q "no X window 0x7" "$work/stderr" || fail "no reason for a missing window: $(cat "$work/stderr")"
XSCREENSAVER_WINDOW=junk "$seascape" 2>"$work/stderr" && fail "XSCREENSAVER_WINDOW=junk was taken"
grep -q "XSCREENSAVER_WINDOW 'junk'" "$work/stderr" ||
  fail "no reason for a bad XSCREENSAVER_WINDOW: $(cat "$work/stderr")"

# 5. Frames of small changes, a new colour table and a new window size end
# in exactly the picture the scaler makes of the last frame at once, both
# through shared memory and through the connection (MODE13_NO_SHM), on this
# 24-bit screen and on a 16-bit one, where each pixel is converted to the
# window's layout; one segment at a time, gone with the display.
start_xvfb 800x700x16 >"$work/display16"
# The check on screen $1 (with the environment $3...) succeeds and says $2.
check_picture() {
  local screen="$1" expected="$2" said
  shift 2
  if ! said="$(env DISPLAY="$screen" "$@" "$picture_check" 2>"$work/picture.err")" ||
    [ "$said" != "$expected" ]; then
    fail "on $screen $*: the check said '$said' (wanted '$expected'): $(cat "$work/picture.err")"
  fi
}
for screen in "$DISPLAY" "$(cat "$work/display16")"; do
  check_picture "$screen" "shared memory 1 0"
  check_picture "$screen" "connection 0 0" MODE13_NO_SHM=1
done
# The segment is marked for removal as soon as the server has it, so even a
# hack killed outright leaves none behind.
segments_of() { awk -v pid="$1" 'NR > 1 && $5 == pid' /proc/sysvipc/shm | wc -l; }
segments_are() {
  seen="$(segments_of "$1")"
  [ "$seen" = "$2" ]
}
dump root "$work/before.xwd" || fail "xwd could not read the root window"
"$seascape" --root 2>"$work/stderr" &
hack=$!
pids+=("$hack")
wait_for 30 "seascape --root to draw" drawn_into root "seascape --root"
# Asked again for a while: a loaded machine may see the picture before the
# segment that the next frames go through is in place.
wait_until 10 segments_are "$hack" 1 || fail "seascape --root has $seen shared segments, not 1"
kill -KILL "$hack"
wait "$hack" 2>/dev/null
wait_until 20 segments_are "$hack" 0 || fail "a killed seascape left its shared memory behind"

# 6. Windows no picture fits, through shared memory and through the
# connection: one that shows no pictures (InputOnly) is refused at once
# with a reason; one larger than any picture the host draws has the
# largest in its middle, bars over the rest (all the screen shows of it),
# and ends on SIGTERM as in any window.
for no_shm in "" 1; do
  make_window 640 360 input-only
  MODE13_NO_SHM="$no_shm" timeout 20 "$seascape" --window-id "$window" 2>"$work/stderr"
  status=$?
  [ "$status" -eq 1 ] || fail "an InputOnly window (MODE13_NO_SHM=$no_shm): status $status"
  grep -qx "mode13: X window $(printf '0x%x' "$window") is an InputOnly window: it shows no pictures" \
    "$work/stderr" || fail "no reason for an InputOnly window: $(cat "$work/stderr")"
  kill "$client_pid"
  make_window 27000 20250
  start_hack root env MODE13_NO_SHM="$no_shm" "$seascape" --window-id "$window"
  end_hack "$work/nothing" "seascape in a 27000 x 20250 window (MODE13_NO_SHM=$no_shm)"
  kill "$client_pid"
done

# 7. The daemon's entries are well-formed, end their descriptions as the
# daemon's own do, and ask only for options the binaries take.
config="$(dirname "$0")/../../hosts/screensaver/config"
for program in seascape ringdemo; do
  options="$(python3 - "$config/$program.xml" <<'PY'
import re, sys, xml.etree.ElementTree as tree
root = tree.parse(sys.argv[1]).getroot()
assert root.tag == "screensaver", root.tag
# The daemon shows "Written by NAME; YEAR." as the entry's author and year.
description = root.findtext("_description").strip()
assert re.search(r"\nWritten by [^;\n]+; \d{4}\.$", description), description
print(root.get("name"))
for element in root.iter():
    for key in ("arg", "arg-set"):
        if element.get(key):
            print(element.get(key).split()[0])
PY
)" || fail "$program.xml does not read as a screensaver entry"
  [ "$(head -n1 <<<"$options")" = "$program" ] || fail "$program.xml names $(head -n1 <<<"$options")"
  help="$("$build/$program/$program" run --help)"
  for option in $(tail -n +2 <<<"$options"); do
    grep -q -- "$option" <<<"$help" || fail "$program.xml asks for $option, which $program does not take"
  done
done

echo "screensaver window: all checks passed"
