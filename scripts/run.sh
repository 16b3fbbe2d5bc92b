#!/usr/bin/env bash
# Builds the programs and the tool (installing what that needs) and opens a
# demo in a window: ringdemo, or the one named.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh --run
program="${1:-ringdemo}"
exec "build/$program/$program"
