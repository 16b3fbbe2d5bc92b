#!/usr/bin/env bash
# The window's own keys under Xvfb, with seascape (which any key of its own
# would end): Alt+Pause stops the frames and starts them again, Ctrl+F5
# saves a PNG equal to the picture shown, Ctrl+F7 twice saves a GIF that
# decodes; each says what it did in one line on stdout, and seascape sees
# none of them.
# Usage: capture_window.sh BUILD_DIR
set -uo pipefail

build="${1:?usage: $0 BUILD_DIR}"
seascape="$build/seascape/seascape"
client="$build/tests/test_client"
picture="$(dirname "$0")/lib/picture.py"

# shellcheck source=lib/desktop.sh
source "$(dirname "$0")/lib/desktop.sh"

require_tools Xvfb openbox xdotool wmctrl xwd python3 timeout
for binary in "$seascape" "$client"; do
  [ -x "$binary" ] || fail "no binary at $binary"
done

start_desktop
mkdir "$work/captures"
timeout --foreground 60 "$seascape" --capture-dir "$work/captures" >"$work/stdout" 2>"$work/stderr" &
scene=$!
pids+=("$scene")
window="$(find_window "seascape")"
[ -n "$window" ] || fail "no seascape window appeared; stderr: $(cat "$work/stderr")"
xdotool windowfocus --sync "$window" || fail "cannot focus the seascape window"
wait_for 30 "seascape's first picture" window_lit "$window" 0.9

shoot() { xwd -silent -id "$window" >"$work/$1.xwd" || fail "xwd could not read the window"; }
alive() { kill -0 "$scene" 2>/dev/null || fail "seascape ended after $1: $(cat "$work/stderr")"; }
# Waits for the last line on stdout to match the pattern $1.
said() { wait_for 20 "stdout to end with '$1'" last_line_matches "$1"; }
last_line_matches() {
  seen="$(tail -n1 "$work/stdout")"
  grep -qE "$1" <<<"$seen"
}
# The window shows a notice, white on black, in its top left corner ($1:
# whether it does, "yes" or "no").
notice_shown() {
  shoot corner
  local white
  white="$(python3 "$picture" count "$work/corner.xwd" 255,255,255 0 0 400 60)"
  if [ "$1" = yes ]; then [ "$white" -gt 40 ]; else [ "$white" -lt 5 ]; fi
}
# Two shots a tenth of a second apart are the same.
standing_still() {
  shoot still1
  sleep 0.1
  shoot still2
  cmp -s "$work/still1.xwd" "$work/still2.xwd"
}
# The window shows something else than the shot $1.
changed_from() {
  shoot now
  ! cmp -s "$work/$1.xwd" "$work/now.xwd"
}

# 1. Alt+Pause: no frames while paused, frames again after; the window
# says so for a few seconds.
wait_for 20 "no notice before any key" notice_shown no
xdotool key alt+Pause
said '^mode13: paused$'
alive "Alt+Pause"
wait_for 20 "the window to say it paused" notice_shown yes
wait_for 20 "the notice to go" notice_shown no
wait_for 20 "the picture to stand still after the pause" standing_still
shoot paused1
sleep 0.5  # the time the picture must stay as it is
shoot paused2
cmp -s "$work/paused1.xwd" "$work/paused2.xwd" || fail "the picture changed while paused"

# 2. Ctrl+F5 while paused: a 1600 x 1200 indexed PNG of the picture shown
# (not of the notice over it), said in the window too.
xdotool key ctrl+F5
said "^mode13: screenshot $work/captures/seascape-[0-9]{8}-[0-9]{6}\\.png \\(1600 x 1200\\)\$"
alive "Ctrl+F5"
wait_for 20 "the window to say what Ctrl+F5 did" notice_shown yes
pngs=("$work"/captures/*.png)
png="${pngs[0]}"
mismatch="$(python3 "$picture" compare "$work/paused2.xwd" "$png")" || fail "cannot compare $png"
[ "$mismatch" = 0.0 ] || fail "the screenshot differs from the window in $mismatch of its pixels"

xdotool key alt+Pause
said '^mode13: resumed$'
shoot running
wait_for 20 "the picture to move after resuming" changed_from running

# The hidden temporary file of a recording in the folder $1 holds more than
# $2 bytes.
streamed_past() {
  local size
  size="$(find "$1" -maxdepth 1 -name '.seascape-*' -printf '%s\n' | head -n1)"
  [ -n "$size" ] && [ "$size" -gt "$2" ]
}

# 3. Ctrl+F7 twice: a GIF of what was shown, which decodes. It goes to its
# file as it is made, not into memory.
xdotool key ctrl+F7
said "^mode13: recording $work/captures/seascape-[0-9]{8}-[0-9]{6}\\.gif\$"
wait_for 20 "the recording to grow in its file" streamed_past "$work/captures" 10000
sleep 1  # the length of the recording
xdotool key ctrl+F7
said "^mode13: recorded $work/captures/seascape-[0-9]{8}-[0-9]{6}\\.gif \\(320 x 200, [0-9.]+ s\\)\$"
alive "Ctrl+F7"
gifs=("$work"/captures/*.gif)
gif="${gifs[0]}"
read -r width height images < <("$client" gif "$gif") || fail "$gif does not decode"
[ "$width x $height" = "320 x 200" ] || fail "the recording is $width x $height"
[ "$images" -ge 10 ] || fail "a second of recording holds only $images images"

# 4. Esc still ends seascape, with status 0 and nothing on stderr.
xdotool key Escape
wait "$scene"
status=$?
[ "$status" -eq 0 ] || fail "seascape exited with $status; stderr: $(cat "$work/stderr")"
[ ! -s "$work/stderr" ] || fail "seascape wrote to stderr: $(cat "$work/stderr")"
[ "$(wc -l <"$work/stdout")" -eq 5 ] || fail "not one line per key: $(cat "$work/stdout")"

# 5. A recording that fills the disk says so, leaves nothing behind and
# the program goes on: a small file system of its own where a private
# mount namespace can be had.
if unshare -m true 2>/dev/null; then
  mkdir "$work/small"
  : >"$work/stdout"
  # shellcheck disable=SC2016 # expanded by the inner shell, from its arguments
  timeout --foreground 60 unshare -m sh -c 'mount -t tmpfs -o size=64k none "$1" && exec "$2" --capture-dir "$1"' \
    - "$work/small" "$seascape" >"$work/stdout" 2>"$work/stderr" &
  scene=$!
  pids+=("$scene")
  window="$(find_window "seascape")"
  [ -n "$window" ] || fail "no seascape window appeared; stderr: $(cat "$work/stderr")"
  xdotool windowfocus --sync "$window" || fail "cannot focus the seascape window"
  wait_for 30 "seascape's first picture" window_lit "$window" 0.9
  xdotool key ctrl+F7
  said "^mode13: recording $work/small/seascape-[0-9]{8}-[0-9]{6}\\.gif\$"
  full_disk_said() {
    grep -qE "^mode13: recording not saved: cannot write '$work/small/seascape-[0-9]{8}-[0-9]{6}\\.gif': No space left on device\$" "$work/stderr"
  }
  wait_for 30 "the full disk to be named" full_disk_said
  alive "a full disk"
  [ -z "$(ls -A "/proc/$scene/root$work/small")" ] ||
    fail "a recording that filled the disk left $(ls -A "/proc/$scene/root$work/small")"
  xdotool key Escape
  wait "$scene" || fail "seascape exited with $? after a full disk; stderr: $(cat "$work/stderr")"
fi

echo "capture window: all checks passed"
