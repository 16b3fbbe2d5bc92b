#!/usr/bin/env bash
# A program stopped in a terminal (SIGTSTP from outside, or Ctrl+Z typed
# into it) gives the terminal back to the shell while it is stopped, and
# once the shell brings it back (fg) takes it again, raw, with the whole
# picture painted anew.
# Usage: suspend_terminal.sh BUILD_DIR
set -uo pipefail

build="${1:?usage: $0 BUILD_DIR}"
mode13="$build/tools/mode13"
# shellcheck source=lib/tmux.sh
source "$(dirname "$0")/lib/tmux.sh"
[ -x "$mode13" ] || fail "no mode13 binary at $mode13"

# The terminal modes of the pane, as stty -a prints them.
pane_modes() { stty -F "$tty" -a; }
has_modes() {
  local mode
  seen="$(pane_modes)"
  for mode in "$@"; do
    grep -q -- "\(^\| \)$mode\( \|$\)" <<<"$seen" || return 1
  done
}
pane_flags() {
  seen="$(t display -p -t test '#{alternate_on} #{cursor_flag} #{wrap_flag} #{mouse_any_flag}')"
  [ "$seen" = "$1" ]
}
process_state() { seen="$(cut -d' ' -f3 "/proc/$program/stat" 2>/dev/null)" && [ "$seen" = "$1" ]; }
given_back() { process_state T && pane_flags "0 1 1 0" && has_modes icanon echo isig; }
taken() { pane_flags "1 0 0 1" && has_modes -icanon -echo -isig; }
screen_shows() { seen="$(t capture-pane -p -t test)" && grep -q -- "$1" <<<"$seen"; }
child_of_shell() { program="$(pgrep -P "$(cat "$work/pid")")" && [ -n "$program" ]; }

while read -r how; do
  # An interactive shell with job control, as a user has (without line
  # editing, so that its prompt waits in the modes a program finds).
  run_in_pane 100 30 env PS1='$ ' bash --norc --noprofile --noediting -i
  tty="$(t display -p -t test '#{pane_tty}')"
  wait_for 20 "the shell's prompt" screen_shows '^\$'
  t send-keys -t test "$mode13 run ringdemo --terminal" Enter
  expect_picture 100 30
  wait_for 10 "ringdemo under the shell" child_of_shell
  wait_for 10 "the terminal in raw mode" taken

  case "$how" in
    ctrl+z) t send-keys -t test C-z ;;
    *) kill -s "$how" "$program" ;;
  esac
  wait_for 20 "the terminal given back to the shell after $how" given_back
  wait_for 10 "the shell telling of the stop" screen_shows 'Stopped'

  t send-keys -t test fg Enter
  wait_for 20 "the terminal taken again after fg" taken
  expect_picture 100 30

  t send-keys -t test Escape
  wait_for 30 "ringdemo's end" process_gone "$program"
  t send-keys -t test 'echo "status=$?"' Enter
  wait_for 10 "ringdemo's status" screen_shows '^status=0'
  pane_flags "0 1 1 0" || fail "after $how and fg the terminal was not given back at the end: $seen"
  has_modes icanon echo isig || fail "after $how and fg the terminal stayed raw: $seen"
done <<'HOW'
TSTP
ctrl+z
HOW
echo "a stopped program in a terminal: ok"
