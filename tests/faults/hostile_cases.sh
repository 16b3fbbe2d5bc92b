#!/usr/bin/env bash
# The rows' commands and checks are bash code run later, in each row's own
# folder: their expansions are single-quoted on purpose.
# shellcheck disable=SC2016
# The tool and a program binary as an attacker or a clumsy user drives
# them: closed and broken standard streams, special files and links as
# outputs, two commands on one line, signals, recordings too large for the
# disk. One row a case; each runs in a scratch folder of its own, with no
# display, and is checked for its exit status, its standard error, what is
# left in the folder and, where it matters, how the files look afterwards.
# Usage: hostile_cases.sh BUILD_DIR
set -uo pipefail

build="$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)"
mode13="$build/tools/mode13"
ringdemo="$build/ringdemo/ringdemo"
export mode13 ringdemo

top="$(mktemp -d)"
trap 'rm -rf "$top"' EXIT
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER

failures=0
number=0

# row STATUS STDERR LEFT COMMAND [CHECK]
#   STATUS   the exit status COMMAND must give
#   STDERR   an extended regular expression standard error must match;
#            empty: standard error must be empty
#   LEFT     the names left in the folder afterwards (ls -A, one line)
#   COMMAND  bash, run in the fresh folder
#   CHECK    bash, run there afterwards, with $err naming the standard
#            error's file; must succeed
row() {
  local status="$1" stderr="$2" left="$3" command="$4" check="${5:-true}"
  number=$((number + 1))
  local dir="$top/$number"
  mkdir "$dir"
  (cd "$dir" && timeout 60 bash -c "$command" 2>"$top/$number.err")
  local got=$?
  local why=()
  [ "$got" -eq "$status" ] || why+=("status $got, not $status")
  if [ -z "$stderr" ]; then
    [ ! -s "$top/$number.err" ] || why+=("standard error not empty")
  else
    grep -qE -- "$stderr" "$top/$number.err" || why+=("standard error does not match /$stderr/")
  fi
  local found
  found="$(find "$dir" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort | tr '\n' ' ' | sed 's/ $//')"
  [ "$found" = "$left" ] || why+=("left '$found', not '$left'")
  (cd "$dir" && err="$top/$number.err" bash -c "$check") || why+=("check failed: $check")
  if [ "${#why[@]}" -gt 0 ]; then
    failures=$((failures + 1))
    echo "FAIL $number: $command" >&2
    printf '  %s\n' "${why[@]}" >&2
    sed 's/^/  stderr: /' "$top/$number.err" | head -n 5 >&2
  fi
}

# A GIF that is whole: it ends with the trailer byte, and holds no text.
whole_gif='[ "$(tail -c 1 r.gif | od -An -tx1 | tr -d " ")" = 3b ] && ! grep -q ringdemo r.gif'
whole_png='[ "$(tail -c 8 s.png | head -c 4)" = IEND ] && ! grep -q ringdemo s.png'
credit='^ringdemo: '  # the credit line of a run that ended well
shot='"$mode13" shot ringdemo --frames 3 --clock 1970-01-01T00:00:00'
record='"$mode13" record ringdemo --frames 20 --every 1 --clock 1970-01-01T00:00:00'

# Closed standard streams: /dev/null takes their place, nothing else does.
row 0 '' 'r.gif' "$record --out r.gif 2>&-" "$whole_gif"
row 0 '' 'r.gif' "$record --out r.gif 0<&- 1>&- 2>&-" "$whole_gif"
row 0 '' 's.png' '"$ringdemo" shot --frames 3 --out s.png 2>&-' "$whole_png"

# A display named but dead: "VGA Required!" stands alone, whatever the
# libraries under SDL would print; --verbose lets them. (Under the
# sanitizer, the leak checker is off here: the D-Bus library SDL loads
# keeps an allocation of its own past exit.)
dead_display='env -u XDG_RUNTIME_DIR DISPLAY=:4077 ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" "$ringdemo"'
row 255 '^VGA Required!$' '' "$dead_display" '[ "$(cat "$err")" = "VGA Required!" ]'
row 255 'VGA Required!' '' "$dead_display --verbose"

# A standard stream that cannot be written.
for words in list help 'help record' --help; do
  row 1 'cannot write to standard output: No space left on device' '' "\"\$mode13\" $words >/dev/full"
