#!/usr/bin/env bash
# Ending on a terminal that has stopped reading (a stalled link) around the
# Esc that ends the program: the sequences that give the terminal back wait
# for it, within 10 s, and go before the program's last words; a terminal
# that reads nothing for longer gets its modes back all the same, and the
# status says it could not be given back.
# Usage: stalled_end_terminal.sh BUILD_DIR
set -uo pipefail

build="${1:?usage: $0 BUILD_DIR}"
mode13="$build/tools/mode13"
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
[ -x "$mode13" ] || { echo "FAIL: no mode13 binary at $mode13" >&2; exit 1; }
command -v python3 >/dev/null || { echo "FAIL: python3 is not installed" >&2; exit 1; }

exec python3 - "$mode13" "$source_dir/ringdemo/program.hpp" <<'PYTHON'
import fcntl, os, pty, re, select, struct, sys, termios, time

mode13, program_header = sys.argv[1], sys.argv[2]
credit = re.search(r'credit_line =\s*"([^"\\]*)', open(program_header).read()).group(1).encode()

def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)

def read_for(master, seconds):
    output = b""
    until = time.monotonic() + seconds
    while time.monotonic() < until:
        if select.select([master], [], [], 0.05)[0]:
            try:
                output += os.read(master, 65536)
            except OSError:
                break
    return output

# STALL seconds without reading from the Esc on; then the status, and
# whether the terminal was given back, that the end gives.
CASES = [
    # A stall a slow link has: all given back, in order.
    (6, 0, True),
    # Longer than the restore waits: the modes back, the status says so.
    (14, 1, False),
]

for stall, want_status, want_restored in CASES:
    pid, master = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "xterm-256color"
        os.environ["COLORTERM"] = "truecolor"
        os.execv(mode13, [mode13, "run", "ringdemo", "--terminal"])
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 60, 200, 0, 0))
    output = b""
    deadline = time.monotonic() + 30
    while b"\x1b[?1003h" not in output or len(output) < 100000:
        if time.monotonic() > deadline:
            fail("no picture within 30 s")
        output += read_for(master, 0.1)
    # Let the output back up, then end the program with nobody reading.
    time.sleep(0.5)
    os.write(master, b"\x1b")
    stalled_until = time.monotonic() + stall
    status = None
    while time.monotonic() < stalled_until:
        done, raw = os.waitpid(pid, os.WNOHANG)
        if done:
            status = raw
            break
        time.sleep(0.05)
    deadline = time.monotonic() + 30
    while status is None and time.monotonic() < deadline:
        output += read_for(master, 0.1)
        done, raw = os.waitpid(pid, os.WNOHANG)
        if done:
            status = raw
    if status is None:
        os.kill(pid, 9)
        fail(f"ringdemo did not end after a {stall} s stall")
    modes = termios.tcgetattr(master)
    output += read_for(master, 0.5)
    os.close(master)

    code = os.waitstatus_to_exitcode(status)
    if code != want_status:
        fail(f"after a {stall} s stall ringdemo ended with {code}, not {want_status}")
    if not modes[3] & termios.ICANON or not modes[3] & termios.ECHO:
        fail(f"after a {stall} s stall the terminal stayed raw")
    if want_restored:
        restore = output.rfind(b"\x1b[?1049l")
        if restore < 0 or output.rfind(b"\x1b[?1003h") > restore:
            fail(f"after a {stall} s stall the terminal was not given back")
        said = output.rfind(credit)
        if said < restore:
            fail(f"after a {stall} s stall ringdemo's last words did not come after the restore")
print("ending on a stalled terminal: ok")
PYTHON
