#!/usr/bin/env bash
# docs/programming.md stays true: every picture it shows is what the gallery
# draws now, byte for byte, and every drawing it quotes is the gallery's code.
set -euo pipefail
build=$(cd "$1" && pwd)
cd "$(dirname "$0")/../.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

for picture in $(grep -o 'programming/[a-z]*\.png' docs/programming.md | sort -u); do
  name=$(basename "$picture" .png)
  "$build/examples/gallery/gallery" shot "$name" --frames 0 --clock 2024-12-25T13:45:00 --aspect \
    -o "$work/$name.png"
  if ! cmp -s "$work/$name.png" "docs/$picture"; then
    cp "$work/$name.png" "docs/programming/$name.actual.png"
    echo "FAIL: docs/$picture is stale; what the gallery draws now is in docs/programming/$name.actual.png" \
         "(scripts/record-docs.sh makes them anew)" >&2
    failed=1
  fi
done

python3 - <<'PY' || failed=1
import re, sys
guide = open("docs/programming.md").read()
code = open("examples/gallery/pictures.cpp").read()
stale = [b for b in re.findall(r"```cpp\n(void draw_\w+\(\) \{.*?\n\})\n```", guide, re.S) if b not in code]
for block in stale:
    print("FAIL: docs/programming.md quotes code the gallery no longer has:\n" + block.splitlines()[0],
          file=sys.stderr)
sys.exit(1 if stale else 0)
PY
exit $failed
