#!/usr/bin/env bash
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan and runs it; any finding stops the test that made it.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${SANITIZE_BUILD_DIR:-build-asan}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMODE13_SANITIZE=ON -DBUILD_TESTING=ON \
  -DMODE13_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"

# abort_on_error: a finding ends the process at once, so a test that does
# not look at the report still fails.
asan="abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
asan+=":check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
jobs="$(nproc)"

# Everything but the window tests and the web page (WebAssembly in a
# browser: no code of this build runs there), with the leak checker on.
ASAN_OPTIONS="$asan" ctest --test-dir "$build" --output-on-failure -j"$jobs" -LE 'window|web'

# The real binaries in a window under Xvfb: with the leak checker off, since
# libraries that SDL loads for X11 (D-Bus, the GL drivers, unloaded again by
# SDL_Quit, so their frames show as unknown modules) keep allocations of their
# own past exit that no code of ours made; every other check stays on. The
# screensaver test is left to the plain run: built so, a hack sent SIGTERM
# right after its first picture sometimes ends by the signal (143) instead
# of its quit path (the plain build did so once, on a loaded machine): not
# yet understood, and kept out of the way of the other checks here.
ASAN_OPTIONS="$asan:detect_leaks=0" ctest --test-dir "$build" --output-on-failure -j"$jobs" -L window \
  -E '^window\.screensaver_window$'
