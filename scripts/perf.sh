#!/usr/bin/env bash
# Measures the figures of docs/performance.md on this machine, in one run,
# and writes the file afresh: the benchmarks of bench/ (headless frames,
# presenting, raster operations beside memcpy/memset), the CPU use of each
# program in a window at 70 frames/s under Xvfb, and the start-up time to
# the first presented frame, and the size of ten seconds of each program in
# each form mode13 record writes. About ten minutes. Needs Xvfb and python3.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${PERF_BUILD_DIR:-build-perf}"
out="${PERF_OUT:-docs/performance.md}"
cpu_seconds="${PERF_CPU_SECONDS:-10}"
startup_runs="${PERF_STARTUP_RUNS:-7}"
for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || { echo "perf: $tool is missing" >&2; exit 1; }
done

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DMODE13_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target ringdemo seascape mode13 \
  ringdemo_bench seascape_bench hosts_bench raster_bench >/dev/null

work="$(mktemp -d)"
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# --- Benchmarks: the median of five repetitions of each ---------------------
for area in ringdemo seascape hosts raster; do
  echo "perf: ${area}_bench" >&2
  "$build/bench/${area}_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_format=json >"$work/$area.json" 2>/dev/null
done

# --- In a window under Xvfb -----------------------------------------------
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
pids+=("$xvfb")
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "perf: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

# utime + stime of a process, in clock ticks (threads included).
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }

