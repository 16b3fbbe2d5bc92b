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

source "$(dirname "$0")/lib/desktop.sh"

require_tools Xvfb openbox xdotool wmctrl xwd python3 timeout
for binary in "$seascape" "$ringdemo" "$client" "$picture_check"; do
  [ -x "$binary" ] || fail "no binary at $binary"
done

start_desktop
"$seascape" shot --frames 3 --out "$work/headless.png" || fail "seascape shot failed"
headless_colours="$(python3 "$picture" colours "$work/headless.png")"

# Makes a client window of $1 x $2; sets client_pid and window.
make_window() {
  "$client" window "$1" "$2" >"$work/window_id" &
  client_pid=$!
  pids+=("$client_pid")
  for _ in $(seq 50); do
    [ -s "$work/window_id" ] && break
    sleep 0.1
  done
  window="$(cat "$work/window_id")"
  [ -n "$window" ] || fail "the test client made no window"
}

# Starts a hack (bounded in time) with stderr to a file; sets hack. In the
# foreground of timeout, a signal to the hack reaches it once, not again
# through timeout's process group.
start_hack() {
  timeout --foreground 30 "$@" 2>"$work/stderr" &
  hack=$!
  pids+=("$hack")
  sleep 2
  kill -0 "$hack" 2>/dev/null || fail "$* ended at once; stderr: $(cat "$work/stderr")"
}

# Ends the hack with SIGTERM: status 0 and stderr as $1 (a file) has it.
end_hack() {
  kill -TERM "$hack"
  wait "$hack"
  local status=$?
  [ "$status" -eq 0 ] || fail "$2 exited with $status after SIGTERM; stderr: $(cat "$work/stderr")"
  cmp -s "$1" "$work/stderr" || fail "$2 wrote to stderr: $(cat "$work/stderr")"
}

# The lit part of the dump $1 is the box left top right bottom $2.
expect_box() {
  local box
  box="$(python3 "$picture" box "$1")"
  [ "$box" = "$2" ] || fail "$3: the picture lies at $box, not at $2 (left top right bottom)"
}

: >"$work/nothing"
credit="$(ringdemo_credit_line)"
printf '%s\n' "$credit" >"$work/credit"

# 1. --window-id (hexadecimal): a 640 x 360 window gets a 480 x 360 picture
# between black bars, in seascape's colours; keys typed at the window do
# not end seascape (any key would); a new size is followed.
make_window 640 360
start_hack "$seascape" --window-id "$(printf '0x%x' "$window")"
xwd -silent -id "$window" >"$work/wide.xwd" || fail "xwd could not read the client window"
expect_box "$work/wide.xwd" "80 0 560 360" "in a 640 x 360 window"
colours="$(python3 "$picture" colours "$work/wide.xwd")"
[ "$colours" = "$headless_colours" ] ||
  fail "the window's commonest colours (all, top) are $colours, headless $headless_colours"
xdotool key --window "$window" space a Escape
sleep 0.5
kill -0 "$hack" 2>/dev/null || fail "keys typed at the window ended seascape"
xdotool windowsize "$window" 400 500 || fail "xdotool could not resize the client window"
sleep 1
xwd -silent -id "$window" >"$work/tall.xwd" || fail "xwd could not read the client window"
expect_box "$work/tall.xwd" "0 100 400 400" "after a resize to 400 x 500"
end_hack "$work/nothing" seascape
# With --integer the picture is of whole-number pixels: 640 x 360 holds 1 x 1.
xdotool windowsize "$window" 640 360 || fail "xdotool could not resize the client window"
start_hack "$seascape" --window-id "$window" --integer
xwd -silent -id "$window" >"$work/integer.xwd" || fail "xwd could not read the client window"
expect_box "$work/integer.xwd" "160 80 480 280" "with --integer in a 640 x 360 window"
end_hack "$work/nothing" seascape

# 2. XSCREENSAVER_WINDOW (decimal) names the window the same way; ringdemo
# ends with its credit line. Then the window going away ends it too.
XSCREENSAVER_WINDOW="$window" start_hack "$ringdemo"
[ "$(lit_fraction "$window")" != 0 ] || fail "ringdemo drew nothing into XSCREENSAVER_WINDOW"
end_hack "$work/credit" ringdemo
XSCREENSAVER_WINDOW="$window" start_hack "$ringdemo"
kill "$client_pid"
for _ in $(seq 50); do
  kill -0 "$hack" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$hack" 2>/dev/null && fail "ringdemo went on after its window went away"
wait "$hack" || fail "ringdemo exited with $? after its window went away"

# 3. --root (or -root, as older daemons write it): the desktop's 1280 x 1024
# background gets a 1280 x 960 picture; mode13 run takes it too.
start_hack "$seascape" -root
xwd -silent -root >"$work/root.xwd" || fail "xwd could not read the root window"
expect_box "$work/root.xwd" "0 32 1280 992" "in the root window"
# A window over the picture and gone again: the part it uncovers is drawn
# again, though otherwise only what changed in the frame goes to the window.
make_window 800 600
sleep 1
kill "$client_pid"
sleep 1
xwd -silent -root >"$work/uncovered.xwd" || fail "xwd could not read the root window"
dark="$(python3 "$picture" dark "$work/uncovered.xwd" 0 32 1280 992)"
before="$(python3 "$picture" dark "$work/root.xwd" 0 32 1280 992)"
python3 -c "import sys; sys.exit(float('$dark') > float('$before') + 0.02)" ||
  fail "after a window over it went away, $dark of the picture is dark ($before before)"
end_hack "$work/nothing" seascape
start_hack "$build/tools/mode13" run ringdemo --root
end_hack "$work/credit" "mode13 run ringdemo --root"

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
  said="$(env DISPLAY="$screen" "$@" "$picture_check" 2>"$work/picture.err")" &&
    [ "$said" = "$expected" ] ||
    fail "on $screen $*: the check said '$said' (wanted '$expected'): $(cat "$work/picture.err")"
}
for screen in "$DISPLAY" "$(cat "$work/display16")"; do
  check_picture "$screen" "shared memory 1 0"
  check_picture "$screen" "connection 0 0" MODE13_NO_SHM=1
done
# The segment is marked for removal as soon as the server has it, so even a
# hack killed outright leaves none behind.
segments_of() { awk -v pid="$1" 'NR > 1 && $5 == pid' /proc/sysvipc/shm | wc -l; }
"$seascape" --root 2>"$work/stderr" &
killed=$!
pids+=("$killed")
sleep 2
[ "$(segments_of "$killed")" = 1 ] || fail "seascape --root has $(segments_of "$killed") shared segments, not 1"
kill -KILL "$killed"
wait "$killed" 2>/dev/null
for _ in $(seq 50); do
  [ "$(segments_of "$killed")" = 0 ] && break
  sleep 0.1
done
[ "$(segments_of "$killed")" = 0 ] || fail "a killed seascape left its shared memory behind"

# 6. The daemon's entries are well-formed and ask only for options the
# binaries take.
config="$(dirname "$0")/../../hosts/screensaver/config"
for program in seascape ringdemo; do
  options="$(python3 - "$config/$program.xml" <<'PY'
import sys, xml.etree.ElementTree as tree
root = tree.parse(sys.argv[1]).getroot()
assert root.tag == "screensaver", root.tag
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
