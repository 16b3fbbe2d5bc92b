#!/usr/bin/env bash
# The lossless MP4 and WebM recordings in headless Chromium and Firefox:
# shown at 4:3, their frames exact (video_test.py).
# Usage: video_test.sh BUILD_DIR
set -euo pipefail

build="$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
for tool in chromium chromedriver firefox-esr node; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/bootstrap.sh installs it)"
done
[ -x "$build/tools/mode13" ] || fail "no mode13 tool at $build/tools/mode13"
# Debian's python, which has Selenium and pypng; not one a version manager put first.
python=/usr/bin/python3
"$python" -c 'import selenium, png' 2>/dev/null ||
  fail "python3-selenium and python3-png are not installed (scripts/bootstrap.sh installs them)"
[ -f "$here/firefox/node_modules/puppeteer-core/package.json" ] ||
  fail "puppeteer-core is not installed in tests/web/firefox (scripts/bootstrap.sh runs npm ci there)"

exec "$python" "$here/video_test.py" "$build/tools/mode13"
