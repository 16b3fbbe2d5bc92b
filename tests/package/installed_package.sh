#!/usr/bin/env bash
# The Debian packages as a user gets them: built with cpack, checked with
# lintian, installed with dpkg into a throwaway root with a package database
# of its own (the machine's packages and files are never touched), the
# installed tool run, and examples/hello built against the installed CMake
# package and pkg-config files, out of tree.
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

if ! command -v dpkg >/dev/null || ! command -v lintian >/dev/null; then
  echo "skipped: needs dpkg and lintian"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
packages=(mode13 libmode13-dev libmode13-0)
root="$work/root"
usr="$root/usr"

# What the machine's own package database and library cache are now: the
# test must leave them as they are.
machine_state() { dpkg -l; md5sum /var/lib/dpkg/status /etc/ld.so.cache 2>/dev/null; }
machine_state >"$work/machine-before"

(cd "$build" && cpack -G DEB -B "$work/debs" >"$work/cpack.log" 2>&1) ||
  fail "cpack: $(tail -5 "$work/cpack.log")"

# lintian finds no error, and only the warnings cmake/packages.cmake explains.
explained=$(sed -n 's/^# - \([a-z0-9-]*\) (.*/\1/p' "$source_dir/cmake/packages.cmake")
# lintian keeps caches in the temporary folder: this test's own.
# Its status is 1 when it finds errors (named below) and 2 when it could not
# check at all, which must not pass as a clean report.
lintian_status=0
TMPDIR="$work" lintian --tag-display-limit 0 "$work"/debs/*.deb >"$work/lintian.log" 2>&1 ||
  lintian_status=$?
[ "$lintian_status" -le 1 ] || fail "lintian could not check the packages: $(tail -5 "$work/lintian.log")"
while read -r level package tag _; do
  case "$level" in
    E:) fail "lintian: $package $tag" ;;
    W:) grep -qx -- "$tag" <<<"$explained" || fail "lintian: $package $tag, a warning not explained" ;;
  esac
done <"$work/lintian.log"
# The system's own libraries are not in the throwaway database: their
# dependencies are not checked, and the (empty) scripts run outside it.
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg_root=(dpkg --root="$root" --log=/dev/null --force-not-root)
"${dpkg_root[@]}" --force-depends --force-script-chrootless -i "$work"/debs/*.deb \
  >"$work/dpkg.log" 2>&1 || fail "dpkg -i: $(tail -5 "$work/dpkg.log")"

# Small: stripped binaries over shared libraries, the debugging information
# in packages of its own.
libraries=$("${dpkg_root[@]}" -L libmode13-0 | sed "s|^|$root|" | grep '/libmode13_[a-z]*\.so\.[0-9.]*$' | grep -v '\.so\.[0-9]*$')
[ -n "$libraries" ] || fail "libmode13-0 has no shared libraries"
for file in "$usr/bin/mode13" "$usr"/games/{ringdemo,seascape,rastertour} $libraries; do
  [ "$(stat -c %s "$file")" -lt 1048576 ] || fail "$file is 1 MB or more"
  file -L "$file" | grep -q ', stripped' || fail "$file is not stripped"
done
installed_kb=0
for package in "${packages[@]}"; do
  size=$("${dpkg_root[@]}" -s "$package" | sed -n 's/^Installed-Size: //p')
  echo "$package: $size kB installed"
  installed_kb=$((installed_kb + size))
done
[ "$installed_kb" -lt 10240 ] || fail "the packages take $installed_kb kB installed, 10 MB or more"
ls "$work"/debs/mode13-dbgsym_*.ddeb >/dev/null || fail "no debugging information package"

"$usr/bin/mode13" list | grep -q '^ringdemo ' || fail "the installed mode13 list does not name ringdemo"
for program in ringdemo seascape rastertour; do
  [ -x "$usr/games/$program" ] || fail "/usr/games/$program is not installed"
done
for program in ringdemo seascape; do
  [ -f "$usr/share/xscreensaver/config/$program.xml" ] ||
    fail "no screensaver entry /usr/share/xscreensaver/config/$program.xml"
done
for program in ringdemo seascape rastertour; do
  grep -qx "Exec=$program" "$usr/share/applications/$program.desktop" ||
    fail "no desktop entry /usr/share/applications/$program.desktop that starts $program"
  [ -s "$usr/share/pixmaps/$program.png" ] || fail "no icon /usr/share/pixmaps/$program.png"
done
for package in "${packages[@]}"; do
  [ -s "$usr/share/doc/$package/copyright" ] || fail "$package has no copyright file"
done
for size in 16 32 48 64 128 256; do
  [ -s "$usr/share/icons/hicolor/${size}x$size/apps/seascape.png" ] || fail "no $size px icon"
done
if command -v doxygen >/dev/null; then
  grep -q 'gr_line' "$usr/share/doc/libmode13-dev/api/lines_8hpp.html" ||
    fail "no API reference of raster/lines.hpp in libmode13-dev"
fi
metainfo=("$usr"/share/metainfo/*.metainfo.xml)
[ ${#metainfo[@]} -eq 3 ] || fail "not three AppStream files: ${metainfo[*]}"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "${metainfo[@]}" >"$work/appstream.log" 2>&1 ||
    fail "appstreamcli validate: $(cat "$work/appstream.log")"
fi
cd "$work"
"$usr/bin/mode13" shot seascape --frames 5 --out sea.png || fail "the installed mode13 shot failed"
[ "$(head -c 8 sea.png | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "sea.png is no PNG"

# A project of one's own, built against the installed package alone.
cmake -S "$source_dir/examples/hello" -B hello-build -DCMAKE_PREFIX_PATH="$usr" >"$work/hello.log" 2>&1 ||
  fail "configuring hello: $(tail -5 "$work/hello.log")"
cmake --build hello-build >>"$work/hello.log" 2>&1 || fail "building hello: $(tail -5 "$work/hello.log")"
hello-build/hello shot --frames 10 --out hello.png || fail "hello shot failed"
[ -s hello.png ] || fail "hello shot wrote nothing"
hello-build/hello list | grep -q '^hello ' || fail "hello list does not name hello"
# A program of the raster library alone needs none of the hosts' libraries:
# configured with them hidden, it builds, and links none of them.
mkdir raster-only
cat >raster-only/CMakeLists.txt <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(raster_only LANGUAGES CXX)
find_package(mode13 CONFIG REQUIRED COMPONENTS raster)
if(TARGET mode13::tool OR TARGET mode13::window OR TARGET mode13::video)
  message(FATAL_ERROR "COMPONENTS raster brought more than raster")
endif()
add_executable(raster_only main.cpp)
target_link_libraries(raster_only PRIVATE mode13::raster)
CMAKE
cat >raster-only/main.cpp <<'CPP'
#include <cstdio>

#include <mode13/pc/video.hpp>
#include <mode13/raster/surface.hpp>

int main() {
  raster::gr_reset_library();
  raster::gr_clear(7);
  std::printf("%d\n", pc::video_memory()[0]);
}
CPP
cmake -S raster-only -B raster-only/build -DCMAKE_PREFIX_PATH="$usr" -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON -DCMAKE_DISABLE_FIND_PACKAGE_GIF=ON >"$work/raster.log" 2>&1 ||
  fail "configuring a raster-only program: $(tail -5 "$work/raster.log")"
cmake --build raster-only/build >>"$work/raster.log" 2>&1 ||
  fail "building a raster-only program: $(tail -5 "$work/raster.log")"
[ "$(raster-only/build/raster_only)" = 7 ] || fail "the raster-only program did not draw"
if ldd raster-only/build/raster_only | grep -Eq 'SDL|X11|avcodec|chafa|png|gif'; then
  fail "the raster-only program links a host's library: $(ldd raster-only/build/raster_only)"
fi
multiarch=$(gcc -print-multiarch)
export PKG_CONFIG_PATH="$usr/lib/$multiarch/pkgconfig"
libs=" $(pkg-config --libs mode13-raster) "
[[ $libs == *" -lmode13_raster "* && $libs == *" -lmode13_pc "* && $libs == *" -lmode13_process "* &&
   $libs != *tool* ]] ||
  fail "pkg-config mode13-raster gives$libs"

read -ra raster_flags < <(pkg-config --cflags --libs mode13-raster)
g++ -std=c++20 -o raster-pc raster-only/main.cpp "${raster_flags[@]}" -Wl,-rpath,"$usr/lib/$multiarch" \
  >"$work/raster-pc.log" 2>&1 || fail "building the raster-only program with pkg-config: $(tail -5 "$work/raster-pc.log")"
[ "$(./raster-pc)" = 7 ] || fail "the raster-only program built with pkg-config did not draw"

flags=$(pkg-config --cflags mode13 mode13-raster)
[[ $flags != *-std* ]] || fail "pkg-config puts a language standard into the user's flags: $flags"

# The same with pkg-config instead of CMake.
read -ra pkg_flags < <(pkg-config --cflags --libs mode13) || fail "pkg-config does not know mode13"
g++ -std=c++20 -o hello-pc "$source_dir/examples/hello/hello.cpp" "${pkg_flags[@]}" \
  -Wl,-rpath,"$usr/lib/$multiarch" \
  >"$work/pkg-config.log" 2>&1 || fail "building hello with pkg-config: $(tail -5 "$work/pkg-config.log")"
./hello-pc list | grep -q '^hello ' || fail "hello built with pkg-config does not run"

machine_state >"$work/machine-after"
cmp -s "$work/machine-before" "$work/machine-after" ||
  fail "the machine's packages changed: $(diff "$work/machine-before" "$work/machine-after" | head -5)"
echo "ok: installed packages run, and hello builds against them"