done
# Standard output closed: a picture for it would be lost, so none is made.
closed="cannot write 'standard output': it was closed when the program started"
row 1 "$closed" '' "$shot --out - >&-"
row 1 "$closed" '' "$record --out - >&-"
row 1 "^ringdemo: $closed" '' '"$ringdemo" shot --frames 3 --out - >&-'
# (A pipe whose reader has ended before the command starts.)
broken_stderr='exec 2> >(exit 0); wait $!;'
row 255 '' 's.png' "$broken_stderr $shot --out s.png" "$whole_png"
row 255 '' 'r.gif' "$broken_stderr $record --out r.gif" "$whole_gif"

# One command a line.
row 2 "'shot' after 'record': give one command at a time" '' \
  '"$mode13" record seascape --frames 5 --out r.gif shot ringdemo --frames 3 --out s.png'
row 2 "'list' after 'shot'" '' "$shot --out a.png list"
row 2 "'shot' after 'run'" '' '"$mode13" run seascape shot'
row 2 "'list' after 'shot'" '' '"$ringdemo" shot --frames 1 --out a.png list'
row 2 "'-0' is negative" '' '"$mode13" shot ringdemo --frames -0 --out a.png'

# A flood of keys into one frame: one line counts those the buffer dropped.
flood="$(printf -- '--key 1:a %.0s' $(seq 2000))"
row 0 'mode13: 1985 keys were dropped: the keyboard buffer was full \(the first: 1:a\)' 's.png' \
  "$shot $flood --out s.png" '[ "$(grep -c dropped "$err")" -eq 1 ]'

# On a terminal the progress line gives way to the program's own line
# rather than running into it.
if command -v script >/dev/null; then
  row 0 '' 'r.gif t' "script -qec '\"\$mode13\" record ringdemo --frames 1500 --out r.gif' t >/dev/null" \
    "grep -q 'recording ringdemo: ' t && ! grep -q '%)ringdemo' t"
fi

# Special files and links as outputs: a device or FIFO is written, never
# replaced; a link is followed and kept; what cannot be written is refused
# before the run, and nothing is left.
row 1 "cannot write '/dev/full': No space left on device" '' "$shot --out /dev/full" '[ -c /dev/full ]'
row 0 "$credit" 'got' "$shot --out /dev/stdout | cat >got" '[ "$(tail -c 8 got | head -c 4)" = IEND ]'
row 0 "$credit" 'got p' "mkfifo p && { cat p >got & $shot --out p; }; wait" \
  '[ -p p ] && [ "$(tail -c 8 got | head -c 4)" = IEND ]'
row 1 "cannot write 'p': no program reads from it" 'p' "mkfifo p && $shot --out p" '[ -p p ]'
row 0 "$credit" 'real s.png' "mkdir real && ln -s real/s.png s.png && $shot --out s.png" \
  "[ -L s.png ] && cd real && $whole_png"
row 1 "cannot write 's.png': it is read-only" 's.png' "echo kept >s.png && chmod 444 s.png && $shot --out s.png" \
  '[ "$(cat s.png)" = kept ]'
row 1 "cannot write 'd.gif': it is a folder" 'd.gif' \
  'mkdir d.gif && timeout 5 "$mode13" record ringdemo --frames 10000000 --out d.gif'
row 1 "cannot write 'no/r.gif': No such file or directory" '' \
  'timeout 5 "$mode13" record ringdemo --frames 10000000 --out no/r.gif'
row 1 "cannot write 'no/s.png': No such file or directory" '' \
  'timeout 5 "$mode13" shot ringdemo --frames 10000000 --out no/s.png'
long_name="$(printf 'n%.0s' $(seq 246)).png"
row 0 "$credit" "$long_name" "$shot --out $long_name"
if [ "$(id -u)" -eq 0 ]; then
  row 0 "$credit" 'null' "mknod null c 1 3 && $shot --out null" '[ -c null ]'
fi

# A recording too large for any disk is refused at once; the bound can be
# raised, and lowered.
row 2 '10000000 pictures of 2560 x 1600 would take about .*T, more than a recording may take \(--max-size 4.0G\)' '' \
  'timeout 5 "$mode13" record ringdemo --frames 10000000 --every 1 --scale 8 --out r.gif'
row 2 'would take about .*M, more than a recording may take \(--max-size 100K\)' '' \
  "$record --scale 8 --max-size 100K --out r.gif"
row 0 '' 'r.gif' '"$mode13" record ringdemo --frames 700 --every 7 --scale 8 --max-size 1T --out r.gif 2>/dev/null' \
  "$whole_gif"

