#!/usr/bin/env bash
# The build with every host that needs someone else's library turned off,
# configured where SDL2's, X11's, FFmpeg's and libchafa's CMake and
# pkg-config files cannot be found: the programs, the raster library and the
# headless tool still build, and their tests pass.
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
out="$build/without-hosts"
fail() { echo "FAIL: $*" >&2; exit 1; }

# pkg-config sees only an empty folder: no chafa, no FFmpeg.
mkdir -p "$out/no-pkgconfig"
export PKG_CONFIG_LIBDIR="$out/no-pkgconfig" PKG_CONFIG_PATH=""
cmake -S "$source_dir" -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
  -DMODE13_WINDOW=OFF -DMODE13_TERMINAL=OFF -DMODE13_SCREENSAVER=OFF -DMODE13_VIDEO=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON >"$out/configure.log" 2>&1 ||
  fail "configure: $(tail -5 "$out/configure.log")"
cmake --build "$out" -j"$(nproc)" >"$out/build.log" 2>&1 || fail "build: $(grep -m5 error "$out/build.log")"

for binary in tools/mode13 ringdemo/ringdemo seascape/seascape rastertour/rastertour; do
  if ldd "$out/$binary" | grep -Eq 'SDL|libX11|avcodec|chafa'; then
    fail "$binary links a host's library"
  fi
done
# What the missing hosts say.
shot="$out/shot.png"
"$out/tools/mode13" shot ringdemo --frames 3 --out "$shot" >/dev/null 2>&1 || fail "shot failed"
[ -s "$shot" ] || fail "shot wrote nothing"
if "$out/tools/mode13" record seascape --frames 3 --out "$out/sea.mp4" 2>"$out/video.err"; then
  fail "a video was recorded without FFmpeg"
fi
grep -q "MODE13_VIDEO=OFF" "$out/video.err" || fail "the refused video says: $(cat "$out/video.err")"
[ ! -e "$out/sea.mp4" ] || fail "a refused video left a file"
"$out/tools/mode13" run seascape </dev/null >/dev/null 2>"$out/window.err" || true
grep -q "MODE13_WINDOW=OFF" "$out/window.err" || fail "run without a window says: $(cat "$out/window.err")"

ctest --test-dir "$out" -j"$(nproc)" -LE "web|package|soak" --output-on-failure >"$out/ctest.log" 2>&1 ||
  fail "tests: $(grep -E 'Failed|FAILED|\*\*\*' "$out/ctest.log" | head -20)"
echo "ok: $(grep -m1 'tests passed' "$out/ctest.log")"
