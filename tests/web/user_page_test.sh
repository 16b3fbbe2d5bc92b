#!/usr/bin/env bash
# A program of one's own as a page: the build installed into a temporary
# prefix, examples/hello configured against it alone, and built with its
# page (mode13_add_page, emscripten), which then runs in headless chromium
# (user_page_test.py).
# Usage: user_page_test.sh BUILD_DIR
set -euo pipefail

build="$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
for tool in emcmake chromium chromedriver; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/bootstrap.sh installs it)"
done
python=/usr/bin/python3
"$python" -c 'import selenium, png' 2>/dev/null ||
  fail "python3-selenium and python3-png are not installed (scripts/bootstrap.sh installs them)"

work="$(mktemp -d "${TMPDIR:-/tmp}/mode13-user-page.XXXXXX")"
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
  fail "installing: $(tail -5 "$work/install.log")"
cmake -S "$root/examples/hello" -B "$work/hello" -DCMAKE_PREFIX_PATH="$work/prefix" \
  >"$work/hello.log" 2>&1 || fail "configuring hello: $(tail -5 "$work/hello.log")"
cmake --build "$work/hello" >>"$work/hello.log" 2>&1 ||
  fail "building hello and its page: $(grep -m5 -i error "$work/hello.log")"
for file in index.html mode13.js mode13.wasm mode13.html; do
  [ -s "$work/hello/hello-page/$file" ] || fail "no $file in hello-page/"
done
PYTHONPATH="$here" "$python" "$here/user_page_test.py" "$work/hello/hello-page" "$work/hello/hello"