# A disk that fills: a file-size limit, and a small file system of its own
# where a private mount namespace can be had. The reason is the system's;
# nothing is left.
row 1 "cannot write 's.png': File too large" '' "ulimit -f 1; $shot --scale 8 --out s.png"
row 1 "cannot write 'r.gif': File too large" '' "ulimit -f 64; $record --scale 4 --out r.gif"
if unshare -m true 2>/dev/null; then
  row 1 "cannot write 'r.gif': No space left on device" '' \
    "unshare -m bash -c 'mount -t tmpfs -o size=64k none . && cd \"\$PWD\" &&
       { $record --scale 4 --out r.gif; status=\$?; [ -z \"\$(ls -A)\" ] || exit 98; exit \$status; }'"
fi

# Signals in a long recording: the program is ended with Esc and no file is
# left, not even a temporary one. Job control (set -m) keeps SIGINT from
# being ignored in the background job; a job started with it ignored keeps
# it ignored (still running half a second after it) and is ended by SIGTERM
# instead. The signal comes once the temporary file is there: by then the
# tool's handlers are in place.
long='"$mode13" record ringdemo --frames 10000000 --max-size 1T --out r.gif'
begun='until [ -n "$(ls -A)" ]; do sleep 0.1; done;'
row 1 'interrupted after .*; ringdemo was ended with Esc; no recording written' '' \
  "$long & $begun kill -HUP \$!; wait \$!"
row 1 'interrupted after' '' "set -m; $long & $begun kill -INT \$!; wait \$!"
if ! grep -q '^MODE13_VIDEO:BOOL=OFF' "$build/CMakeCache.txt"; then
  row 1 'interrupted after' '' "set -m; ${long/r.gif/r.mp4} & $begun kill -INT \$!; wait \$!"
fi
# A stream cut short stays written: the message says how much went out.
row 1 'interrupted after .*; ringdemo was ended with Esc; [1-9][0-9]* pictures went to standard output, with no end$' 'got' \
  "set -m; ${long/r.gif/-} >got & until [ -s got ]; do sleep 0.1; done; kill -INT \$!; wait \$!" \
  '[ "$(head -c 6 got)" = GIF89a ]'
row 1 "pictures went to 'p', with no end\$" 'got p' \
  "set -m; mkfifo p; cat p >got & ${long/r.gif/p} & until [ -s got ]; do sleep 0.1; done; kill -INT \$!; wait \$!"
row 1 'interrupted after' '' \
  "(trap '' INT; exec $long) & $begun kill -INT \$!; sleep 0.5
   kill -0 \$! || exit 99; kill -TERM \$!; wait \$!"

# The other signals whose default ends a process end a recording at once,
# as by default (the status tells which), and take the temporary file with
# them. No core file is written into the folder.
for signal in QUIT USR1 USR2 ALRM VTALRM PROF XCPU PWR SYS STKFLT; do
  row $((128 + $(kill -l "$signal"))) '' '' \
    "set -m; ulimit -c 0; $long & $begun kill -$signal \$!; wait \$! 2>/dev/null"
done

# What a user or a file gave is echoed with its control characters
# written out: a hostile name cannot retitle or clear the terminal. Each
# row: the status, then the command's arguments after "$mode13".
plain='! tr -d "\n" <"$err" | LC_ALL=C grep -q "[[:cntrl:]]"'
hostile=$'\e]0;PWNED\a\e[2J'
shown='\\e\]0;PWNED\\x07\\e\[2J'
while read -r status words; do
  row "$status" "$shown" k "printf '1:%s' '$hostile' >k && \"\$mode13\" $words" "$plain"
done <<EOF2
2 shot ringdemo --frames 3 --keys k --out s.png
2 shot ringdemo --frames 3 --key '1:$hostile' --out s.png
2 shot ringdemo --frames 3 --out '$hostile'
1 shot ringdemo --frames 3 --out 'no/$hostile.png'
2 shot ringdemo --frames 3 --clock '$hostile' --out s.png
2 shot '$hostile' --frames 3 --out s.png
2 'x$hostile'
2 shot ringdemo --frames 3 --out s.png '--x$hostile'
EOF2
row 2 "unknown command 'x\\\\xc2\\\\x9b\\\\xff'" '' "\"\$mode13\" \$'x\\xc2\\x9b\\xff'" "$plain"

if [ "$failures" -gt 0 ]; then
  echo "hostile cases: $failures of $number failed" >&2
  exit 1
fi
echo "hostile cases: all $number passed"
