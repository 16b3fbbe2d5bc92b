#!/usr/bin/env bash
# Builds the web page into BUILD_DIR/web (emscripten) and checks it in
# headless Chromium and Firefox against the tool's screenshots
# (web_page_test.py), and Chromium's screenshot against the README's
# picture; --screenshot saves that screenshot instead (record-docs.sh).
# Usage: web_page_test.sh BUILD_DIR [--screenshot PNG]
set -euo pipefail

build="$(cd "${1:?usage: $0 BUILD_DIR [--screenshot PNG]}" && pwd)"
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
# Debian's python, which has Selenium and pypng; not one a version manager put first.
python=/usr/bin/python3
"$python" -c 'import selenium, png' 2>/dev/null ||
  fail "python3-selenium and python3-png are not installed (scripts/bootstrap.sh installs them)"

# Firefox is driven by puppeteer-core, installed from tests/web/firefox's lockfile.
[ -f "$here/firefox/node_modules/puppeteer-core/package.json" ] ||
  fail "puppeteer-core is not installed in tests/web/firefox (scripts/bootstrap.sh runs npm ci there)"

WEB_BUILD_DIR="$build/web" bash "$root/scripts/web-build.sh" >/dev/null

credit="$(grep -A1 'credit_line =' "$root/ringdemo/program.hpp" | grep -o '"[^"]*"' |
  sed -e 's/^"//' -e 's/\\n"$//' -e 's/"$//')"
exec "$python" "$here/web_page_test.py" "$build/web" "$build/tools/mode13" "$credit" \
  --readme-picture "$root/docs/web-page.png" --compare-picture "$build/tests/compare_picture" \
  --differences "$build/tests/differences/docs" "$@"
