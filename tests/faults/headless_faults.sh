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

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
no_session=(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER)

# 1. No display at all: each program says so in its own words.
"${no_session[@]}" timeout 10 "$build/ringdemo/ringdemo" 2>"$work/ring.err"
status=$?
[ "$status" -eq 255 ] || fail "ringdemo with no display exited with $status"
printf 'VGA Required!\n' | cmp -s - "$work/ring.err" || fail "ringdemo wrote: $(cat "$work/ring.err")"

if [ -x "$build/seascape/seascape" ]; then
  "${no_session[@]}" timeout 10 "$build/seascape/seascape" 2>"$work/sea.err"
  status=$?
  [ "$status" -eq 1 ] || fail "seascape with no display exited with $status"
  printf 'seascape: no display is available\n' | cmp -s - "$work/sea.err" ||
    fail "seascape wrote: $(cat "$work/sea.err")"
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
for signal in INT TERM; do
  mkdir "$work/$signal"
  timeout 60 "$mode13" record ringdemo --frames 10000000 --out "$work/$signal/long.gif" \
    2>"$work/$signal.err" &
  tool=$!
  sleep 1
  kill -0 "$tool" 2>/dev/null || fail "mode13 record ended before the signal: $(cat "$work/$signal.err")"
  kill -"$signal" "$tool"
  wait "$tool"
  status=$?
  [ "$status" -eq 1 ] || fail "mode13 record after SIG$signal exited with $status"
  grep -q "interrupted" "$work/$signal.err" || fail "no word of the interruption: $(cat "$work/$signal.err")"
  [ -z "$(ls -A "$work/$signal")" ] || fail "SIG$signal left files: $(ls -A "$work/$signal")"
done

echo "headless faults: all checks passed"
