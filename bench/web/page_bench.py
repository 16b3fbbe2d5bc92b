"""The page beside the bare canvas page (bench/web/bare_canvas.html) in
headless Chromium, in one run: for each window size, each program and the
bare page shown at the same size, taken in turn REPEATS times:

- the CPU time of all of Chromium's processes (every thread, from
  /proc/PID/task/*/schedstat) over SECONDS while it runs, as % of a core,
  and per animation frame (counted alike on both pages);
- the time from the navigation's start to the first picture put into a
  canvas (the median of several fresh loads);
- which of Chromium's threads the CPU went to (the page's main thread, the
  compositors, the rest).

Prints markdown: medians, and each program's ratio to the bare page.

Usage: page_bench.py PAGE_DIR [--sizes 1024x768,1920x1080] [--seconds 5]
                     [--repeats 3] [--loads 9]
"""

import argparse
import functools
import http.server
import os
import shutil
import statistics
import sys
import tempfile
import threading
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "tests", "web"))
import web_page_test  # noqa: E402  (the test's Chromium, its server and clock)

PROGRAMS = ("bare", "ringdemo", "seascape")

# Before anything of the page runs: the moment of the first picture put into
# a canvas (putImageData or drawImage), then the methods as they were.
FIRST_FRAME_HOOK = """
(() => {
  const proto = CanvasRenderingContext2D.prototype;
  const put = proto.putImageData, draw = proto.drawImage;
  const first = function (original) {
    return function (...args) {
      if (window.firstFrameMs === undefined) {
        window.firstFrameMs = performance.now();
        proto.putImageData = put;
        proto.drawImage = draw;
      }
      return original.apply(this, args);
    };
  };
  proto.putImageData = first(put);
  proto.drawImage = first(draw);
  // The animation frames the browser shows, counted alike on both pages.
  window.animationFrames = 0;
  const count = () => { ++window.animationFrames; requestAnimationFrame(count); };
  requestAnimationFrame(count);
})();
"""


def threads_below(root):
    """Each thread of the processes below root: (pid, tid) -> (name, ns on a CPU)."""
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    parents[int(entry)] = int(f.read().rsplit(")", 1)[1].split()[1])
            except OSError:
                continue

    def below(pid):
        while pid in parents and pid != root:
            pid = parents[pid]
        return pid == root

    threads = {}
    for pid in parents:
        if pid == root or not below(pid):
            continue
        try:
            tids = os.listdir(f"/proc/{pid}/task")
        except OSError:
            continue
        for tid in tids:
            try:
                with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                    ns = int(f.read().split()[0])
                with open(f"/proc/{pid}/task/{tid}/comm") as f:
                    name = f.read().strip()
            except OSError:
                continue
            threads[(pid, int(tid))] = (name, ns)
    return threads


# Where a thread's time is counted: the processes' main threads (above all
# the page's, where its script and canvas drawing run), the page's
# compositor, the browser's display compositor, and all the others.
def thread_group(name, main):
    if main:
        return "main threads"
    if name == "Compositor":
        return "page compositor"
    if name.startswith("VizCompositor"):
        return "display compositor"
    return "other"


GROUPS = ("main threads", "page compositor", "display compositor", "other")


def url_of(base, program, shown):
    if program == "bare":
        left, top, width, height = shown
        return f"{base}/bare/bare_canvas.html?left={left}&top={top}&width={width}&height={height}"
    return f"{base}/page/index.html?program={program}&clock={web_page_test.CLOCK}"


def started(page, program):
    return page.js("return window.bare !== undefined && window.bare.frames > 2" if program == "bare"
                   else "return !!window.mode13 && window.mode13.ready && mode13.frames() > 2")


def load(page, base, program, shown):
    page.get(url_of(base, program, shown), FIRST_FRAME_HOOK)
    page.wait(lambda: started(page, program), f"{program} to show frames")


def first_frame_ms(page, base, shown, loads):
    """Each page's median over loads, the pages taken in turn."""
    times = {p: [] for p in PROGRAMS}
    for _ in range(loads):
        for program in PROGRAMS:
            load(page, base, program, shown)
            times[program].append(page.js("return window.firstFrameMs"))
    return {p: statistics.median(t) for p, t in times.items()}


