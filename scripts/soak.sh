#!/usr/bin/env bash
# Both programs headless for 10 million frames each (SOAK_FRAMES overrides),
# under a few fixed clocks, with the state checked after every frame and
# memory watched for growth. Not part of CI's run: CTest runs a 200,000-frame
# version (label soak). The runs go side by side; about two minutes here.
set -euo pipefail
cd "$(dirname "$0")/.."

frames="${SOAK_FRAMES:-10000000}"
build="${SOAK_BUILD_DIR:-build-soak}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target soak

# Seeds 0 and 1 and two calendar instants; seascape seeds from the time of
# day, ringdemo from the calendar seconds.
clocks=(1970-01-01T00:00:00 1970-01-01T00:00:01 1999-12-31T23:59:59 2024-06-01T12:34:56)
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
runs=()
pids=()
for program in ringdemo seascape; do
  for clock in "${clocks[@]}"; do
    log="$work/$program-$clock.log"
    "$build/tests/soak" "$program" "$frames" "$clock" >"$log" 2>&1 &
    runs+=("$log")
    pids+=($!)
  done
done

failed=0
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || failed=1
  cat "${runs[$i]}"
done
[ "$failed" -eq 0 ] && echo "soak: all runs kept their state in range and their memory flat"
exit "$failed"
