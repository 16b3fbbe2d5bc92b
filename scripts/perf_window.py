"""The table of programs in a window from perf.sh's cpu.txt: each row's CPU,
and for the window host its ratios to the bare SDL program handing over as
many rectangles, of the same area, in a window of the same size, from the
same run: with new pixels in them each frame, as a moving picture has, and
with pixels the server has read before. Run on its own, prints the tables of the files named (cpu.txt,
and handover.txt: what each program hands over)."""
import statistics
import sys

WAYS = {
    "cpu": "CPU scaling, changed parts to the window surface (the host's choice here)",
    "gpu": "SDL's renderer: OpenGL (Mesa, software)",
    "gpu/software": "SDL's renderer: software",
    "root/shm": "as a screensaver on the root window: changed parts in shared memory",
    "root/connection": "as a screensaver on the root window: changed parts through the connection",
    "window/shm": "as a screensaver in another client's window: changed parts in shared memory",
    "window/connection": "as a screensaver in another client's window: changed parts through the connection",
}


def bare_label(name):
    """The bare program's row name, or None for a program of the project."""
    if name == "bare":
        return "bare SDL program, whole surface"
    if name.startswith("bare-"):
        return f"bare SDL program, {name[len('bare-'):]}'s rectangles, pixels unchanged"
    if name.startswith("fresh-"):
        return f"bare SDL program, {name[len('fresh-'):]}'s rectangles, new pixels"
    return None


def table(path):
    runs, order = {}, []
    for line in open(path):
        name, size, way, p, x, t0, t1, hz = line.split()[:8]
        secs = float(t1) - float(t0)
        key = (name, size, way)
        if key not in runs:
            runs[key] = []
            order.append(key)
        runs[key].append((int(p) / int(hz) / secs, int(x) / int(hz) / secs))
    median = {k: tuple(statistics.median(r[i] for r in v) for i in (0, 1)) for k, v in runs.items()}
    lines = [
        "| Program | Window | Presenting | Program CPU | × bare, new pixels | × bare, unchanged |"
        " X server CPU | × bare, new pixels | × bare, unchanged | Runs |",
        "|---|---|---|---:|---:|---:|---:|---:|---:|---:|",
    ]
    for key in order:
        name, size, way = key
        program, server = median[key]
        bare = bare_label(name)

        def ratios(anchor_name):
            anchor = median.get((anchor_name, size, "cpu"))
            if anchor and way == "cpu" and bare is None and min(anchor) > 0:
                return f"{program / anchor[0]:.2f}×", f"{server / anchor[1]:.2f}×"
            return "—", "—"
        fresh, unchanged = ratios(f"fresh-{name}"), ratios(f"bare-{name}")
        presenting = "—" if bare else WAYS.get(way, way)
        lines.append(
            f"| {bare or name} | {size.replace('x', ' × ')} | {presenting} | "
            f"{program * 100:.2f} % of a core | {fresh[0]} | {unchanged[0]} | "
            f"{server * 100:.2f} % of a core | {fresh[1]} | {unchanged[1]} | {len(runs[key])} |")
    return lines


def handover(path):
    """What the bare program was given to hand over, per program and size."""
    lines = [
        "| Rectangles of | Window | Rectangles a frame, mean | Each, mean (pixels) | Area a frame, mean |",
        "|---|---|---:|---:|---:|",
    ]
    try:
        rows = [line.split() for line in open(path)]
    except FileNotFoundError:
        return []
    for name, size, count, w, h in rows:
        lines.append(f"| {name} | {size.replace('x', ' × ')} | {count} | "
                     f"{w} × {h} | {int(count) * int(w) * int(h):,} pixels |")
    return lines


if __name__ == "__main__":
    print("\n".join(table(sys.argv[1])))
    if len(sys.argv) > 2:
        print()
        print("\n".join(handover(sys.argv[2])))
