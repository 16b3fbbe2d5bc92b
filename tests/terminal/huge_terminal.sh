#!/usr/bin/env bash
# A terminal far larger than the picture needs (10000 x 1000 cells): the
# picture is drawn at its largest, 320 x 200 cells at most, in the middle,
# so that neither the memory nor the bytes of a picture grow with the
# terminal.
# Usage: huge_terminal.sh BUILD_DIR
set -uo pipefail

build="${1:?usage: $0 BUILD_DIR}"
mode13="$build/tools/mode13"
[ -x "$mode13" ] || { echo "FAIL: no mode13 binary at $mode13" >&2; exit 1; }
command -v python3 >/dev/null || { echo "FAIL: python3 is not installed" >&2; exit 1; }

exec python3 - "$mode13" <<'PYTHON'
import fcntl, os, pty, re, select, signal, struct, sys, termios, time

def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)

COLUMNS, ROWS = 10000, 1000
pid, master = pty.fork()
if pid == 0:
    os.environ["TERM"] = "xterm-256color"
    os.environ["COLORTERM"] = "truecolor"
    os.execv(sys.argv[1], [sys.argv[1], "run", "ringdemo", "--terminal", "--report-terminal"])
fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))

chunks = []
def read_some():
    if select.select([master], [], [], 0.05)[0]:
        try:
            chunks.append(os.read(master, 1 << 20))
        except OSError:
            pass

# Pictures for three seconds, read as they come (this terminal answers no
# question, so they go as fast as it reads); then the end.
started = time.monotonic()
while time.monotonic() < started + 3:
    read_some()
os.kill(pid, signal.SIGTERM)
deadline = time.monotonic() + 30
status = None
while status is None and time.monotonic() < deadline:
    read_some()
    done, raw, usage = os.wait4(pid, os.WNOHANG)
    if done:
        status = raw
if status is None:
    os.kill(pid, signal.SIGKILL)
    fail("ringdemo did not end after SIGTERM")
for _ in range(10):
    read_some()
output = b"".join(chunks)

if os.waitstatus_to_exitcode(status) != 0:
    fail(f"ringdemo ended with {os.waitstatus_to_exitcode(status)}")
# Where the picture's cells were written: every move after the clear.
moves = [(int(r), int(c)) for r, c in re.findall(rb"\x1b\[(\d+);(\d+)H", output)]
if not moves:
    fail("no picture")
rows = [r for r, _ in moves]
columns = [c for _, c in moves]
width = max(columns) - min(columns) + 1
height = max(rows) - min(rows) + 1
if width > 320 or height > 200:
    fail(f"the picture spans {width} x {height} cells, more than 320 x 200")
# Inside the 320 x 200 cells in the middle (moves count from 1).
inside_columns = range((COLUMNS - 320) // 2 + 1, (COLUMNS + 320) // 2 + 1)
inside_rows = range((ROWS - 200) // 2 + 1, (ROWS + 200) // 2 + 1)
if min(columns) not in inside_columns or max(columns) not in inside_columns or \
        min(rows) not in inside_rows or max(rows) not in inside_rows:
    fail(f"the picture is not in the middle: columns {min(columns)}..{max(columns)},"
         f" rows {min(rows)}..{max(rows)}")
# ru_maxrss is in kilobytes. A frame of the whole terminal took 1.28 GB.
if usage.ru_maxrss > 400 * 1024:
    fail(f"ringdemo took {usage.ru_maxrss // 1024} MB")
report = re.search(rb"(\d+) frames shown, (\d+) painted; (\d+) bytes", output)
if not report:
    fail("no report of the frames painted")
if int(report.group(3)) > 2_000_000:
    fail(f"{int(report.group(3))} bytes a painted frame")
print(f"a huge terminal: ok ({width} x {height} cells, {usage.ru_maxrss // 1024} MB,"
      f" {int(report.group(3))} bytes a frame)")
PYTHON
