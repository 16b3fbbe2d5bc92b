#!/usr/bin/env bash
# The terminal host's cost, as markdown for docs/performance.md: the paint
# of each mode beside a minimal half-block writer (bench/terminal_bench, the
# CPU and bytes of a painted frame), then each program run in a tmux pane of
# three sizes with true-colour half blocks, the process's CPU over a while
# and what --report-terminal says of the same run.
# Usage: terminal-bench.sh BUILD_DIR   (PERF_TERMINAL_SECONDS: seconds a run)
set -euo pipefail
build="$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)"
seconds="${PERF_TERMINAL_SECONDS:-20}"
command -v tmux >/dev/null || { echo "terminal-bench: tmux is missing" >&2; exit 1; }

work="$(mktemp -d)"
socket="$work/tmux"
cleanup() {
  tmux -S "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

echo "terminal-bench: bench/terminal_bench" >&2
"$build/bench/terminal_bench" --benchmark_format=json >"$work/bench.json" 2>/dev/null

# The time a process has run on a processor, in nanoseconds, over its threads.
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { printf "%.0f\n", s }'; }

# One program in a fresh pane: its CPU over the measuring time, then Esc and
# the report it writes as it ends.
for program in ringdemo seascape; do
  for size in 80x25 160x50 200x60; do
    echo "terminal-bench: $program in a $size pane for ${seconds}s" >&2
    tmux -S "$socket" kill-server 2>/dev/null || true
    rm -f "$work/pid" "$work/report"
    # The pane's shell notes its pid and sends the tool's report to a file;
    # its expansions are the pane's, so single-quoted on purpose.
    # shellcheck disable=SC2016
    tmux -S "$socket" -f /dev/null new-session -d -x "${size%x*}" -y "${size#*x}" \
      "$(printf '%q ' env LANG=C.UTF-8 COLORTERM=truecolor sh -c 'echo $$ >"$0"; r=$1; shift; exec "$@" 2>"$r"' \
        "$work/pid" "$work/report" "$build/tools/mode13" run "$program" --terminal --report-terminal)"
    for _ in $(seq 100); do
      [ -s "$work/pid" ] && break
      sleep 0.1
    done
    pid="$(cat "$work/pid")"
    sleep 2
    c0="$(cpu_ns "$pid")" t0="$(date +%s.%N)"
    sleep "$seconds"
    c1="$(cpu_ns "$pid")" t1="$(date +%s.%N)"
    tmux -S "$socket" send-keys Escape
    for _ in $(seq 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    echo "$program $size $((c1 - c0)) $t0 $t1 $(grep -m1 'painted' "$work/report" || echo none)" >>"$work/panes.txt"
  done
done

python3 - "$work" <<'PY'
import json, re, sys
work = sys.argv[1]
bench = {b["name"].split("/process_time")[0]: b for b in json.load(open(f"{work}/bench.json"))["benchmarks"]}

def cell(name):
    b = bench.get(name)
    if b is None:
        return "—"
    t = b["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1, "s": 1e3}[b["time_unit"]]
    return f"{t:.3g} ms, {b['bytes/painted'] / 1000:.1f} kB"

print("| Program, size | Minimal writer | True colour | 256 colours | 16 colours | Sixels | kitty | libchafa's sixels |")
print("|---|---|---|---|---|---|---|---|")
for program in ("ringdemo", "seascape"):
    for columns, rows in ((80, 25), (160, 50), (200, 60)):
        size = f"{columns}/{rows}"
        cells = [cell(f"BM_MinimalWriter/{program}/{size}")]
        for mode in ("true_colour", "256_colours", "16_colours", "sixels", "kitty"):
            cells.append(cell(f"BM_TerminalPaint/{program}_{mode}/{size}"))
        cells.append(cell(f"BM_ChafaSixels/{program}/{size}"))
        print(f"| {program}, {columns} × {rows} | " + " | ".join(cells) + " |")
print()
print("| Program, pane | CPU | Painted of shown | Bytes per painted frame | CPU per painted frame |")
print("|---|---|---|---|---|")
for line in open(f"{work}/panes.txt"):
    program, size, ns, t0, t1, report = line.split(" ", 5)
    share = int(ns) / 1e9 / (float(t1) - float(t0)) * 100
    m = re.search(r"(\d+) frames shown, (\d+) painted; (\d+) bytes and ([\d.]+) ms", report)
    if m:
        shown, painted, nbytes, ms = m.groups()
        rest = f"{painted} of {shown} | {int(nbytes) / 1000:.1f} kB | {ms} ms"
    else:
        rest = "— | — | —"
    print(f"| {program}, {size.replace('x', ' × ')} | {share:.2f} % | {rest} |")
PY
