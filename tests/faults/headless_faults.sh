#!/usr/bin/env bash
# The real binaries where no window can be had, and the tool headless:
# no desktop session at all, standard error that cannot be written, and a
# recording or screenshot ended by a signal.
# Usage: headless_faults.sh BUILD_DIR
set -uo pipefail

build="${1:?usage: $0 BUILD_DIR}"
mode13="$build/tools/mode13"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# shellcheck source=../lib/wait.sh
source "$(dirname "$0")/../lib/wait.sh"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
no_session=(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER)

# 1. No display at all: each program alone says so in its own words and no
# more; the tool's run command adds why, in one line after them.
no_window() {  # STATUS EXPECTED_STDERR COMMAND...
  local want_status=$1 want_err=$2
  shift 2
  "${no_session[@]}" timeout 10 "$@" 2>"$work/no_window.err"
  local status=$?
  [ "$status" -eq "$want_status" ] || fail "$* with no display exited with $status"
  printf '%s' "$want_err" | cmp -s - "$work/no_window.err" ||
    fail "$* with no display wrote: $(cat "$work/no_window.err")"
}
why=$'mode13: no window could be opened: no DISPLAY or WAYLAND_DISPLAY is set\n'
if grep -q '^MODE13_WINDOW:BOOL=OFF' "$build/CMakeCache.txt"; then
  why=$'mode13: no window could be opened: this build has no window host (configured with MODE13_WINDOW=OFF)\n'
fi
vga=$'VGA Required!\n'
no_window 255 "$vga" "$build/ringdemo/ringdemo"
no_window 255 "$vga${why/mode13:/ringdemo:}" "$build/ringdemo/ringdemo" run
no_window 255 "$vga$why" "$mode13" run ringdemo
no_window 1 $'rastertour: no display is available\n'"$why" "$mode13" run rastertour
if [ -x "$build/seascape/seascape" ]; then
  no_window 1 $'seascape: no display is available\n' "$build/seascape/seascape"
fi

# SDL's own words when it cannot start its video, after the program's.
if [ "$why" = $'mode13: no window could be opened: no DISPLAY or WAYLAND_DISPLAY is set\n' ]; then
  "${no_session[@]}" SDL_VIDEODRIVER=no-such-driver timeout 10 "$mode13" run ringdemo \
    2>"$work/driver.err"
  case "$(cat "$work/driver.err")" in
    "${vga}mode13: no window could be opened: SDL could not start its video"*no-such-driver*) ;;
    *) fail "with no such video driver mode13 run wrote: $(cat "$work/driver.err")" ;;
  esac
  [ "$(wc -l <"$work/driver.err")" -eq 2 ] || fail "more than one line of why: $(cat "$work/driver.err")"
fi

# 2. A credit line that cannot be written: ringdemo's status is 255 and the
# tool passes it on; the screenshot itself is still written.
timeout 30 "$mode13" shot ringdemo --frames 5 --clock 1970-01-01T00:00:00 \
  --out "$work/full.png" 2>/dev/full
status=$?
[ "$status" -eq 255 ] || fail "mode13 shot ringdemo 2>/dev/full exited with $status"
[ -s "$work/full.png" ] || fail "no screenshot written with standard error full"
rm -f "$work/full.png"

# 3. SIGINT or SIGTERM in a long headless run: the program is ended with Esc,
# the tool says it was interrupted and leaves no file, not even a temporary.
# In the foreground of timeout the signal reaches the tool once, not a second
# time through timeout's process group (which would end it at once).
# The recording has begun (its signal handlers in place) once its
# temporary file is in the folder $1; the tool $2 must not have ended.
recording_begun() {
  kill -0 "$2" 2>/dev/null || fail "mode13 record ended before the signal: $(cat "$work/$signal.err")"
  [ -n "$(find "$1" -mindepth 1 -print -quit)" ]
}
for signal in INT TERM; do
  mkdir "$work/$signal"
  timeout --foreground 60 "$mode13" record ringdemo --frames 10000000 --max-size 1T --out "$work/$signal/long.gif" \
    2>"$work/$signal.err" &
  tool=$!
  wait_for 30 "the recording's temporary file" recording_begun "$work/$signal" "$tool"
  kill -"$signal" "$tool"
  wait "$tool"
  status=$?
  [ "$status" -eq 1 ] || fail "mode13 record after SIG$signal exited with $status"
  grep -q "interrupted" "$work/$signal.err" || fail "no word of the interruption: $(cat "$work/$signal.err")"
  [ -z "$(ls -A "$work/$signal")" ] || fail "SIG$signal left files: $(ls -A "$work/$signal")"
done

echo "headless faults: all checks passed"
