#!/usr/bin/env bash
# Builds the web page (index.html, mode13.js, mode13.wasm) into
# build-web/ (or WEB_BUILD_DIR) with Debian's emscripten.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${WEB_BUILD_DIR:-build-web}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
command -v emcmake >/dev/null || { echo "web-build: emscripten is not installed (bash scripts/bootstrap.sh)" >&2; exit 1; }
mkdir -p "$build"
if ! emcmake cmake -S hosts/web -B "$build" -DCMAKE_BUILD_TYPE=MinSizeRel >"$build/configure.log" 2>&1; then
  cat "$build/configure.log" >&2
  exit 1
fi
cmake --build "$build" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
