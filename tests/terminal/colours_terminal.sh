#!/usr/bin/env bash
# True colour found without COLORTERM: a tmux whose terminal has the RGB
# feature, and a terminal whose terminfo entry has the RGB flag (as xterm
# started with -tn xterm-direct); 256 colours in a stock xterm. (A stock
# tmux in this tmux would find true colour: the outer tmux says it has it.)
# Usage: colours_terminal.sh BUILD_DIR
set -uo pipefail

build="${1:?usage: $0 BUILD_DIR}"
mode13="$build/tools/mode13"
source "$(dirname "$0")/lib/tmux.sh"
[ -x "$mode13" ] || fail "no mode13 binary at $mode13"
command -v tic >/dev/null || fail "tic is not installed (ncurses-bin)"

# Each inner tmux on a socket of its own, as the panes' (lib/tmux.sh).
inners=0
trap 'for ((n = 1; n <= inners; n++)); do tmux -S "$work/inner.$n" kill-server 2>/dev/null; done; cleanup' EXIT

# colours_seen CAPTURE: "true" for 24-bit backgrounds, "256" for indexed ones.
colours_seen() {
  if grep -q '48;2;' "$1"; then echo true; elif grep -q '48;5;' "$1"; then echo 256; else echo none; fi
}

# Whether the inner tmux at $1 shows colours yet, into $work/inner.capture.
inner_painted() {
  tmux -S "$1" capture-pane -e -p -t inner >"$work/inner.capture" 2>/dev/null &&
    [ "$(colours_seen "$work/inner.capture")" != none ]
}

# ringdemo in a tmux of its own, with a client attached (the outer pane),
# as tmux tells only an attached client's features; CONF is its settings.
# Sets found.
in_inner_tmux() {
  local conf=$1
  inners=$((inners + 1))
  local inner="$work/inner.$inners"
  printf '%s\n' "$conf" >"$work/inner.conf"
  # The program starts once the client is there.
  tmux -S "$inner" -f "$work/inner.conf" new-session -d -s inner -x 80 -y 24 \
    "until tmux -S $(printf '%q' "$inner") list-clients | grep -q .; do sleep 0.05; done
     exec env -u COLORTERM $(printf '%q' "$mode13") run ringdemo --terminal" ||
    fail "the inner tmux did not start"
  run_in_pane 80 25 env -u TMUX tmux -S "$inner" attach -t inner
  wait_until 10 inner_painted "$inner" || true
  found="$(colours_seen "$work/inner.capture")"
}

in_inner_tmux "set -as terminal-features ',*:RGB'"
[ "$found" = true ] || fail "tmux with the RGB feature: $found colours, want true colour"

# Outside tmux, from the terminfo entry of TERM.
cat >"$work/direct.src" <<'ENTRY'
test-direct|a terminal of 24-bit colour,
	use=xterm-256color, RGB,
ENTRY
tic -x -o "$work/terminfo" "$work/direct.src" 2>/dev/null || fail "tic could not compile the entry"
for case in "test-direct true" "xterm 256"; do
  read -r term want <<<"$case"
  run_in_pane 80 25 env -u TMUX -u COLORTERM TERM="$term" TERMINFO="$work/terminfo" \
    "$mode13" run ringdemo --terminal
  expect_picture 80 25
  capture >"$work/capture"
  found="$(colours_seen "$work/capture")"
  [ "$found" = "$want" ] || fail "TERM=$term: $found colours, want $want"
done
echo "colours found: ok"
