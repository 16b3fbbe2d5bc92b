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
  for _ in $(seq 100); do
    [ -s "$work/pid" ] && return
    sleep 0.1
  done
  fail "the command did not start in tmux"
}

capture() { t capture-pane -e -N -p -t test; }

# Waits until the pane shows a 4:3 picture filling its box; fails after 15 s.
expect_picture() {
  local columns=$1 rows=$2 problem=""
  for _ in $(seq 75); do
    problem="$(capture | python3 "$lib/screen.py" box "$columns" "$rows")" && return
    [ -s "$work/status" ] && fail "the program ended before its picture showed: $(t capture-pane -p -t test)"
    sleep 0.2
  done
  fail "no 4:3 picture in the ${columns}x$rows pane: $problem"
}

# Waits for the program to end (15 s at most); prints its exit status.
wait_for_end() {
  for _ in $(seq 150); do
    [ -s "$work/status" ] && { cat "$work/status"; return; }
    sleep 0.1
  done
  fail "the program did not end; the pane shows: $(t capture-pane -p -t test)"
}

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
