#!/usr/bin/env bash
# Makes the pictures in docs/. The README's recordings and screenshots: each
# `mode13 shot` and `mode13 record` command the README shows (indented
# lines that write into docs/), printing each as it goes; a test runs the
# same commands and checks the files. BUILD names the build directory
# (default build/); the tool is built there first.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD:-build}"
cmake --build "$build" --target mode13 >/dev/null
mode13="$build/tools/mode13"

mapfile -t commands < <(sed -n 's/^    mode13 \(\(shot\|record\) .* --out docs\/[^ ]*\)$/\1/p' README.md)
[ "${#commands[@]}" -gt 0 ] || { echo "record-docs.sh: no commands found in README.md" >&2; exit 1; }
for command in "${commands[@]}"; do
  echo "+ mode13 $command" >&2
  read -r -a args <<<"$command"
  "$mode13" "${args[@]}" 2>/dev/null
  echo "  $(stat -c %s "${args[-1]}") bytes" >&2
done

# The programming guide's pictures, one gallery program each.
cmake --build "$build" --target gallery >/dev/null
while read -r picture; do
  name=$(basename "$picture" .png)
  echo "+ gallery shot $name --frames 0 --clock 2024-12-25T13:45:00 --aspect -o docs/$picture" >&2
  "$build/examples/gallery/gallery" shot "$name" --frames 0 --clock 2024-12-25T13:45:00 --aspect \
    -o "docs/$picture" </dev/null
done < <(grep -o 'programming/[a-z]*\.png' docs/programming.md | sort -u)

# The web page as the browser test sees it (seascape in headless chromium).
echo "+ tests/web/web_page_test.sh $build --screenshot docs/web-page.png" >&2
bash tests/web/web_page_test.sh "$build" --screenshot docs/web-page.png >/dev/null
echo "  $(stat -c %s docs/web-page.png) bytes" >&2
# The same page in a phone's viewport, upright and sideways, touched.
echo "+ tests/web/page_anywhere_test.sh $build --screenshots docs --browser chromium" >&2
bash tests/web/page_anywhere_test.sh "$build" --screenshots docs --browser chromium >/dev/null
echo "  $(stat -c %s docs/web-page-phone-upright.png docs/web-page-phone-sideways.png | paste -sd ' ') bytes" >&2
