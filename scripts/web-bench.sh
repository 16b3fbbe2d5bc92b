#!/usr/bin/env bash
# The web page's size and frame cost in headless chromium: each program for
# 10 s in windows of two sizes, the time per frame in the program and in
# presenting as the page counts it; markdown for docs/performance.md.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD:-build}"
cmake --build "$build" --target mode13 >/dev/null
bash tests/web/web_page_test.sh "$build" --benchmark
echo
echo "| File | Size | Compressed (gzip -9) |"
echo "|---|---:|---:|"
total=0 total_gz=0
for file in mode13.js mode13.wasm; do
  size=$(stat -c %s "$build/web/$file")
  gz=$(gzip -9 -c "$build/web/$file" | wc -c)
  total=$((total + size)) total_gz=$((total_gz + gz))
  echo "| $file | $((size / 1024)) KB | $((gz / 1024)) KB |"
done
echo "| both, for all three programs | $((total / 1024)) KB | $((total_gz / 1024)) KB |"
