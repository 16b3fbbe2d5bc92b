#!/usr/bin/env bash
# The web page's cost in headless chromium, as markdown for
# docs/performance.md: the page beside the bare canvas page
# (bench/web/page_bench.py: Chromium's CPU and the time to the first frame,
# ratios from the same run), then each program for 10 s in windows of two
# sizes with the time per frame in the program and in presenting as the
# page counts it, and the module's size.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD:-build}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cmake --build "$build" --target mode13 compare_picture >/dev/null
bash tests/web/web_page_test.sh "$build" --benchmark >"$work/frames.md"
/usr/bin/python3 bench/web/page_bench.py "$build/web" --repeats 5
echo
cat "$work/frames.md"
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
