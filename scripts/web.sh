#!/usr/bin/env bash
# Builds the web page and serves it on http://127.0.0.1:8000 (PORT to
# change it) until Ctrl+C. The page is static: build-web/index.html,
# mode13.js and mode13.wasm can go on any web server.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v emcmake >/dev/null || bash scripts/bootstrap.sh
bash scripts/web-build.sh
port="${PORT:-8000}"
echo "Serving the demos on http://127.0.0.1:$port/ (Ctrl+C stops)"
exec python3 -m http.server --bind 127.0.0.1 --directory build-web "$port"