def cpu_use(page, base, program, shown, seconds):
    """% of a core for all of Chromium, per group of threads, and animation
    frames a second."""
    load(page, base, program, shown)
    time.sleep(1)  # past the start
    root = page.browser_root_pid()
    frames = lambda: page.js("return window.animationFrames")
    f0, c0, t0 = frames(), threads_below(root), time.monotonic()
    time.sleep(seconds)
    f1, c1, t1 = frames(), threads_below(root), time.monotonic()
    wall_ns = (t1 - t0) * 1e9
    groups = dict.fromkeys(GROUPS, 0.0)
    for key, (name, ns) in c1.items():
        before = c0.get(key, (name, 0))[1]
        groups[thread_group(name, key[0] == key[1])] += (ns - before) * 100 / wall_ns
    return sum(groups.values()), groups, (f1 - f0) / (t1 - t0)


def shown_rect(page):
    """The picture's place on the page (CSS pixels): its canvas's."""
    page.load(f"program=ringdemo&clock={web_page_test.CLOCK}&frames=3")
    page.wait(lambda: page.state() == "stopped", "the page to show its picture")
    return tuple(page.js("const r = document.getElementById('screen').getBoundingClientRect();"
                         "return [r.left, r.top, r.width, r.height];"))


def measure(page, base, size, args):
    shown = shown_rect(page)
    runs = {p: [] for p in PROGRAMS}
    for _ in range(args.repeats):
        for program in PROGRAMS:
            runs[program].append(cpu_use(page, base, program, shown, args.seconds))
    first = first_frame_ms(page, base, shown, args.loads)
    rows = []
    for program in PROGRAMS:
        total = statistics.median(r[0] for r in runs[program])
        groups = {g: statistics.median(r[1][g] for r in runs[program]) for g in GROUPS}
        rate = statistics.median(r[2] for r in runs[program])
        rows.append((program, total, groups, rate, first[program]))
    return shown, rows


def print_tables(results):
    print("| Page | Window (picture) | Chromium CPU | Ratio | Per frame | Frames/s "
          "| First frame | Ratio |")
    print("|---|---|---:|---:|---:|---:|---:|---:|")
    for size, shown, rows in results:
        bare = rows[0]
        for program, total, groups, rate, first in rows:
            name = "bare canvas page" if program == "bare" else program
            per_frame = total * 10 / rate if rate else 0  # ms of CPU per frame shown
            print(f"| {name} | {size[0]} × {size[1]} ({shown[2]:.0f} × {shown[3]:.0f}) "
                  f"| {total:.1f} % | {total / bare[1]:.2f}× | {per_frame:.2f} ms "
                  f"| {rate:.1f} | {first:.0f} ms | {first / bare[4]:.2f}× |")
    print()
    print("| Page | Window | " + " | ".join(g.capitalize() for g in GROUPS) + " |")
    print("|---|---|" + "---:|" * len(GROUPS))
    for size, shown, rows in results:
        for program, total, groups, rate, first in rows:
            name = "bare canvas page" if program == "bare" else program
            print(f"| {name} | {size[0]} × {size[1]} | " +
                  " | ".join(f"{groups[g]:.1f} %" for g in GROUPS) + " |")


class Handler(web_page_test.QuietHandler):
    """The page's folder under /page/ and the bare page under /bare/: apart,
    so that the page's offline copy (its service worker, for all below its
    folder) never answers for the bare page."""

    def translate_path(self, path):
        path = path.split("?")[0]
        if path == "/bare/bare_canvas.html":
            return os.path.join(here, "bare_canvas.html")
        if path.startswith("/page/"):
            return super().translate_path(path[len("/page"):])
        return os.path.join(self.directory, "no such file")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("page_dir")
    parser.add_argument("--sizes", default="1024x768,1920x1080")
    parser.add_argument("--seconds", type=float, default=5)
    parser.add_argument("--repeats", type=int, default=3)
    parser.add_argument("--loads", type=int, default=9)
    args = parser.parse_args()
    sizes = [tuple(int(v) for v in s.split("x")) for s in args.sizes.split(",")]

    work = tempfile.mkdtemp(prefix="mode13-page-bench-")
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(Handler, directory=args.page_dir))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f"http://127.0.0.1:{server.server_address[1]}"
    results = []
    try:
        for size in sizes:
            page = web_page_test.chromium(f"{base}/page", os.path.join(work, f"profile-{size[0]}"),
                                          size)
            try:
                shown, rows = measure(page, base, size, args)
                results.append((size, shown, rows))
            finally:
                page.quit()
    finally:
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)
    print_tables(results)
    return 0


if __name__ == "__main__":
    sys.exit(main())
