#!/usr/bin/env bash
# Installs the Debian packages the build needs, when missing, then configures
# and builds into build/.
#   bootstrap.sh        everything: the tests, the benchmarks and what they need
#   bootstrap.sh --run  the programs, the tool and what an install needs, no tests
#   bootstrap.sh --web  only what building the web page needs, and no build
set -euo pipefail
cd "$(dirname "$0")/.."

run_only=false
web_only=false
[ "${1:-}" = "--run" ] && run_only=true
[ "${1:-}" = "--web" ] && web_only=true

# What building the programs and the tool needs.
packages=(build-essential cmake pkg-config libsdl2-dev libpng-dev libgif-dev libcli11-dev
          libx11-dev libxext-dev libavformat-dev libavcodec-dev libswscale-dev libavutil-dev libchafa-dev)
# What the tests and benchmarks need besides.
test_packages=(googletest libgtest-dev libgmock-dev libbenchmark-dev
               xvfb xdotool openbox wmctrl x11-utils x11-apps python3 tmux libxfixes-dev
               emscripten chromium chromium-driver python3-selenium python3-png firefox-esr
               lintian appstream doxygen kitty xterm ncurses-term mpv)
$run_only || packages+=("${test_packages[@]}")
# The page test drives Firefox from node; node and npm may come from elsewhere than Debian.
if ! $run_only; then
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
fi
# The page: emscripten's compilers and the tools around them.
$web_only && packages=(cmake make emscripten python3)

# shellcheck source=lib/packages.sh
source scripts/lib/packages.sh
install_missing "${packages[@]}"

# puppeteer-core for the page test in Firefox, as its lockfile has it (no browser is downloaded).
if ! $run_only && ! $web_only && ! [ tests/web/firefox/node_modules/.package-lock.json -nt \
    tests/web/firefox/package-lock.json ]; then
  (cd tests/web/firefox && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi

if $web_only; then
  exit 0
elif $run_only; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
  # Everything an install puts in place (the icons, the compressed pages).
  cmake --build build -j"$(nproc)"
else
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
    -DMODE13_BENCHMARKS=ON >/dev/null
  cmake --build build -j"$(nproc)"
fi
