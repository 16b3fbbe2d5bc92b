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
sleep 1

shoot() { xwd -silent -id "$window" >"$work/$1.xwd" || fail "xwd could not read the window"; }
alive() { kill -0 "$scene" 2>/dev/null || fail "seascape ended after $1: $(cat "$work/stderr")"; }
# The last line on stdout matches the pattern $1.
said() {
  tail -n1 "$work/stdout" | grep -qE "$1" || fail "stdout does not end with '$1': $(cat "$work/stdout")"
}

# 1. Alt+Pause: no frames while paused, frames again after.
xdotool key alt+Pause
sleep 0.5
alive "Alt+Pause"
said '^mode13: paused$'
shoot paused1
sleep 0.5
shoot paused2
cmp -s "$work/paused1.xwd" "$work/paused2.xwd" || fail "the picture changed while paused"

# 2. Ctrl+F5 while paused: a 1600 x 1200 indexed PNG of the picture shown.
xdotool key ctrl+F5
sleep 0.5
alive "Ctrl+F5"
said "^mode13: screenshot $work/captures/seascape-[0-9]{8}-[0-9]{6}\\.png \\(1600 x 1200\\)\$"
png="$(ls "$work"/captures/*.png)"
mismatch="$(python3 "$picture" compare "$work/paused2.xwd" "$png")" || fail "cannot compare $png"
[ "$mismatch" = 0.0 ] || fail "the screenshot differs from the window in $mismatch of its pixels"

xdotool key alt+Pause
sleep 0.5
said '^mode13: resumed$'
shoot running1
sleep 0.3
shoot running2
cmp -s "$work/running1.xwd" "$work/running2.xwd" && fail "the picture stands still after resuming"

# 3. Ctrl+F7 twice: a GIF of what was shown, which decodes.
xdotool key ctrl+F7
sleep 0.2
said "^mode13: recording $work/captures/seascape-[0-9]{8}-[0-9]{6}\\.gif\$"
sleep 1
xdotool key ctrl+F7
sleep 0.5
alive "Ctrl+F7"
said "^mode13: recorded $work/captures/seascape-[0-9]{8}-[0-9]{6}\\.gif \\(320 x 200, [0-9.]+ s\\)\$"
gif="$(ls "$work"/captures/*.gif)"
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

echo "capture window: all checks passed"
