#!/usr/bin/env bash
# Measures the figures of docs/performance.md on this machine, in one run,
# and writes its sections afresh (sections of the file it does not write
# are kept): the benchmarks of bench/ (headless frames, presenting beside
# memcpy and SDL's blit, the scaler per window size, raster operations
# beside memcpy/memset), the CPU use of each program in a window at 70
# frames/s under Xvfb beside a bare SDL program, the start-up time to the
# first presented frame, and the size of ten seconds of each program in
# each form mode13 record writes, the recorder beside the ffmpeg command
# line where it is installed, the terminal host beside a minimal writer and
# in tmux panes, and the web page beside a bare canvas page in headless
# chromium. About fifty minutes. Needs Xvfb, tmux and python3; installs the
# ffmpeg command line and the page bench's Firefox driver when missing.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${PERF_BUILD_DIR:-build-perf}"
out="${PERF_OUT:-docs/performance.md}"
cpu_seconds="${PERF_CPU_SECONDS:-10}"
cpu_repeats="${PERF_CPU_REPEATS:-3}"
startup_runs="${PERF_STARTUP_RUNS:-7}"
for tool in Xvfb xdotool tmux python3; do
  command -v "$tool" >/dev/null || { echo "perf: $tool is missing" >&2; exit 1; }
done
# What only the measuring needs: the ffmpeg command line the recorder is set
# beside, and the page bench's Firefox driver (the tests' own bootstrap
# installs the rest).
# shellcheck source=lib/packages.sh
source scripts/lib/packages.sh
install_missing ffmpeg
[ -f tests/web/firefox/node_modules/puppeteer-core/package.json ] ||
  (cd tests/web/firefox && npm ci --no-audit --no-fund --loglevel=error >/dev/null)

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DMODE13_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target ringdemo seascape mode13 \
  ringdemo_bench seascape_bench hosts_bench raster_bench draw_bench video_bench terminal_bench \
  bare_present handover test_client >/dev/null

work="$(mktemp -d)"
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# --- Benchmarks: the median of five repetitions of each, in three processes -
# A process keeps the speed it starts with: on a machine whose cores are
# shared with others, one runs the same loop up to 1.7 times slower than the
# next. Each benchmark is reported from the fastest of three.
for area in ringdemo seascape hosts raster draw video; do
  [ "${PERF_WINDOW_ONLY:-0}" = 1 ] && break
  for run in 1 2 3; do
    echo "perf: ${area}_bench ($run of 3)" >&2
    "$build/bench/${area}_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
      --benchmark_format=json >"$work/$area.$run.json" 2>/dev/null
  done
done

# --- In a window under Xvfb -----------------------------------------------
# A screen larger than the largest window measured, so none is shrunk.
Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
pids+=("$xvfb")
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "perf: Xvfb did not start" >&2; exit 1; }
DISPLAY=":$(head -n1 "$work/display")"
export DISPLAY

