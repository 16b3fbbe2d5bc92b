#!/usr/bin/env bash
# Builds the web page (index.html, mode13.js, mode13.wasm) into
# build-web/ (or WEB_BUILD_DIR) with Debian's emscripten: the project
# configured for WebAssembly, where only the page is its host.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${WEB_BUILD_DIR:-build-web}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
command -v emcmake >/dev/null || { echo "web-build: emscripten is not installed (bash scripts/bootstrap.sh)" >&2; exit 1; }
mkdir -p "$build"
# A folder once configured from hosts/web alone is configured anew.
if grep -qs '^CMAKE_HOME_DIRECTORY:.*/hosts/web$' "$build/CMakeCache.txt"; then
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
if ! emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=MinSizeRel >"$build/configure.log" 2>&1; then
  cat "$build/configure.log" >&2
  exit 1
fi
cmake --build "$build" --target mode13_web -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
