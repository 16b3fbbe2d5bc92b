#!/usr/bin/env bash
# Builds the programs and the tool (installing what that needs) and opens a
# demo in a window: ringdemo, or the one named.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh --run
program="${1:-ringdemo}"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${SDL_VIDEODRIVER:-}" ]; then
  cat >&2 <<MESSAGE
run.sh: $program is built, but there is no desktop session here to open its window
in (neither DISPLAY nor WAYLAND_DISPLAY is set). Run this script from a terminal on
your desktop, or log in with ssh -X so the window comes to yours. Without a desktop,
the program runs in this terminal, and a screenshot or a recording works anywhere:
  build/tools/mode13 run $program --terminal
  build/tools/mode13 shot $program --frames 300 --aspect --out $program.png
  build/tools/mode13 record $program --frames 700 --out $program.gif
MESSAGE
  exit 1
fi
# "run": if the window cannot be opened after all, the tool says why.
exec "build/$program/$program" run
