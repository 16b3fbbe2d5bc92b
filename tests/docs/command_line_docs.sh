#!/usr/bin/env bash
# The man page and the bash completion know every option the tool's own
# help lists, command by command, so neither falls behind a new option; the
# completion completes the program binaries' words and option values too.
set -euo pipefail
build=$(cd "$1" && pwd)
cd "$(dirname "$0")/../.."
mode13="$build/tools/mode13"
failed=0

for command in shot record run; do
  # The options block: lines that begin with an option's name.
  options=$("$mode13" help "$command" | grep -oE '^ +(-[a-zA-Z],)?--[a-z][a-z-]*' |
            grep -oE -- '--[a-z-]+' | grep -vx -- --help | sort -u)
  completed=$(sed -n "s/^ *$command) options=\"\\(.*\\)\" ;;/\\1/p" tools/completion/mode13.bash)
  [ -n "$completed" ] || { echo "FAIL: the completion has no options for $command" >&2; failed=1; }
  for option in $options; do
    if ! grep -qF -- "$(printf '%s' "$option" | sed 's/-/\\-/g')" docs/man/mode13.1; then
      echo "FAIL: docs/man/mode13.1 does not describe $option of $command" >&2
      failed=1
    fi
    if ! grep -qw -- "$option" <<<"$completed"; then
      echo "FAIL: tools/completion/mode13.bash does not complete $option for $command" >&2
      failed=1
    fi
  done
done
# What the completion offers for the words "$@", the last being completed.
# shellcheck source=../../tools/completion/mode13.bash
source tools/completion/mode13.bash
offered() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMPREPLY=()
  _mode13
  echo "${COMPREPLY[*]}"
}
expect_offered() {
  local wanted="$1" got
  shift
  got=$(offered "$@")
  if [ "$got" != "$wanted" ]; then
    echo "FAIL: completing '$*' offers '$got', not '$wanted'" >&2
    failed=1
  fi
}
expect_offered "--fullscreen" ringdemo --fulls
expect_offered "shot" seascape sh
expect_offered "--frames" rastertour shot --fra
expect_offered "symbols sixels" mode13 run ringdemo --terminal = s
expect_offered "--terminal=kitty" ringdemo --terminal=k
expect_offered "" ringdemo --speed ""
expect_offered "" mode13 record seascape --fps ""
exit $failed