# A program in its default window at 70 frames/s: its CPU use and the X
# server's over cpu_seconds, from two seconds after the window appears.
# Presenting on the CPU (what the host picks by itself with no GPU, as on
# Xvfb), then forced through SDL's renderer: its default (OpenGL, which on
# Xvfb is Mesa's software rasteriser) and its software renderer.
for run in ringdemo:cpu seascape:cpu ringdemo:gpu seascape:gpu ringdemo:gpu/software \
  seascape:gpu/software; do
  program="${run%%:*}"
  way="${run#*:}"
  renderer=""
  [[ "$way" != */* ]] || renderer="${way#*/}"
  echo "perf: $program in a window for ${cpu_seconds}s (presenting: $way)" >&2
  export MODE13_PRESENT="${way%%/*}"
  if [ -n "$renderer" ]; then export SDL_RENDER_DRIVER="$renderer"; else unset SDL_RENDER_DRIVER; fi
  "$build/$program/$program" 2>/dev/null &
  pid=$!
  pids+=("$pid")
  timeout 10 xdotool search --sync --name "^$program\$" >/dev/null
  sleep 2
  p0="$(cpu_ticks "$pid")"
  x0="$(cpu_ticks "$xvfb")"
  t0="$(date +%s.%N)"
  sleep "$cpu_seconds"
  p1="$(cpu_ticks "$pid")"
  x1="$(cpu_ticks "$xvfb")"
  t1="$(date +%s.%N)"
  kill -TERM "$pid"
  wait "$pid" || true
  echo "$program $way $((p1 - p0)) $((x1 - x0)) $t0 $t1 $(getconf CLK_TCK)" >>"$work/cpu.txt"
done
unset SDL_RENDER_DRIVER MODE13_PRESENT

# Start-up: process start to the first presented frame, several runs.
for program in ringdemo seascape; do
  echo "perf: $program start-up x$startup_runs" >&2
  for _ in $(seq "$startup_runs"); do
    "$build/tools/mode13" run "$program" --report-startup 2>"$work/startup.err" &
    pid=$!
    for _ in $(seq 200); do
      grep -q 'first frame presented' "$work/startup.err" && break
      sleep 0.025
    done
    kill -TERM "$pid"
    wait "$pid" || true
    ms="$(grep -o 'presented [0-9.]* ms' "$work/startup.err" | grep -o '[0-9.]*')"
    echo "$program $ms" >>"$work/startup.txt"
  done
done

# Video files: 700 frames of each program in each form.
echo "perf: recordings of 700 frames" >&2
bash scripts/video-sizes.sh "$build/tools/mode13" >"$work/video.md"

# --- The document -----------------------------------------------------------
machine="$(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), $(nproc) hardware threads"
compiler="$(c++ --version | head -n1)"
sdl="$(pkg-config --modversion sdl2 2>/dev/null || echo '?')"
load="$(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$work" "$out" "$machine" "$compiler" "$sdl" "$load" "$cpu_seconds" <<'PY'
import json, statistics, sys, datetime
work, out, machine, compiler, sdl, load, cpu_seconds = sys.argv[1:8]

def medians(area):
    rows = {}
    for b in json.load(open(f"{work}/{area}.json"))["benchmarks"]:
        if b.get("aggregate_name") == "median":
            rows[b["run_name"]] = b
    return rows

def ns(b):
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
    return b["real_time"] * scale

ring, sea, plat, rast = (medians(a) for a in ("ringdemo", "seascape", "hosts", "raster"))
lines = []
w = lines.append
w("# Performance")
w("")
w("Measured on this machine in one run of `bash scripts/perf.sh`, which rebuilds the")
w("benchmarks (RelWithDebInfo, as the README's build) and writes this file afresh.")
w("")
w(f"- Machine: {machine}; load average at the end {load}")
w(f"- Compiler: {compiler}; SDL {sdl}; {datetime.date.today().isoformat()}")
w("- Benchmarks: Google Benchmark, median of 5 repetitions; wall time per call.")
w("")
w("## Headless frames")
w("")
w("One pass of each program's frame loop on the headless display (no pacing, no")
w("presenting), after the set-up; `bench/ringdemo_bench`, `bench/seascape_bench`.")
w("")
w("| Program | Time per frame | Frames per second | Real time at 70 frames/s |")
w("|---|---:|---:|---:|")
for name, b in (("ringdemo", ring["BM_RingdemoFrame"]), ("seascape", sea["BM_SeascapeFrame"])):
    t = ns(b)
    w(f"| {name} | {t/1000:.2f} µs | {1e9/t:,.0f} | {70*t/1e9*100:.3f} % of a core |")
w("")
w(f"seascape's set-up (artwork, actors, backdrop): {ns(sea['BM_SeascapeSetUp'])/1000:.1f} µs.")
w("")
w("## Presenting one frame")
w("")
w("The 64,000-byte frame buffer through the colour table to 32-bit pixels, beside")
w("SDL's own conversion of an 8-bit paletted surface (palette set from the DAC, then")
w("`SDL_BlitSurface` to ARGB8888) in the same run; `bench/hosts_bench`.")
w("")
w("| Conversion | Time per frame | Pixels per second | Relative |")
w("|---|---:|---:|---:|")
ours, theirs = ns(plat["BM_FrameToArgb"]), ns(plat["BM_SdlBlitIndex8ToArgb"])
w(f"| `frame_to_argb` | {ours/1000:.1f} µs | {64000/ours:.2f} G | 1.00 |")
w(f"| SDL paletted blit | {theirs/1000:.1f} µs | {64000/theirs:.2f} G | {theirs/ours:.2f} |")
w("")
w("Those pixels scaled to a window without a GPU (`SharpScaler`: the integer nearest-neighbour")
w("upscale and the linear fit in one pass, blending only at the seams):")
w("")
w("| Window picture | Time per frame | Output pixels per second | Real time at 70 frames/s |")
w("|---|---:|---:|---:|")
for size in ("1280/960", "1920/1440"):
    b = plat.get(f"BM_SharpScale/{size}")
    if b is None:
        continue
    t = ns(b)
    width, height = map(int, size.split("/"))
    w(f"| {width} × {height} | {t/1000:.0f} µs | {width*height/t:.2f} G | {70*t/1e9*100:.1f} % of a core |")
w("")
w("## Raster operations beside memcpy and memset")
w("")
w("Each operation on as many bytes as the C library call beside it; `bench/raster_bench`.")
w("Sprites are about one third transparent; x = -w/2 straddles the clip window's edge.")
w("")
w("| Operation | Bytes | Time | Bytes/s | C library on the same bytes | Bytes/s | Ratio |")
w("|---|---:|---:|---:|---|---:|---:|")
pairs = [
    ("gr_put_image/w:16/h:9/x:100", 144, "memcpy/bytes:144"),
    ("gr_put_image/w:16/h:9/x:-8", 144, "memcpy/bytes:144"),
    ("gr_put_image/w:50/h:27/x:100", 1350, "memcpy/bytes:1350"),
    ("gr_put_image/w:50/h:27/x:-25", 1350, "memcpy/bytes:1350"),
    ("gr_put_image_transparent/w:16/h:9/x:100", 144, "memcpy/bytes:144"),
    ("gr_put_image_transparent/w:50/h:27/x:100", 1350, "memcpy/bytes:1350"),
    ("gr_put_bits/3x3", 9, "memcpy/bytes:9"),
    ("gr_hline/320", 320, "memset/bytes:320"),
    ("gr_fill_rect/full_screen", 64000, "memset/bytes:64000"),
]
def rate(nbytes, t):
    r = nbytes / t  # bytes per ns = GB/s
    return f"{r:.1f} GB/s" if r >= 1 else f"{r*1000:.0f} MB/s"
for op, nbytes, ref in pairs:
    if op not in rast or ref not in rast:
        continue
    t, r = ns(rast[op]), ns(rast[ref])
    w(f"| `{op}` | {nbytes:,} | {t:.1f} ns | {rate(nbytes, t)} | `{ref.split('/')[0]}` {r:.1f} ns | {rate(nbytes, r)} | {t/r:.1f}× |")
w("")
w("## In a window at 70 frames/s (Xvfb)")
w("")
w(f"Each program's own binary in its default window (1280 × 960) on Xvfb 1920 × 1080 × 24;")
w(f"utime + stime from `/proc/PID/stat` over {cpu_seconds} s, from 2 s after the window appears,")
w("for the program (all its threads) and for the X server. Xvfb has no GPU, so the host")
w("scales on the CPU by itself (first rows); `MODE13_PRESENT=gpu` forces SDL's renderer.")
w("")
w("| Program | Presenting | Program CPU | CPU per frame at 70 frames/s | X server CPU |")
w("|---|---|---:|---:|---:|")
ways = {
    "cpu": "CPU scaling, window surface (the host's choice here)",
    "gpu": "SDL's renderer: OpenGL (Mesa, software)",
    "gpu/software": "SDL's renderer: software",
}
for line in open(f"{work}/cpu.txt"):
    name, way, p, x, t0, t1, hz = line.split()[:7]
    secs = float(t1) - float(t0)
    share = int(p) / int(hz) / secs
    w(f"| {name} | {ways.get(way, way)} | {share*100:.0f} % of a core | {share/70*1000:.2f} ms | {int(x)/int(hz)/secs*100:.0f} % of a core |")
w("")
w("The programs' own frames cost under 0.1 % of a core at 70 frames/s (above) and")
w("`frame_to_argb` about 0.2 %; the rest is presenting. On the CPU path that is the")
w("scaling (the table above), the black bars and the hand-over of the picture to the X")
w("server (shared memory, not an OpenGL texture). Through SDL's renderer without a GPU,")
w("Mesa's rasteriser does the two-step scaling on many threads at many times the cost;")
w("SDL's software renderer (whose window also goes to the X server directly) sits between.")
w("All of it follows the frame rate (`mode13 run --fps N`). A real GPU takes the scaling off")
w("the CPU; that is not measured here.")
w("")
w("## Start-up to the first presented frame")
w("")
w("`mode13 run PROGRAM --report-startup`, which times from the program's static set-up")
w("(after the dynamic loader) to the return of the first present: SDL's start, the window,")
w("the renderer, the program's start and its first frame.")
w("")
w("| Program | Median | Fastest | Slowest | Runs |")
w("|---|---:|---:|---:|---:|")
runs = {}
for line in open(f"{work}/startup.txt"):
    name, ms = line.split()
    runs.setdefault(name, []).append(float(ms))
for name, values in runs.items():
    w(f"| {name} | {statistics.median(values):.1f} ms | {min(values):.1f} ms | {max(values):.1f} ms | {len(values)} |")
w("")
w("## Recordings of ten seconds")
w("")
w("`mode13 record PROGRAM --frames 700` (10.000 s at 70 frames/s) in each form, by")
w("`scripts/video-sizes.sh`; the recording time is the whole command: running the program")
w("headless, enlarging and encoding (the encoders use every hardware thread).")
w("")
for line in open(f"{work}/video.md"):
    w(line.rstrip("\n"))
w("")
w("## Reproducing")
w("")
w("    bash scripts/perf.sh                      # all of the above, into docs/performance.md")
w("    build-perf/bench/raster_bench             # any one benchmark binary on its own")
w("    build-perf/tools/mode13 run seascape --report-startup")
w("")
w("`PERF_CPU_SECONDS`, `PERF_STARTUP_RUNS` and `PERF_OUT` change the window measuring time,")
w("the number of start-up runs and the file written. Other work on the machine shows in")
w("the figures: compare the load average above.")
open(out, "w").write("\n".join(lines) + "\n")
PY
echo "perf: wrote $out" >&2
