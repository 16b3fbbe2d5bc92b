#!/usr/bin/env bash
# Builds the web page into BUILD_DIR/web (emscripten) and checks it where
# people open it: touch screens and phones, file://, embedded, offline, odd
# URLs and a broken module (page_anywhere_test.py, headless Chromium and
# Firefox), and Chromium's phone screenshots against the README's;
# --screenshots saves them instead (record-docs.sh).
# Usage: page_anywhere_test.sh BUILD_DIR [--screenshots DIR]
set -euo pipefail

build="$(cd "${1:?usage: $0 BUILD_DIR [--screenshots DIR]}" && pwd)"
shift
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
for tool in emcmake chromium chromedriver firefox-esr node; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/bootstrap.sh installs it)"
done
[ -x "$build/tools/mode13" ] || fail "no mode13 tool at $build/tools/mode13"
[ -x "$build/tests/compare_picture" ] || fail "no compare_picture at $build/tests/compare_picture"
python=/usr/bin/python3
"$python" -c 'import selenium, png' 2>/dev/null ||
  fail "python3-selenium and python3-png are not installed (scripts/bootstrap.sh installs them)"
# Firefox is driven by puppeteer-core, installed from tests/web/firefox's lockfile.
[ -f "$here/firefox/node_modules/puppeteer-core/package.json" ] ||
  fail "puppeteer-core is not installed in tests/web/firefox (scripts/bootstrap.sh runs npm ci there)"

WEB_BUILD_DIR="$build/web" bash "$root/scripts/web-build.sh" >/dev/null

# The page's icon is seascape's own, as the desktop's icon theme has it.
theme_icon="$build/hicolor/256x256/apps/seascape.png"
if [ -f "$theme_icon" ]; then
  cmp -s "$root/hosts/web/page/icon.png" "$theme_icon" ||
    fail "hosts/web/page/icon.png is not seascape's theme icon ($theme_icon)"
fi

credit="$(grep -A1 'credit_line =' "$root/ringdemo/program.hpp" | grep -o '"[^"]*"' |
  sed -e 's/^"//' -e 's/\\n"$//' -e 's/"$//')"
exec "$python" "$here/page_anywhere_test.py" "$build/web" "$build/tools/mode13" "$credit" \
  --readme-pictures "$root/docs" --compare-picture "$build/tests/compare_picture" \
  --differences "$build/tests/differences/docs" "$@"
