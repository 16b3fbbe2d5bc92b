#!/usr/bin/env bash
# Checks what a compiler does not: every C++ source is as clang-format (with
# the project's .clang-format) writes it, and the shell scripts (scripts/,
# the tests', CI's) pass shellcheck. Installs both tools when missing, as
# scripts/bootstrap.sh installs packages. Lists what fails; status 1 if any.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(clang-format shellcheck)
# shellcheck source=lib/packages.sh
source scripts/lib/packages.sh
install_missing "${packages[@]}"

# The project's files, tracked or new, never what a build made: in a git
# checkout its ignore rules keep build folders out, elsewhere their names do.
# Prints them NUL-separated.
project_files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard -- "$@"
  else
    local patterns=() pattern
    for pattern in "$@"; do patterns+=(-o -path "./$pattern"); done
    find . \( -path './build*' -o -path ./out -o -path ./.git \) -prune \
      -o -type f \( -false "${patterns[@]}" \) -printf '%P\0'
  fi
}

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0

# 1. Formatting. clang-format names each file it would change in its
# diagnostics; only the names are listed.
mapfile -d '' sources < <(project_files '*.cpp' '*.hpp')
if ! clang-format --dry-run -Werror "${sources[@]}" 2>"$work/format.log"; then
  mapfile -t unformatted < <(grep -oE '^[^:]+:[0-9]+:[0-9]+: error' "$work/format.log" |
    cut -d: -f1 | sort -u)
  if [ ${#unformatted[@]} -eq 0 ]; then
    cat "$work/format.log" >&2
    echo "lint: clang-format failed" >&2
  else
    printf 'lint: not as clang-format writes it: %s\n' "${unformatted[@]}" >&2
    echo "lint: ${#unformatted[@]} of ${#sources[@]} C++ files need clang-format -i" >&2
  fi
  failed=1
fi

# 2. Shell scripts, with the libraries they source (.shellcheckrc finds them).
mapfile -d '' scripts < <(project_files 'scripts/*.sh' 'tests/*.sh' '.ci/run')
if ! shellcheck -x "${scripts[@]}" >&2; then
  echo "lint: shellcheck found the problems above (${#scripts[@]} scripts checked)" >&2
  failed=1
fi

[ "$failed" -eq 0 ] && echo "lint: ${#sources[@]} C++ files formatted, ${#scripts[@]} scripts clean"
exit "$failed"
