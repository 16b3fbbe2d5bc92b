# shellcheck shell=bash
# Shared by the terminal tests: a private tmux server as the terminal, a
# scratch directory, and cleanup of everything started, however a test ends.
# Source it, then start programs with run_in_pane.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

command -v tmux >/dev/null || fail "tmux is not installed (scripts/bootstrap.sh installs it)"
command -v python3 >/dev/null || fail "python3 is not installed (scripts/bootstrap.sh installs it)"

lib="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# Panes in a UTF-8 locale whatever the caller's, as the pictures looked for
# are half blocks (a test that wants another locale gives its own LC_ALL).
export LANG=C.UTF-8
unset LC_ALL LC_CTYPE
# shellcheck source=../../lib/wait.sh
source "$lib/../../lib/wait.sh"
work="$(mktemp -d)"
# Each pane gets a server on a socket of its own: kill-server returns before
# the old server has gone, and a new session on its socket would reach the
# dying server ("server exited unexpectedly").
servers=0
socket="$work/tmux.0"
cleanup() {
  local n
  for ((n = 1; n <= servers; n++)); do
    tmux -S "$work/tmux.$n" kill-server 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT

t() { tmux -S "$socket" "$@"; }

# run_in_pane COLUMNS ROWS COMMAND...: a fresh pane of that size runs the
# command (its pid in $work/pid); when it ends, its status goes to
# $work/status and the terminal modes before and after to $work/stty.*.
run_in_pane() {
  local columns=$1 rows=$2
  shift 2
  [ "$servers" -gt 0 ] && t kill-server 2>/dev/null
  servers=$((servers + 1))
  socket="$work/tmux.$servers"
  rm -f "$work/pid" "$work/status" "$work/stty.before" "$work/stty.after"
  cat >"$work/pane.sh" <<'PANE'
work=$1
shift
stty -g >"$work/stty.before"
sh -c 'echo $$ >"$0"; exec "$@"' "$work/pid" "$@"
status=$?
stty -g >"$work/stty.after"
echo "$status" >"$work/status"
exec sleep 600
PANE
  t -f /dev/null new-session -d -x "$columns" -y "$rows" -s test \
    "$(printf '%q ' bash "$work/pane.sh" "$work" "$@")" || fail "tmux did not start"
  wait_until 20 file_not_empty "$work/pid" || fail "the command did not start in tmux"
}

capture() { t capture-pane -e -N -p -t test; }

# Waits until the pane shows a 4:3 picture filling its box; fails after 30 s.
expect_picture() {
  wait_until 30 picture_shown "$1" "$2" || fail "no 4:3 picture in the $1x$2 pane: $seen"
}
picture_shown() {
  seen="$(capture | python3 "$lib/screen.py" box "$1" "$2")" && return 0
  [ -s "$work/status" ] && fail "the program ended before its picture showed: $(t capture-pane -p -t test)"
  return 1
}

# Waits for the program to end (30 s at most); prints its exit status.
wait_for_end() {
  wait_until 30 file_not_empty "$work/status" ||
    fail "the program did not end; the pane shows: $(t capture-pane -p -t test)"
  cat "$work/status"
}

# The pane shows something else than the capture in the file $1.
pane_changed_from() { ! cmp -s "$1" <(capture); }

# The pane is as it was before the program: main screen, cursor shown,
# line wrap on, no mouse reporting, and the same terminal modes (echo, line
# editing, signals).
expect_restored() {
  local flags
  flags="$(t display -p -t test '#{alternate_on} #{cursor_flag} #{wrap_flag} #{mouse_any_flag} #{mouse_sgr_flag}')"
  [ "$flags" = "0 1 1 0 0" ] ||
    fail "$1: the terminal was not given back (alternate screen, cursor, wrap, mouse: $flags)"
  cmp -s "$work/stty.before" "$work/stty.after" ||
    fail "$1: the terminal modes changed: $(cat "$work/stty.before") -> $(cat "$work/stty.after")"
}

# ringdemo's credit line as the program defines it, without its line break.
ringdemo_credit_line() {
  grep -A1 'credit_line =' "$lib/../../../ringdemo/program.hpp" | grep -o '"[^"]*"' |
    sed -e 's/^"//' -e 's/\\n"$//' -e 's/"$//'
}
