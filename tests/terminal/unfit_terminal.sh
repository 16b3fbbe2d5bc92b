#!/usr/bin/env bash
# Terminals that cannot show the picture, and locales that show no half
# blocks: TERM unset or dumb, or naming a terminal that cannot move its
# cursor, is refused with a message naming TERM and the --terminal= modes;
# a terminal that can is drawn in; under a locale that is not UTF-8 the
# picture is drawn in spaces alone.
# Usage: unfit_terminal.sh BUILD_DIR
set -uo pipefail

build="${1:?usage: $0 BUILD_DIR}"
mode13="$build/tools/mode13"
# shellcheck source=lib/tmux.sh
source "$(dirname "$0")/lib/tmux.sh"
[ -x "$mode13" ] || fail "no mode13 binary at $mode13"
command -v tic >/dev/null || fail "tic is not installed (ncurses-bin)"

# A terminal of our own that can do everything but move its cursor.
mkdir -p "$work/terminfo"
printf 'nocursor|a terminal that cannot move its cursor,\n\tam, cols#80, lines#24,\n\tbel=^G, cr=\\r, cud1=\\n, ind=\\n,\n' >"$work/nocursor.ti"
tic -x -o "$work/terminfo" "$work/nocursor.ti" || fail "tic could not compile the test's terminal"

# 1. TERM as the terminal's environment gives it: refused, or drawn in.
while read -r term want; do
  [ "$term" = "(unset)" ] && term=""
  run_in_pane 100 30 env TERMINFO="$work/terminfo" TERM="$term" "$mode13" run ringdemo --terminal
  if [ "$want" = refused ]; then
    status="$(wait_for_end)"
    said="$(t capture-pane -p -t test -S - -J)"
    [ "$status" -eq 1 ] || fail "TERM=$term: status $status, not 1"
    if ! grep -q -- '--terminal=' <<<"$said" || ! grep -q 'TERM' <<<"$said"; then
      fail "TERM=$term: the message names no --terminal= mode or TERM: $said"
    fi
    expect_restored "TERM=$term"
  else
    expect_picture 100 30
    t send-keys -t test Escape
    status="$(wait_for_end)"
    [ "$status" -eq 0 ] || fail "TERM=$term: status $status after Esc"
  fi
done <<'TERMS'
dumb refused
(unset) refused
nocursor refused
vt100 drawn
xterm-256color drawn
TERMS

# 2. The locale: half blocks only where it is UTF-8, and a picture in each.
while read -r locale blocks; do
  run_in_pane 100 30 env LC_ALL="$locale" "$mode13" run ringdemo --terminal
  expect_picture 100 30
  if grep -q '[▀▄]' <(capture); then shown=yes; else shown=no; fi
  [ "$shown" = "$blocks" ] || fail "LC_ALL=$locale: half blocks shown: $shown, not $blocks"
  t send-keys -t test Escape
  status="$(wait_for_end)"
  [ "$status" -eq 0 ] || fail "LC_ALL=$locale: status $status after Esc"
  expect_restored "LC_ALL=$locale"
done <<'LOCALES'
C no
POSIX no
C.UTF-8 yes
LOCALES
echo "terminals and locales that cannot show everything: ok"
