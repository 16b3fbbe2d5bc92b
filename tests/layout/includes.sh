#!/usr/bin/env bash
# Nothing includes what stands above it: each folder's sources include
# only the project folders below them (and their own), as "mode13/FOLDER/...",
# the way a program of one's own includes them. The program
# binaries' and the page's entries stand on top of everything they run.
# Usage: includes.sh (from anywhere)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"

# FOLDER: the project folders its headers and sources may include.
allowed() {
  case "$1" in
    pc/process) echo "pc/process" ;;
    pc) echo "pc" ;;
    raster) echo "pc raster" ;;
    ringdemo | seascape | rastertour) echo "pc raster $1" ;;
    images) echo "pc images" ;;
    hosts) echo "pc images hosts" ;;
    tools) echo "pc images hosts raster ringdemo seascape rastertour tools" ;;
    examples) echo "pc raster examples" ;;
  esac
}

# The entries: a binary's main includes the program and what starts it.
entry_allowed="pc raster ringdemo seascape rastertour tools hosts examples"

failures=0
while IFS= read -r file; do
  folder=${file%%/*}
  [[ $file == pc/process/* ]] && folder=pc/process
  rules=$(allowed "$folder")
  case "$file" in
    */main.cpp | hosts/web/builtin_page.cpp | hosts/web/program_page.cpp | examples/hello/hello.cpp | \
      examples/gallery/gallery.cpp) rules=$entry_allowed ;;
  esac
  while IFS= read -r included; do
    top=${included%%/*}
    [[ $included == pc/process/* ]] && top=pc/process
    [[ $top == pc/process && " $rules " == *" pc "* ]] && continue
    if [[ " $rules " != *" $top "* ]]; then
      echo "$file includes $included, which stands above it" >&2
      failures=$((failures + 1))
    fi
  done < <(sed -n 's/^#include ["<]mode13\/\([^">]*\)[">].*/\1/p' "$file")
done < <(find pc images raster ringdemo seascape rastertour hosts tools examples \
           -name '*.cpp' -o -name '*.hpp' | sort)

# The project's headers are reached as mode13/FOLDER/... only.
while IFS= read -r line; do
  echo "$line: include it as mode13/..." >&2
  failures=$((failures + 1))
done < <(grep -rnE '^#include "(pc|raster|images|hosts|tools|ringdemo|seascape|rastertour)/' \
           pc images raster ringdemo seascape rastertour hosts tools examples || true)

[ "$failures" -eq 0 ] || exit 1
echo "ok: no include runs up"
