#!/usr/bin/env bash
# Installs the Debian packages the build needs, when missing, then configures
# and builds into build/.
#   bootstrap.sh        everything: the tests, the benchmarks and what they need
#   bootstrap.sh --run  only the programs and the mode13 tool
set -euo pipefail
cd "$(dirname "$0")/.."

run_only=false
[ "${1:-}" = "--run" ] && run_only=true

# What building the programs and the tool needs.
packages=(build-essential cmake pkg-config libsdl2-dev libpng-dev libgif-dev libcli11-dev
          libx11-dev libxext-dev libavformat-dev libavcodec-dev libswscale-dev libavutil-dev libchafa-dev)
# What the tests and benchmarks need besides.
test_packages=(googletest libgtest-dev libgmock-dev libbenchmark-dev
               xvfb xdotool openbox wmctrl x11-utils x11-apps python3 tmux libxfixes-dev
               emscripten chromium chromium-driver python3-selenium python3-png)
$run_only || packages+=("${test_packages[@]}")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
    -o DPkg::Lock::Timeout=900 "${missing[@]}" >/dev/null
fi

if $run_only; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
  cmake --build build -j"$(nproc)" --target ringdemo seascape rastertour mode13
else
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
    -DMODE13_BENCHMARKS=ON >/dev/null
  cmake --build build -j"$(nproc)"
fi
