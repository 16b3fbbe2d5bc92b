#!/usr/bin/env bash
# Builds the programs and the tool (installing what that needs) and opens a
# demo in a window: ringdemo, or the one named, with the options after it
# (run.sh seascape --fullscreen). The program runs in the folder the script
# was started from, so that its screenshots and recordings land there.
# Usage: run.sh [PROGRAM [OPTIONS...]]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
program="${1:-ringdemo}"
[ $# -gt 0 ] && shift
(cd "$root" && bash scripts/bootstrap.sh --run)
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${SDL_VIDEODRIVER:-}" ]; then
  cat >&2 <<MESSAGE
run.sh: $program is built, but there is no desktop session here to open its window
in (neither DISPLAY nor WAYLAND_DISPLAY is set). Run this script from a terminal on
your desktop, or log in with ssh -X so the window comes to yours. Without a desktop,
the program runs in this terminal, and a screenshot or a recording works anywhere:
  $root/build/tools/mode13 run $program --terminal
  $root/build/tools/mode13 shot $program --frames 300 --aspect --out $program.png
  $root/build/tools/mode13 record $program --frames 700 --out $program.gif
MESSAGE
  exit 1
fi
# "run": if the window cannot be opened after all, the tool says why.
exec "$root/build/$program/$program" run "$@"
