#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz and runs each for a
# fixed time over its corpus in tests/fuzz/corpus/<target>/, all at once.
# FUZZ_SECONDS (default 30) sets the time per target; names on the command
# line pick targets (default: all). New inputs go to a scratch corpus, not
# into the repository; --update-corpus merges what they add, minimised, into
# the repository's corpus. Inputs that fail are kept in build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."

update_corpus=0
targets=()
for arg in "$@"; do
  case "$arg" in
    --update-corpus) update_corpus=1 ;;
    *) targets+=("$arg") ;;
  esac
done
[ ${#targets[@]} -gt 0 ] || targets=(raster png keymap cli terminal_input url_query)
seconds="${FUZZ_SECONDS:-30}"
build="${FUZZ_BUILD_DIR:-build-fuzz}"
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac  # the cli target works in a directory of its own

# clang and its fuzzer runtime are needed here only.
if ! command -v clang++ >/dev/null || ! dpkg-query -W -f='${Status}' libclang-rt-14-dev 2>/dev/null |
    grep -q 'install ok installed'; then
  echo "Installing: clang libclang-rt-14-dev" >&2
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
    -o DPkg::Lock::Timeout=900 clang libclang-rt-14-dev >/dev/null
fi
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMODE13_FUZZ=ON -DMODE13_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/%/_fuzz}"

export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$build/artifacts"

# Options per target, into the array options: the tool writes help and
# messages of its own, which only hide the fuzzer's reports.
options_for() {
  options=()
  case "$1" in
    cli) options=(-close_fd_mask=3) ;;
  esac
}

pids=()
for target in "${targets[@]}"; do
  corpus="$PWD/tests/fuzz/corpus/$target"
  mkdir -p "$work/$target" "$build/artifacts/$target"
  options_for "$target"
  "$build/tests/fuzz/${target}_fuzz" "${options[@]}" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$target/" "$work/$target" "$corpus" \
    >"$work/$target.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target="${targets[$i]}"
  if wait "${pids[$i]}"; then
    runs="$(grep -o 'stat::number_of_executed_units: [0-9]*' "$work/$target.log" | grep -o '[0-9]*$')"
    echo "fuzz $target: ${seconds}s, ${runs:-?} runs, no findings"
  else
    failed=1
    echo "fuzz $target: FAILED; inputs kept in $build/artifacts/$target/" >&2
    tail -n 60 "$work/$target.log" >&2
  fi
done
[ "$failed" -eq 0 ] || exit 1

if [ "$update_corpus" -eq 1 ]; then
  for target in "${targets[@]}"; do
    # Only inputs that reach new edges: counters would keep hundreds more.
    options_for "$target"
    "$build/tests/fuzz/${target}_fuzz" "${options[@]}" -merge=1 -use_counters=0 \
      "$PWD/tests/fuzz/corpus/$target" "$work/$target" >"$work/$target.merge.log" 2>&1
    inputs=("tests/fuzz/corpus/$target"/*)
    echo "fuzz $target: corpus now ${#inputs[@]} inputs"
  done
fi