# The time a process has run on a processor, in nanoseconds: the sum over
# its threads (clock ticks of /proc/PID/stat are too coarse for 1 % of a core).
cpu_ticks() { cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { printf "%.0f\n", s }'; }

# The CPU use of the running process $1 and of the X server over
# cpu_seconds; then ends the process and notes the figures as $2 in cpu.txt.
measure_cpu() {
  local pid="$1" p0 x0 t0 p1 x1 t1
  p0="$(cpu_ticks "$pid")"
  x0="$(cpu_ticks "$xvfb")"
  t0="$(date +%s.%N)"
  sleep "$cpu_seconds"
  p1="$(cpu_ticks "$pid")"
  x1="$(cpu_ticks "$xvfb")"
  t1="$(date +%s.%N)"
  kill -TERM "$pid"
  wait "$pid" || true
  echo "$2 $((p1 - p0)) $((x1 - x0)) $t0 $t1 1000000000" >>"$work/cpu.txt"
}

# One program in a window of the given size at 70 frames/s: its CPU use and
# the X server's over cpu_seconds, from two seconds after the window appears
# (and took its size), cpu_repeats times. "bare" is bench/bare_present
# presenting its whole surface; "bare-PROGRAM" hands over, frame by frame,
# the very rectangles PROGRAM's window host hands over in a window of this
# size (written by bench/handover), their pixels unchanged; "fresh-PROGRAM"
# the same rectangles with new pixels in them each frame. Presenting "cpu"
# is the host's own choice on Xvfb (no GPU); "gpu" forces SDL's renderer,
# "gpu/software" its software renderer.
measure_window() {
  local program="$1" size="$2" way="$3" renderer="" name command
  [[ "$way" != */* ]] || renderer="${way#*/}"
  local w="${size%x*}" h="${size#*x}"
  if [[ "$program" == bare* || "$program" == fresh-* ]]; then
    name=bare_present
    command=("$build/bench/bare_present" "$w" "$h")
    if [ "$program" != bare ]; then
      local rects file="$work/rects-${program#*-}-$size.txt"
      if [ ! -s "$file" ]; then
        read -r -a rects < <("$build/bench/handover" "${program#*-}" "$w" "$h" "$file" 2>/dev/null)
        echo "${program#*-} $size ${rects[*]}" >>"$work/handover.txt"
      fi
      if [[ "$program" == fresh-* ]]; then
        command+=(fresh "$file")
      else
        command+=(parts "$file")
      fi
    fi
  else
    name="$program"
    command=("$build/$program/$program")
  fi
  export MODE13_PRESENT="${way%%/*}"
  if [ -n "$renderer" ]; then export SDL_RENDER_DRIVER="$renderer"; else unset SDL_RENDER_DRIVER; fi
  for _ in $(seq "$cpu_repeats"); do
    echo "perf: $program in a $size window for ${cpu_seconds}s (presenting: $way)" >&2
    "${command[@]}" 2>/dev/null &
    local pid=$!
    pids+=("$pid")
    local window
    window="$(timeout 10 xdotool search --sync --name "^$name\$" | head -n1)"
    [ "$name" = bare_present ] || xdotool windowsize "$window" "$w" "$h"
    sleep 2
    measure_cpu "$pid" "$program $size $way"
  done
  unset SDL_RENDER_DRIVER MODE13_PRESENT
}

for size in 1280x960 1920x1080; do
  for program in bare bare-ringdemo fresh-ringdemo ringdemo bare-seascape fresh-seascape seascape; do
    measure_window "$program" "$size" cpu
  done
done
# PERF_WINDOW_ONLY=1: the window table above alone, printed, no file written.
if [ "${PERF_WINDOW_ONLY:-0}" = 1 ]; then
  python3 scripts/perf_window.py "$work/cpu.txt" "$work/handover.txt"
  exit 0
fi
# The screensaver host on the whole root window (2560 x 1600), then in a
# 1280 x 960 window of another client (made after, so that it covers no
# part of the root window): its picture in memory shared with the X server,
# and through the connection (MODE13_NO_SHM), as where no segment can be had.
measure_screensaver() {
  local program="$1" where="$2" way="$3" size=2560x1600 target=(--root)
  [ "$where" = root ] || { size=1280x960; target=(--window-id "$client_window"); }
  for _ in $(seq "$cpu_repeats"); do
    echo "perf: $program as a screensaver ($where, $way) for ${cpu_seconds}s" >&2
    if [ "$way" = connection ]; then export MODE13_NO_SHM=1; else unset MODE13_NO_SHM; fi
    "$build/$program/$program" "${target[@]}" 2>/dev/null &
    local pid=$!
    pids+=("$pid")
    sleep 2
    measure_cpu "$pid" "$program $size $where/$way"
  done
  unset MODE13_NO_SHM
}
client_window=""
for where in root window; do
  if [ "$where" = window ]; then
    "$build/tests/test_client" window 1280 960 >"$work/client_window" &
    pids+=($!)
    for _ in $(seq 50); do
      [ -s "$work/client_window" ] && break
      sleep 0.1
    done
    client_window="$(cat "$work/client_window")"
  fi
  for program in seascape ringdemo; do
    for way in shm connection; do measure_screensaver "$program" "$where" "$way"; done
  done
done
for way in gpu gpu/software; do
  for program in ringdemo seascape; do cpu_repeats=1 measure_window "$program" 1280x960 "$way"; done
done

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
# The recorder beside the ffmpeg command line on the same raw frames.
echo "perf: the encoder beside the ffmpeg command line" >&2
bash scripts/encoder-bench.sh "$build/tools/mode13" >"$work/encoder.md"

# The terminal host: its paint beside a minimal writer, and in tmux panes.
echo "perf: the terminal host" >&2
bash scripts/terminal-bench.sh "$build" >"$work/terminal.md"

# The web page in headless chromium.
echo "perf: the web page" >&2
BUILD="$build" bash scripts/web-bench.sh >"$work/web.md"

# --- The document -----------------------------------------------------------
machine="$(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), $(nproc) hardware threads"
compiler="$(c++ --version | head -n1)"
sdl="$(pkg-config --modversion sdl2 2>/dev/null || echo '?')"
load="$(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$work" "$out" "$machine" "$compiler" "$sdl" "$load" "$cpu_seconds" "$cpu_repeats" <<'PY'
import json, os, re, statistics, sys, datetime
work, out, machine, compiler, sdl, load, cpu_seconds, cpu_repeats = sys.argv[1:9]

def medians(area):
    """Each benchmark's median from the process that ran it fastest."""
    rows = {}
    for run in (1, 2, 3):
        for b in json.load(open(f"{work}/{area}.{run}.json"))["benchmarks"]:
            if b.get("aggregate_name") != "median":
                continue
            kept = rows.get(b["run_name"])
            if kept is None or b["real_time"] < kept["real_time"]:
                rows[b["run_name"]] = b
    return rows

def ns(b):
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
    return b["real_time"] * scale

ring, sea, plat, rast, drw, vid = (medians(a) for a in ("ringdemo", "seascape", "hosts", "raster", "draw", "video"))
lines = []
w = lines.append
w("# Performance")
w("")
w("Measured on this machine in one run of `bash scripts/perf.sh`, which rebuilds the")
w("benchmarks (RelWithDebInfo, as the README's build) and writes this file afresh.")
w("")
w(f"- Machine: {machine}; load average at the end {load}")
w(f"- Compiler: {compiler}; SDL {sdl}; {datetime.date.today().isoformat()}")
w("- Benchmarks: Google Benchmark, median of 5 repetitions in each of three processes, the")
w("  fastest process's; wall time per call.")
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
w("The 64,000-byte frame buffer through the colour table to 32-bit pixels, beside a")
w("memcpy of the 256,000 bytes it writes and SDL's own conversion of an 8-bit paletted")
w("surface (palette set from the DAC, then `SDL_BlitSurface` to ARGB8888), in the same")
w("run; `bench/hosts_bench`. A host that keeps the converted frame (`ArgbFrame`, for a")
w("window drawn by SDL's renderer) compares the frame with the last one and, while the")
w("colour table stands, converts only what changed: measured over ringdemo's frames in")
w("order, as a window shows them, and the comparison (`FrameDamage`) alone.")
w("")
w("| Conversion | Time per frame | Relative to memcpy |")
w("|---|---:|---:|")
copy = ns(plat["BM_MemcpyArgbFrame"])
for label, key in (("`ArgbFrame::update`, ringdemo's frames (what the hosts do)", "BM_ArgbFrameRingdemo"),
                   ("`FrameDamage::update`, ringdemo's frames (finding what changed)", "BM_FrameDamageRingdemo"),
                   ("`frame_to_argb`, the whole frame", "BM_FrameToArgb"),
                   ("SDL paletted blit, the whole frame", "BM_SdlBlitIndex8ToArgb"),
                   ("memcpy of 256,000 bytes", "BM_MemcpyArgbFrame")):
    if key not in plat:
        continue
    t = ns(plat[key])
    w(f"| {label} | {t/1000:.1f} µs | {t/copy:.2f}× |")
w("")
w("Scaled to a window without a GPU (`SharpScaler`: the integer nearest-neighbour upscale")
w("and the linear fit in one pass, blending only at the seams): the whole picture from the")
w("32-bit pixels, and kept up to date over ringdemo's frames as the window surface and the")
w("screensaver keep it (`ScaledPicture`: the changed parts found and scaled again straight")
w("from the colour indices, so no 32-bit copy of the frame is made; exactly as the whole).")
w("")
w("| Window picture | Whole picture | Real time at 70 frames/s | Changed parts only | Share of the picture redone | Real time at 70 frames/s |")
w("|---|---:|---:|---:|---:|---:|")
for key in sorted((k for k in plat if k.startswith("BM_SharpScale/")),
                  key=lambda k: [int(v) for v in re.findall(r"\d+", k)]):
    size = key[len("BM_SharpScale/"):]
    width, height = (int(v) for v in re.findall(r"\d+", size))
    full = ns(plat[key])
    damaged = plat.get(f"BM_ScaledPictureRingdemo/{size}")
    if damaged is None:
        continue
    t = ns(damaged)
    w(f"| {width} × {height} | {full/1000:.0f} µs | {70*full/1e9*100:.1f} % of a core | {t/1000:.0f} µs | {damaged.get('changed', 0):.1f} % | {70*t/1e9*100:.2f} % of a core |")
asleep = plat.get("BM_ScaledPictureRingdemoAfterSleep/spin:0/iterations:200")
spun = plat.get("BM_ScaledPictureRingdemoAfterSleep/spin:1/iterations:200")
awake = plat.get("BM_ScaledPictureRingdemo/w:1280/h:960")
if asleep and spun and awake:
    w("")
    w("The changed parts above are scaled back to back. A window host sleeps for the 14 ms")
    w(f"between two frames, and then the same 1280 × 960 updates take {ns(asleep)/1000:.0f} µs each")
    w(f"({ns(asleep)/ns(awake):.1f}× back to back), or {ns(spun)/1000:.0f} µs when the process keeps the")
    w("processor busy for 2 ms after the sleep: not a clock slowed down while idle, but the")
    w("caches emptied while the process slept: the picture's changed rows, the two frames, the")
    w("scaler's tables and its code all come from memory again.")
w("")
w("## Raster operations beside memcpy and memset")
w("")
w("Each operation on as many bytes as the C library call beside it; `bench/raster_bench`.")
w("Sprites are about one third transparent; x = -w/2 straddles the clip window's edge.")
w("`memcpy_rows` copies the picture's rows into the frame buffer one memcpy per row, as a")
w("put lays them out (`memset_rows` likewise for a fill); a one-pixel put or plot is what")
w("every call costs before its rows, beside a call of memcpy for one byte.")
w("")
w("| Operation | Bytes | Time | Bytes/s | C library on the same bytes | Bytes/s | Ratio |")
w("|---|---:|---:|---:|---|---:|---:|")
pairs = [
    ("gr_put_image/w:1/h:1/x:100", 1, "memcpy/bytes:1"),
    ("gr_put_image_transparent/w:1/h:1/x:100", 1, "memcpy/bytes:1"),
    ("gr_plot", 1, "memcpy/bytes:1"),
    ("gr_put_image/w:16/h:9/x:100", 144, "memcpy_rows/w:16/h:9"),
    ("gr_put_image/w:16/h:9/x:-8", 144, "memcpy_rows/w:16/h:9"),
    ("gr_put_image/w:50/h:27/x:100", 1350, "memcpy_rows/w:50/h:27"),
    ("gr_put_image/w:50/h:27/x:-25", 1350, "memcpy_rows/w:50/h:27"),
    ("gr_put_image_transparent/w:16/h:9/x:100", 144, "memcpy_rows/w:16/h:9"),
    ("gr_put_image_transparent/w:16/h:9/x:-8", 144, "memcpy_rows/w:16/h:9"),
    ("gr_put_image_transparent/w:50/h:27/x:100", 1350, "memcpy_rows/w:50/h:27"),
    ("gr_put_image_transparent/w:50/h:27/x:-25", 1350, "memcpy_rows/w:50/h:27"),
    ("gr_put_bits/3x3", 9, "memcpy/bytes:9"),
    ("gr_hline/320", 320, "memset/bytes:320"),
    ("gr_fill_rect/w:8/h:8", 64, "memset_rows/w:8/h:8"),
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
one = "gr_put_image/w:1/h:1/x:100"
if one in rast and "memcpy/bytes:1" in rast:
    t, r = ns(rast[one]), ns(rast["memcpy/bytes:1"])
    w(f"A call's fixed cost: the one-pixel put takes {t:.1f} ns, {t - r:.1f} ns more than a call of")
    w(f"memcpy for one byte ({r:.1f} ns) in the same loop.")
    w("")
w("## Drawing beside memset and memcpy")
w("")
w("The drawing module's operations (`bench/draw_bench`), each beside the C library call that")
w("writes the same bytes: a filled disc beside one memset per row of the disc, a blit beside")
w("one memcpy per row, a flood fill of the whole screen beside one memset of it. The outline,")
w("polygon, palette and text rows have no such anchor: their time alone.")
w("")
w("| Operation | Time | C library on the same bytes | Time | Ratio |")
w("|---|---:|---|---:|---:|")
draw_pairs = [
    ("fill_circle/r:4", "memset_disc_rows/r:4"),
    ("fill_circle/r:40", "memset_disc_rows/r:40"),
    ("fill_circle/r:99", "memset_disc_rows/r:99"),
    ("blit_to_screen/opaque/w:16/h:16/x:100", "memcpy_rows/w:16/h:16"),
    ("blit_to_screen/opaque/w:64/h:48/x:100", "memcpy_rows/w:64/h:48"),
    ("blit_to_screen/opaque/w:64/h:48/x:-32", "memcpy_rows/w:64/h:48"),
    ("blit_to_screen/opaque/w:320/h:200/x:0", "memcpy_rows/w:320/h:200"),
    ("blit_to_screen/transparent/w:16/h:16/x:100", "memcpy_rows/w:16/h:16"),
    ("blit_to_screen/transparent/w:64/h:48/x:100", "memcpy_rows/w:64/h:48"),
    ("blit_to_screen/transparent/w:320/h:200/x:0", "memcpy_rows/w:320/h:200"),
    ("flood_fill/full_screen", "memset/bytes:64000"),
]
def us(t):
    return f"{t/1000:.2f} µs" if t >= 1000 else f"{t:.0f} ns"
for op, ref in draw_pairs:
    if op in drw and ref in drw:
        t, r = ns(drw[op]), ns(drw[ref])
        w(f"| `{op}` | {us(t)} | `{ref}` | {us(r)} | {t/r:.1f}× |")
for op in ("circle/r=90", "fill_polygon/star", "sprite_move/32x32", "rotate_palette/240", "fade_step",
           "draw_scaled_string/12_chars/scale:1", "draw_scaled_string/12_chars/scale:4"):
    if op in drw:
        w(f"| `{op}` | {us(ns(drw[op]))} | — | — | — |")
w("")
w("## In a window at 70 frames/s (Xvfb)")
w("")
w("Each program's own binary in a window of the size shown on Xvfb 2560 × 1600 × 24, beside")
w("`bench/bare_present`, an SDL program that only presents its window surface at 70")
w("frames/s: whole, or frame by frame the very rectangles the program's window host hands")
w("over in a window of that size (`bench/handover` writes them from the program's frames,")
w("from the second second on, ten seconds of them played over and over; their number and")
w("mean size below the table). The bare program hands them over twice: with new pixels in")
w("them each frame (each filled with one colour, the least a program that shows motion")
w("writes), and with pixels unchanged, which the server has read before. Time on a")
w(f"processor from `/proc/PID/task/*/schedstat` over {cpu_seconds} s, from 2 s after the window appears,")
w(f"for the program (all its threads) and for the X server; the median of {cpu_repeats} run(s) (forced")
w("renderers: one run). The window host's ratios are to the bare program with the same")
w("rectangles in a window of the same size, from the same run, new pixels first. Xvfb has")
w("no GPU, so the host")
w("scales on the CPU and hands only the changed parts to the window surface by itself (`cpu`);")
w("`MODE13_PRESENT=gpu` forces SDL's renderer.")
w("")
sys.path.insert(0, "scripts")
import perf_window
for row in perf_window.table(f"{work}/cpu.txt"):
    w(row)
w("")
for row in perf_window.handover(f"{work}/handover.txt"):
    w(row)
w("")
w("The programs' own frames cost under 0.1 % of a core at 70 frames/s (above). On the")
w("CPU path the rest is finding what changed and scaling it (the tables above), handing")
w("those rectangles to the X server (shared memory) and the server's copy of them, and the")
w("frame loop's own waking, events and round trip to the server: the bare program with the")
w("same rectangles shows what the loop and the hand-over alone cost. Between two frames the")
w("process sleeps for 14 ms, after which its caches are cold: the changed parts then cost")
w("it what the after-sleep figure above shows, not what the benchmarks run back to back")
w("show. Through SDL's renderer without a GPU, Mesa's rasteriser redraws the whole window")
w("on many threads at many times the cost. A real GPU takes the scaling off the CPU; that")
w("is not measured here.")
w("")
w("As a screensaver the host keeps the same picture, scaled straight into an image in")
w("memory shared with the X server: only the rectangles of the changed parts go through the")
w("connection, and the server copies their pixels from that memory to the screen. The next")
w("frame writes into the image once the server has said it read the last one (asked for with")
w("each frame's last put; the word comes within the frame's sleep), which measured the same,")
w("within the noise of these runs, as a round trip to the server after every frame. Through")
w("the connection, as where no segment can be had (a server on another machine, or")
w("`MODE13_NO_SHM=1`), Xlib copies the parts into its buffer, the kernel through the socket")
w("and the server out of it again.")
w("")
w("## Start-up to the first presented frame")
w("")
w("`mode13 run PROGRAM --report-startup`, which times from the program's static set-up")
w("(after the dynamic loader) to the return of the first present: SDL's start, the window,")
w("the choice of presenting (on Xvfb the window surface, told from the X server without")
w("making a renderer), the program's start and its first frame.")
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
w("headless, enlarging and encoding (the encoders use every hardware thread, the lossy H.264")
w("forms four).")
w("")
for line in open(f"{work}/video.md"):
    w(line.rstrip("\n"))
w("")
w("## The encoder beside the ffmpeg command line")
w("")
w("`scripts/encoder-bench.sh`: `mode13 record seascape --frames 700` in each video form beside")
w("`ffmpeg` encoding the same 700 frames, given raw in the encoder's own pixel format (so it")
w("converts nothing), with the recorder's settings: the encoder, its options, the colour tags")
w("and for H.264 the recorder's 4 threads and 10 frames of look-ahead (the other encoders")
w("take their own thread counts in both). Wall time and peak resident memory of the whole")
w("process, the median of three runs taken in turn; both files decode to the same frames.")
w("The recorder runs the program, converts each screen straight into the encoder's planes")
w("through the colour table (below) and encodes on a thread of its own, so the encoder")
w("never waits for a frame. Before, it")
w("enlarged the indices into a new picture, looked each up into RGB and had swscale convert")
w("that to yuv420p, all on the thread that fed the encoder: 8.39 s against 4.18 s for MP4")
w("(2.0×), WebM 1.36×, lossless 1.48×, and 880 MB with x264's defaults.")
w("")
w("x264's defaults (1.5 threads a hardware thread, 40 frames of look-ahead) grow with the")
w("machine; 4 threads and 10 frames take under 300 MB on any machine, at the defaults' speed")
w("on this one. The trade: a file 1.8% smaller (1,045,198 bytes against 1,064,865) and as")
w("close to the screens, 35.29 dB against 35.34 dB PSNR in RGB beside the screens enlarged by")
w("nearest neighbour (mostly the chroma halved across pixel edges, which no encoder setting")
w("changes); beside the encoder's own input in YUV, 54.4 dB against 55.7 dB. Matching")
w("35.34 dB with 10 frames takes crf 16.75 and 2% more bytes. A look-ahead of 5 saves 32 MB")
w("more for a file 4% smaller at 35.22 dB; sliced threads save the most memory but make the")
w("file a quarter larger.")
w("")
for line in open(f"{work}/encoder.md"):
    w(line.rstrip("\n"))
w("")
w("One screen into the encoder's planes, enlarged in the same pass, beside a memcpy of the")
w("bytes it writes; `bench/video_bench`.")
w("")
w("| Planes | Bytes | Time per frame | Relative to memcpy |")
w("|---|---:|---:|---:|")
for label, key, nbytes in (("yuv420p, 1600 × 1200 (the lossy forms)", "convert/yuv420p_1600x1200", 2880000),
                           ("RGB24, 320 × 200 (lossless H.264)", "convert/rgb24_320x200", 192000),
                           ("GBRP, 320 × 200 (lossless VP9)", "convert/gbrp_320x200", 192000),
                           ("BGR0, 320 × 200 (FFV1)", "convert/bgr0_320x200", 256000)):
    if key not in vid or f"memcpy/{nbytes}" not in vid:
        continue
    t, r = ns(vid[key]), ns(vid[f"memcpy/{nbytes}"])
    w(f"| {label} | {nbytes:,} | {t/1000:.1f} µs | {t/r:.1f}× |")
w("")
w("## In a terminal")
w("")
w("`scripts/terminal-bench.sh`. First `bench/terminal_bench`: each iteration paints the next of")
w("70 frames as the painter sees them at its default 35 pictures a second (every other frame of")
w("the program's 70), beside a minimal half-block writer made in the benchmark (each cell's two")
w("pixels sampled, 24-bit colours, the changed cells only, one string a frame). CPU is the")
w("paint's alone, per painted frame; bytes per painted frame. Half blocks are written by the")
w("host itself (a cell's pixels are the means of the frame pixels they cover, worked out only")
w("where the frame changed); sixels and kitty images are made by the host at the cells' pixel")
w("size (cells of 10 × 20), each pixel the frame pixel nearest its centre: sixels in the")
w("frame's own 256 colours with repeat counts, kitty images deflated (zlib, `o=z`). The last")
w("column is libchafa's sixels (one thread, work factor 0.1), as the host drew them before.")
w("")
terminal = open(f"{work}/terminal.md").read().split("\n\n")
for line in terminal[0].splitlines():
    w(line)
w("")
w("Then `mode13 run PROGRAM --terminal --report-terminal` in a tmux pane (`COLORTERM=truecolor`,")
w("half blocks), the process's CPU from `/proc/PID/task/*/schedstat` over 20 s (one core =")
w("100 %; the program's own frames included), and what `--report-terminal` said of the same")
w("run. Before (libchafa drawing every frame of the 70 on 4 threads, work factor 0.1):")
w("ringdemo 85 %, 277 % and 328 % of a core at these sizes, seascape 60 %, 203 % and 262 %.")
w("")
for line in terminal[1].splitlines():
    w(line)
w("")
w("## In a browser page (headless chromium)")
w("")
w("`scripts/web-bench.sh`, in Debian's chromium, headless and without a GPU. First the page")
w("(`bash scripts/web.sh`) beside `bench/web/bare_canvas.html`, the least a page can do: a")
w("320 × 200 canvas put with `putImageData` every animation frame and scaled by CSS to the")
w("same place and size as the page's picture (`bench/web/page_bench.py`). Chromium's CPU is")
w("the time on a processor of every thread of all its processes (`/proc/PID/task/*/schedstat`)")
w("over 5 s, the median of 5 runs taken in turn, as % of a core and per animation frame;")
w("the first frame is the time from the navigation's start to the first picture put into a")
w("canvas, the median of 9 loads (the page's later loads are its offline copy's to answer, as")
w("a visitor's are; Chromium races the network against the copy, so that a page the network")
w("serves never waits for the copy's worker). The ratios are to the bare page in the same")
w("window in the same run; below")
w("them, the same CPU by thread.")
w("")
w("The page's canvas holds the integer nearest-neighbour upscale of the frame (3 × 3 at")
w("1024 × 768, 960 × 600 pixels), placed over the 4:3 picture, and the browser fits it to")
w("the picture's size with its own smooth scaling as it composites the page, as it scales")
w("the bare page's canvas: the page never draws the smooth fit itself. A frame with nothing")
w("changed is not drawn; otherwise only the rectangles that changed (the frame damage the")
w("other hosts use) are converted, upscaled by the page eight rows of the frame at a time")
w("into a buffer small enough to stay in the processor's cache, and put with `putImageData`.")
w("A new colour table or picture size, or a frame changed in more than half its pixels, is")
w("drawn whole (`putImageData` of the frame and one nearest-neighbour canvas draw). What the")
w("page costs beyond the bare page is mostly its canvas's size, nine times the bare page's")
w("pixels at 1024 × 768: in a trace of ringdemo there, Chromium's copying of the canvas for")
w("the compositor after each drawn frame took about 1.6 % of a core more than the bare")
w("page's, the display compositor's fit 1.5 % more, and the module (its program and its")
w("drawing) about 2 %.")
w("The page reads")
w("its area's size only when a `ResizeObserver` reports a change, and the module's code is")
w("fetched from the start of the page (a preload) and compiled as it streams in.")
w("Before, the page drew the smooth fit itself into a canvas of the picture's full size: in")
w("one run beside the bare page at 1024 × 768 it took 1.23× (ringdemo) and 1.28× (seascape)")
w("its CPU, the page's main thread 18.2 % of a core against 5.7 %, and 1.50× and 1.39× its")
w("time to the first frame.")
w("")
w("Then each program for 10 s in windows of two sizes, with the page's own counters of the")
w("time per frame in the program's frames and in presenting (`tests/web/web_page_test.py")
w("--benchmark`), in chromium and Firefox.")
w("")
for line in open(f"{work}/web.md"):
    w(line.rstrip("\n"))
w("")
w("## Reproducing")
w("")
w("    bash scripts/perf.sh                      # all of the above, into docs/performance.md")
w("    build-perf/bench/raster_bench             # any one benchmark binary on its own")
w("    build-perf/tools/mode13 run seascape --report-startup")
w("")
w("`PERF_CPU_SECONDS`, `PERF_CPU_REPEATS`, `PERF_STARTUP_RUNS`, `PERF_ENCODER_REPEATS`,")
w("`PERF_TERMINAL_SECONDS` and `PERF_OUT` change the window measuring time and runs, the")
w("number of start-up runs, of runs of each encoder, the time of each terminal run and the")
w("file written. Other work on the machine shows in the")
w("figures: compare the load average above.")
# Sections of the file this script does not write stay, after its own.
ours = {l for l in lines if l.startswith("## ")}
kept = []
if os.path.exists(out):
    keep = False
    for line in open(out).read().splitlines():
        if line.startswith("## "):
            keep = line not in ours
        if keep:
            kept.append(line)
if kept:
    lines += [""] + kept
open(out, "w").write("\n".join(lines).rstrip("\n") + "\n")
PY
echo "perf: wrote $out" >&2
