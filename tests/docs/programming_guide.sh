#!/usr/bin/env bash
# docs/programming.md stays true: every picture it shows is what the gallery
# draws now, pixel for pixel, and every drawing it quotes is the gallery's
# code. A picture that differs is written, with one marking the difference,
# under BUILD/tests/differences/.
set -euo pipefail
build=$(cd "$1" && pwd)
cd "$(dirname "$0")/../.."
for tool in examples/gallery/gallery tests/compare_picture; do
  [ -x "$build/$tool" ] || { echo "FAIL: no $build/$tool: build the tree first" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

while read -r picture; do
  name=$(basename "$picture" .png)
  shot=(shot "$name" --frames 0 --clock 2024-12-25T13:45:00 --aspect)
  "$build/examples/gallery/gallery" "${shot[@]}" -o "$work/$name.png" </dev/null
  if ! "$build/tests/compare_picture" "docs/$picture" "$work/$name.png" \
    "$build/tests/differences/docs/programming" \
    "$build/examples/gallery/gallery ${shot[*]} -o docs/$picture (scripts/record-docs.sh makes them all)"; then
    echo "FAIL: docs/$picture is not what the gallery draws now" >&2
    failed=1
  fi
done < <(grep -o 'programming/[a-z]*\.png' docs/programming.md | sort -u)

python3 - <<'PY' || failed=1
import glob, re, sys
guide = open("docs/programming.md").read()
code = "".join(open(p).read() for p in sorted(glob.glob("examples/gallery/*.cpp")))
stale = [b for b in re.findall(r"```cpp\n(void draw_\w+\(\) \{.*?\n\})\n```", guide, re.S) if b not in code]
for block in stale:
    print("FAIL: docs/programming.md quotes code the gallery no longer has:\n" + block.splitlines()[0],
          file=sys.stderr)
sys.exit(1 if stale else 0)
PY
exit $failed
