#!/usr/bin/env bash
# The Debian packages as a user gets them: built with cpack, installed with
# dpkg, the installed tool run, and examples/hello built against the
# installed CMake package, out of tree. Needs root (CI is); skipped otherwise.
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

if [ "$(id -u)" -ne 0 ] || ! command -v dpkg >/dev/null; then
  echo "skipped: installing packages needs root and dpkg"
  exit 77
fi

work=$(mktemp -d)
installed_before=()
for package in mode13 libmode13-dev; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' &&
    installed_before+=("$package")
done
cleanup() {
  # Leave the machine as it was found: remove only what this test installed.
  for package in libmode13-dev mode13; do
    [[ " ${installed_before[*]-} " == *" $package "* ]] || dpkg -r "$package" >/dev/null 2>&1 || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/debs" >"$work/cpack.log" 2>&1) ||
  fail "cpack: $(tail -5 "$work/cpack.log")"
dpkg -i "$work"/debs/mode13_*.deb "$work"/debs/libmode13-dev_*.deb >"$work/dpkg.log" 2>&1 ||
  fail "dpkg -i: $(tail -5 "$work/dpkg.log")"

[ "$(command -v mode13)" = /usr/bin/mode13 ] || fail "mode13 is not on PATH as /usr/bin/mode13"
/usr/bin/mode13 list | grep -q '^ringdemo ' || fail "the installed mode13 list does not name ringdemo"
for program in ringdemo seascape rastertour; do
  [ -x /usr/bin/$program ] || fail "/usr/bin/$program is not installed"
done
for program in ringdemo seascape; do
  [ -f /usr/share/xscreensaver/config/$program.xml ] ||
    fail "no screensaver entry /usr/share/xscreensaver/config/$program.xml"
done
for program in ringdemo seascape rastertour; do
  grep -qx "Exec=$program" /usr/share/applications/$program.desktop ||
    fail "no desktop entry /usr/share/applications/$program.desktop that starts $program"
  [ -s /usr/share/pixmaps/$program.png ] || fail "no icon /usr/share/pixmaps/$program.png"
done
cd "$work"
/usr/bin/mode13 shot seascape --frames 5 --out sea.png || fail "the installed mode13 shot failed"
[ "$(head -c 8 sea.png | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "sea.png is no PNG"

# A project of one's own, built against the installed package alone.
cmake -S "$source_dir/examples/hello" -B hello-build >"$work/hello.log" 2>&1 ||
  fail "configuring hello: $(tail -5 "$work/hello.log")"
cmake --build hello-build >>"$work/hello.log" 2>&1 || fail "building hello: $(tail -5 "$work/hello.log")"
hello-build/hello shot --frames 10 --out hello.png || fail "hello shot failed"
[ -s hello.png ] || fail "hello shot wrote nothing"
hello-build/hello list | grep -q '^hello ' || fail "hello list does not name hello"
# The same with pkg-config instead of CMake.
g++ -std=c++20 -o hello-pc "$source_dir/examples/hello/hello.cpp" $(pkg-config --cflags --libs mode13) \
  >"$work/pkg-config.log" 2>&1 || fail "building hello with pkg-config: $(tail -5 "$work/pkg-config.log")"
./hello-pc list | grep -q '^hello ' || fail "hello built with pkg-config does not run"

echo "ok: installed packages run, and hello builds against them"
