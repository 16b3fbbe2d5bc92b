#!/usr/bin/env bash
# Builds everything and opens a demo in a window: ringdemo, or the one named.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh
program="${1:-ringdemo}"
exec "build/$program/$program"
