#!/usr/bin/env bash
# A terminal that stops reading (a stalled link): the program still runs at
# its own 70 frames per second while the picture waits, a signal still ends
# it, and once the terminal reads again the last bytes are the ones that
# give it back.
# Usage: stalled_terminal.sh BUILD_DIR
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

pid, master = pty.fork()
if pid == 0:
    os.environ["TERM"] = "xterm-256color"
    os.environ["COLORTERM"] = "truecolor"
    os.execv(sys.argv[1], [sys.argv[1], "run", "ringdemo", "--terminal", "--report-terminal"])

# A big terminal, so that pictures are large, and then no reading at all.
fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 60, 200, 0, 0))
time.sleep(3)
os.kill(pid, signal.SIGTERM)

output = b""
deadline = time.monotonic() + 20
status = None
while time.monotonic() < deadline:
    ready, _, _ = select.select([master], [], [], 0.1)
    if ready:
        try:
            chunk = os.read(master, 65536)
        except OSError:
            chunk = b""
        output += chunk
    done, raw = os.waitpid(pid, os.WNOHANG)
    if done:
        status = raw
        break
if status is None:
    os.kill(pid, signal.SIGKILL)
    fail("ringdemo did not end after SIGTERM on a stalled terminal")
try:
    while select.select([master], [], [], 0.2)[0]:
        chunk = os.read(master, 65536)
        if not chunk:
            break
        output += chunk
except OSError:
    pass

if os.waitstatus_to_exitcode(status) != 0:
    fail(f"ringdemo ended with {os.waitstatus_to_exitcode(status)}")
report = re.search(rb"(\d+) frames shown, (\d+) painted", output)
if not report:
    fail("no report of the frames painted")
shown, painted = int(report.group(1)), int(report.group(2))
# Three seconds at 70 frames per second, with room for a loaded machine.
if shown < 140:
    fail(f"only {shown} frames shown in 3 s: the program waited for the terminal")
# Unheld, the painter takes every second frame (35 of 70 a second); held by
# a terminal that reads nothing, a few pictures fill the link and no more go.
if painted * 10 > shown:
    fail(f"{painted} of {shown} frames painted: the terminal never held anything up")
restore = output.rfind(b"\x1b[?1049l")
if restore < 0 or output.rfind(b"\x1b[?1003h") > restore:
    fail("the terminal was not given back after the picture")
print(f"stalled terminal: ok ({shown} frames shown, {painted} painted)")
PYTHON
