"""The web page in real browsers over a local server of the built page:
Debian's Chromium, headless, driven by Selenium, and Debian's Firefox ESR,
headless, driven over WebDriver BiDi by tests/web/firefox/bridge.mjs.
Every check runs in each browser.

- With a fixed clock, planned keys and a stop after N frames, the page's
  frame buffer and colour table equal `mode13 shot` of the same run, with
  clocks before and past 2038-01-19T03:14:08 (where a 32-bit time_t ends)
  and in 9999.
- With the browser's own clock standing at such instants, in a time zone
  ahead of UTC, the page equals `mode13 shot` of the same instant.
- Typed keys: ringdemo re-rolls its palette on Space and ends on Esc with
  its credit line and exit status on the page, and runs again; seascape
  ends on any key. The browser's own action is held back only for keys the
  program takes; Alt+Enter toggles fullscreen.
- Presents that draw only what changed leave the canvas (the sharp upscale
  the browser fits to the picture) exactly as a draw of the whole picture
  would, in areas of several sizes, over programs' frames and over
  scattered single pixels.
- A rastertour click with the mouse draws where it was made.
- URL parameters that cannot run say why on the page.
- The picture on the page is 4:3, and a screenshot of it is the README's
  picture (docs/web-page.png) within a stated tolerance, or saved as it.
- The frame cost in the page (program frame and presenting) and the
  browser's CPU per frame are printed.

Usage: web_page_test.py PAGE_DIR MODE13 CREDIT_LINE [--screenshot PNG]
                       [--readme-picture PNG --compare-picture BIN --differences DIR]
                       [--browser both|chromium|firefox] [--benchmark]
"""

import argparse
import base64
import datetime
import functools
import http.server
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import traceback
import zoneinfo

import png
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

CLOCK = "2024-12-25T13:45:00"
WINDOW = (1024, 768)

# name, program, clock, frames, keys (FRAME:KEY as `mode13 shot --key` takes them)
COMPARISONS = [
    ("ringdemo", "ringdemo", "1970-01-01T00:00:00", 40, []),
    ("ringdemo re-rolled", "ringdemo", CLOCK, 30, ["12:space"]),
    ("seascape", "seascape", CLOCK, 120, []),
    ("seascape at start-up", "seascape", "1999-12-31T23:59:59", 0, []),
    ("rastertour panels", "rastertour", CLOCK, 25, ["5:tab", "9:4", "15:right", "16:enter"]),
    # The last second a 32-bit time_t holds, the next one, and the last of 9999.
    ("ringdemo, 2038 not yet", "ringdemo", "2038-01-19T03:14:07", 40, []),
    ("ringdemo past 2038", "ringdemo", "2038-01-19T03:14:08", 40, []),
    ("ringdemo in 9999", "ringdemo", "9999-12-31T23:59:59", 40, ["20:space"]),
    ("seascape, 2038 not yet", "seascape", "2038-01-19T03:14:07", 150, []),
    ("seascape past 2038 at start-up", "seascape", "2038-01-19T03:14:08", 0, []),
    ("seascape past 2038", "seascape", "2038-01-19T03:14:08", 150, []),
    ("seascape in 9999", "seascape", "9999-12-31T23:59:59", 150, []),
]

# The browsers run in this time zone, so that the page's own clock is read
# as local time there.
PAGE_TIME_ZONE = "Europe/Berlin"

# program, the browser's clock (UTC), frames. The browser's clock stands
# still at that instant. seascape reads the time of day and date (local
# time) and ringdemo the calendar seconds (UTC), so `mode13 shot` is given
# the instant as each program reads it.
REAL_CLOCKS = [
    ("seascape", "2037-07-01T10:00:00", 60),
    ("seascape", "2040-07-01T10:00:00", 60),  # summer time, two hours ahead
    ("seascape", "9999-12-31T22:59:59", 60),  # an hour ahead
    ("ringdemo", "2038-01-19T03:14:08", 20),
]


# name, URL parameters, the size of the picture's area (CSS pixels) set once
# the program runs (None: the page's own); the canvas takes the size of the
# upscale for the picture that fits it
CHANGES_DRAWN = [
    ("seascape, in the page's own area", f"program=seascape&clock={CLOCK}&frames=200", None),
    ("ringdemo, whole-number fit (5 x 6) after a resize, new colours midway",
     f"program=ringdemo&clock={CLOCK}&frames=200&key=100:space", (1600, 1200)),
]


def dac_to_8bit(v):
    return (v * 255 + 31) // 63


class Page:
    """The page in one browser; what both browsers share is asked of the
    page itself."""

    name = ""

    def __init__(self, base):
        self.base = base

    def load(self, query, before=None):
        self.get(f"{self.base}/index.html?{query}", before)
        self.wait(lambda: self.js("return window.mode13 && window.mode13.ready && mode13.state()")
                  not in (None, False, "none"), "the page to start its program")

    def wait(self, condition, what, timeout=30):
        deadline = time.monotonic() + timeout
        last_error = None
        while True:
            try:
                if condition():
                    return
            except AssertionError:
                raise
            except Exception as e:  # the page between two documents, say
                last_error = e
            if time.monotonic() > deadline:
                because = f" (last: {last_error})" if last_error else ""
                raise AssertionError(f"timed out waiting for {what}{because}") from None
            time.sleep(0.05)

    def state(self):
        return self.js("return mode13.state()")

    def frames(self):
        return self.js("return mode13.frames()")

    def frame_buffer(self):
        return base64.b64decode(self.js("return mode13.frameBuffer()"))

    def colour_table(self):
        return base64.b64decode(self.js("return mode13.colourTable()"))

    def wait_frames(self, n):
        start = self.frames()
        self.wait(lambda: self.frames() >= start + n, f"{n} more frames")

    def shown(self, element_id):
        return self.js("const e = document.getElementById(arguments[0]);"
                       "return !!e && e.getClientRects().length > 0;", element_id)

    def element_centre(self, element_id):
        return self.js("const r = document.getElementById(arguments[0]).getBoundingClientRect();"
                       "return [r.left + r.width / 2, r.top + r.height / 2];", element_id)

    # The picture's rectangle in the canvas (CSS pixels) as the page
    # letterboxes it: the largest 4:3 rectangle, centred.
    def picture_rect(self):
        w, h = self.js("const r = document.getElementById('screen').getBoundingClientRect();"
                       "return [r.width, r.height];")
        pw, ph = min(w, h * 4 / 3), min(h, w * 3 / 4)
        return (w - pw) / 2, (h - ph) / 2, pw, ph, w, h

    # Moves the mouse over frame-buffer pixel (x, y), counted from the top.
    def move_to_pixel(self, x, y):
        left, top, pw, ph, w, h = self.picture_rect()
        self.mouse_to_canvas(left + (x + 0.5) * pw / 320, top + (y + 0.5) * ph / 200)


class ChromiumPage(Page):
    name = "chromium"
    KEYS = {"Space": Keys.SPACE, "Escape": Keys.ESCAPE, "Enter": Keys.ENTER, "Alt": Keys.ALT}

    def __init__(self, driver, base):
        super().__init__(base)
        self.driver = driver
        self.preload = None

    def get(self, url, before=None):
        if self.preload:
            self.driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                                        {"identifier": self.preload})
            self.preload = None
        if before:
            self.preload = self.driver.execute_cdp_cmd(
                "Page.addScriptToEvaluateOnNewDocument", {"source": before})["identifier"]
        self.driver.get(url)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def text(self, element_id):
        return self.driver.find_element(By.ID, element_id).text

    def click_element(self, element_id):
        self.driver.find_element(By.ID, element_id).click()

    def type(self, key, modifiers=()):
        chain = ActionChains(self.driver)
        for m in modifiers:
            chain.key_down(self.KEYS[m])
        chain.send_keys(self.KEYS.get(key, key))
        for m in reversed(modifiers):
            chain.key_up(self.KEYS[m])
        chain.perform()

    def mouse_to_canvas(self, cx, cy):
        left, top, pw, ph, w, h = self.picture_rect()
        canvas = self.driver.find_element(By.ID, "screen")
        ActionChains(self.driver).move_to_element_with_offset(
            canvas, int(cx - w / 2), int(cy - h / 2)).perform()

    def click(self):
        ActionChains(self.driver).click().perform()

    def screenshot(self, path):
        self.driver.save_screenshot(path)

    def log(self):
        return [entry["message"] for entry in self.driver.get_log("browser")]

    def browser_root_pid(self):
        return self.driver.service.process.pid

    def quit(self):
        self.driver.quit()


class FirefoxPage(Page):
    """Firefox through tests/web/firefox/bridge.mjs (puppeteer-core over
    WebDriver BiDi)."""

    name = "firefox"

    def __init__(self, bridge, base):
        super().__init__(base)
        self.bridge = bridge
        self.mouse = (0, 0)

    def ask(self, request):
        self.bridge.stdin.write(json.dumps(request) + "\n")
        self.bridge.stdin.flush()
        line = self.bridge.stdout.readline()
        if not line:
            raise RuntimeError("the Firefox bridge ended")
        reply = json.loads(line)
        if not reply["ok"]:
            raise RuntimeError(f"firefox: {reply['error']}")
        return reply["value"]

    def get(self, url, before=None):
        self.ask({"op": "goto", "url": url, "before": before})

    def js(self, script, *args):
        return self.ask({"op": "eval", "script": script, "args": list(args)})

    def text(self, element_id):
        return self.js("const e = document.getElementById(arguments[0]);"
                       "return e.getClientRects().length > 0 ? e.innerText.trim() : '';",
                       element_id)

    def click_element(self, element_id):
        x, y = self.element_centre(element_id)
        self.ask({"op": "mouse", "x": x, "y": y, "click": True})

    def type(self, key, modifiers=()):
        key = {"Space": " "}.get(key, key)  # puppeteer names it by its character
        self.ask({"op": "press", "key": key, "modifiers": list(modifiers)})

    def mouse_to_canvas(self, cx, cy):
        left, top = self.js("const r = document.getElementById('screen').getBoundingClientRect();"
                            "return [r.left, r.top];")
        self.mouse = (left + cx, top + cy)
        self.ask({"op": "mouse", "x": self.mouse[0], "y": self.mouse[1], "click": False})

    def click(self):
        self.ask({"op": "mouse", "x": self.mouse[0], "y": self.mouse[1], "click": True})

    def screenshot(self, path):
        self.ask({"op": "screenshot", "path": path})

    def log(self):
        return self.ask({"op": "log"})

    def browser_root_pid(self):
        return self.bridge.pid

    def quit(self):
        try:
            self.bridge.stdin.close()
            self.bridge.wait(timeout=30)
        except Exception:
            self.bridge.kill()
            self.bridge.wait()


def shot(mode13, work, program, clock, frames, keys):
    out = os.path.join(work, "shot.png")
    args = [mode13, "shot", program, "--frames", str(frames), "--clock", clock, "--out", out]
    for key in keys:
        args += ["--key", key]
    subprocess.run(args, check=True, stderr=subprocess.DEVNULL)
    width, height, rows, info = png.Reader(filename=out).read()
    assert (width, height) == (320, 200), (width, height)
    pixels = bytes(b for row in rows for b in row)
    palette = bytes(c for entry in info["palette"] for c in entry[:3])
    return pixels, palette


def expect_shot(page, name, frames, pixels, palette):
    page.wait(lambda: page.state() == "stopped", f"{name}: the stop after {frames} frames")
    assert page.frames() == frames, f"{name}: {page.frames()} frames run, not {frames}"
    got = page.frame_buffer()
    differing = sum(1 for a, b in zip(got, pixels) if a != b)
    assert differing == 0, f"{name}: {differing} pixels differ from mode13 shot"
    got_palette = bytes(dac_to_8bit(v) for v in page.colour_table())
    assert got_palette == palette, f"{name}: the colour table differs from mode13 shot"
    # The stop holds: no more frames run.
    time.sleep(0.1)
    assert page.frames() == frames, f"{name}: frames ran after the stop"


def check_readme_picture(screenshot, args):
    compared = subprocess.run(
        [args.compare_picture, "--tolerance", README_PICTURE_TOLERANCE, args.readme_picture,
         screenshot, args.differences, "bash scripts/record-docs.sh"],
        stderr=subprocess.PIPE, text=True)
    assert compared.returncode == 0, compared.stderr


def check_comparisons(page, mode13, work):
    for name, program, clock, frames, keys in COMPARISONS:
        pixels, palette = shot(mode13, work, program, clock, frames, keys)
        query = f"program={program}&clock={clock}&frames={frames}" + "".join(
            f"&key={k}" for k in keys)
        page.load(query)
        expect_shot(page, name, frames, pixels, palette)


def check_real_clocks(page, mode13, work):
    for program, utc, frames in REAL_CLOCKS:
        instant = datetime.datetime.fromisoformat(utc).replace(tzinfo=datetime.timezone.utc)
        local = instant.astimezone(zoneinfo.ZoneInfo(PAGE_TIME_ZONE))
        clock = local.strftime("%Y-%m-%dT%H:%M:%S") if program == "seascape" else utc
        pixels, palette = shot(mode13, work, program, clock, frames, [])
        ms = int(instant.timestamp()) * 1000
        page.load(f"program={program}&frames={frames}", before=f"Date.now = () => {ms};")
        expect_shot(page, f"{program} with the browser's clock at {utc}", frames, pixels, palette)


# The picture's area set to a size of CSS pixels.
RESIZE_PICTURE_AREA = """
const s = document.getElementById("picture").style;
s.flex = "none";
s.width = arguments[0] + "px";
s.height = arguments[1] + "px";
"""


# The screen's canvas against the same picture drawn whole aside: the number
# of pixels that differ, the first of them, and the canvas's size.
COMPARE_WITH_WHOLE_DRAW = """
const screen = document.getElementById("screen");
const aside = mode13.drawWholeAside();
const w = screen.width, h = screen.height;
if (aside.width !== w || aside.height !== h) return [-1, null, [w, h]];
const a = screen.getContext("2d").getImageData(0, 0, w, h).data;
const b = aside.getContext("2d").getImageData(0, 0, w, h).data;
let differing = 0, first = null;
for (let i = 0; i < a.length; i += 4) {
  if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) {
    if (differing++ === 0) first = [(i / 4) % w, Math.floor(i / 4 / w)];
  }
}
return [differing, first, [w, h]];
"""


def check_changes_drawn_exactly(page):
    for name, query, css_size in CHANGES_DRAWN:
        page.load(query)
        if css_size:
            page.js(RESIZE_PICTURE_AREA, *css_size)
        page.wait(lambda: page.state() == "stopped", f"{name}: the stop")
        whole, changed_only = page.js("return mode13.presents()")
        assert changed_only >= 100 and whole + changed_only <= page.frames() + 1, \
            f"{name}: {whole} whole presents and {changed_only} of changes in {page.frames()} frames"
        differing, first, size = page.js(COMPARE_WITH_WHOLE_DRAW)
        if css_size:
            assert tuple(size) == css_size, f"{name}: the canvas is {size}"
        assert differing == 0, \
            f"{name}: {differing} pixels of the {size} canvas differ from a whole draw, first {first}"


# Scattered single pixels set in the stopped program's frame buffer, each
# round presented: the smallest changes, where the blending's reach past
# them matters most. Gives the number of presents.
SCATTER_PIXELS = """
let seed = arguments[0];
const random = (n) => { seed = (Math.imul(seed, 1664525) + 1013904223) >>> 0; return (seed >>> 8) % n; };
const at = Module._web_frame_buffer();
for (let round = 0; round < 40; ++round) {
  for (let k = random(4) + 1; k > 0; --k) Module.HEAPU8[at + random(64000)] = random(256);
  mode13.present();
}
"""


def check_scattered_changes_drawn_exactly(page):
    page.load(f"program=ringdemo&clock={CLOCK}&frames=10")
    page.wait(lambda: page.state() == "stopped", "the stop")
    for seed, css_size in [(1, None), (2, (1001, 577)), (3, (333, 1000))]:
        if css_size:
            page.js(RESIZE_PICTURE_AREA, *css_size)
            page.wait(lambda: page.js("const a = Module.page.area; return [a.width, a.height];")
                      == list(css_size), f"the page to see its picture's area at {css_size}")
        before = page.js("return mode13.presents()")
        page.js(SCATTER_PIXELS, seed)
        whole, changed_only = (a - b for a, b in zip(page.js("return mode13.presents()"), before))
        assert changed_only >= 35, f"{css_size}: {whole} whole presents, {changed_only} of changes"
        differing, first, size = page.js(COMPARE_WITH_WHOLE_DRAW)
        assert differing == 0, \
            f"{size} canvas: {differing} pixels differ from a whole draw, first {first}"


def check_ringdemo_keys(page, credit_line):
    page.load(f"program=ringdemo&clock={CLOCK}")
    page.wait_frames(5)
    before = page.colour_table()
    page.type("Space")
    page.wait(lambda: page.colour_table() != before, "Space to re-roll the palette")
    assert page.state() == "running", "ringdemo ended on Space"
    page.type("Escape")
    page.wait(lambda: page.state() == "ended", "ringdemo to end on Esc")
    assert page.text("stderr") == credit_line, f"standard error on the page: {page.text('stderr')!r}"
    assert page.text("status") == "ringdemo ended with exit status 0.", page.text("status")
    page.click_element("again")
    page.wait(lambda: page.state() == "running", "ringdemo to run again")
    assert not page.shown("end")
    page.wait_frames(3)


# Whether the page held back the browser's own action for a key event.
def default_prevented(page, code, key, **modifiers):
    return page.js("const e = new KeyboardEvent('keydown', Object.assign("
                   "{code: arguments[0], key: arguments[1], cancelable: true, bubbles: true},"
                   " arguments[2])); window.dispatchEvent(e); return e.defaultPrevented;",
                   code, key, modifiers)


def check_browser_keys(page):
    page.load(f"program=ringdemo&clock={CLOCK}")
    page.wait_frames(2)
    taken = [("Space", " ", {}), ("KeyA", "a", {}), ("F5", "F5", {}), ("ArrowUp", "ArrowUp", {}),
             ("ShiftLeft", "Shift", {}), ("KeyR", "r", {"ctrlKey": True})]
    left = [("MetaLeft", "Meta", {}), ("KeyR", "r", {"metaKey": True}), ("F13", "F13", {}),
            ("IntlYen", "\\", {}), ("ContextMenu", "ContextMenu", {})]
    for code, key, modifiers in taken:
        assert default_prevented(page, code, key, **modifiers), f"{code} {modifiers} reached the browser"
    for code, key, modifiers in left:
        assert not default_prevented(page, code, key, **modifiers), f"{code} {modifiers} was held back"
    page.type("Enter", ["Alt"])
    page.wait(lambda: page.js("return document.fullscreenElement && document.fullscreenElement.id")
              == "stage", "Alt+Enter to go fullscreen")
    page.type("Enter", ["Alt"])
    page.wait(lambda: page.js("return document.fullscreenElement") is None,
              "Alt+Enter to leave fullscreen")
    assert page.state() == "running"
    page.type("Escape")
    page.wait(lambda: page.state() == "ended", "ringdemo to end on Esc")
    # Once the program has ended, its keys are the page's again.
    assert not default_prevented(page, "Space", " "), "Space held back after the end"


def check_seascape_ends(page):
    page.load(f"program=seascape&clock={CLOCK}")
    page.wait_frames(3)
    page.type("q")
    page.wait(lambda: page.state() == "ended", "seascape to end on a key")
    assert page.text("status") == "seascape ended with exit status 0.", page.text("status")
    assert page.text("stderr") == ""


def check_bad_parameters_explained(page):
    for query, words in [("program=nosuch", "unknown program 'nosuch'"),
                         ("program=seascape&clock=noon", "clock 'noon'"),
                         ("program=ringdemo&key=space", "key 'space'")]:
        page.get(f"{page.base}/index.html?{query}")
        page.wait(lambda: page.shown("end"),
                  f"{query}: the page to say why it cannot run")
        assert words in page.text("stderr"), f"{query}: {page.text('stderr')!r}"
        assert page.js("return mode13.state()") == "none"
        assert not page.shown("again")


def distance_to_segment(p, a, b):
    (px, py), (ax, ay), (bx, by) = p, a, b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def check_rastertour_click_draws(page):
    page.load(f"program=rastertour&clock={CLOCK}")
    page.type("6")  # the sketch pad
    page.wait_frames(3)
    a, b, away = (100, 60), (220, 140), (300, 30)
    page.move_to_pixel(*away)
    page.wait_frames(3)
    before = page.frame_buffer()
    page.move_to_pixel(*a)
    page.click()
    page.wait_frames(2)
    page.move_to_pixel(*b)
    page.click()
    page.wait_frames(2)
    page.move_to_pixel(*away)
    page.wait_frames(3)
    after = page.frame_buffer()
    changed = [(i % 320, i // 320) for i, (x, y) in enumerate(zip(before, after)) if x != y]
    assert len(changed) >= 100, f"the clicks drew {len(changed)} pixels, not a line"
    stray = [p for p in changed if distance_to_segment(p, a, b) > 2]
    assert not stray, f"pixels changed away from the line between the clicks: {stray[:5]}"


# The README's picture: seascape stopped with the submarine and the boat in view.
README_PICTURE_QUERY = f"program=seascape&clock={CLOCK}&frames=280"
# A pixel of the README's picture differs when a channel is more than 16
# levels off (6%), and the picture is stale when more than 0.1% of its
# pixels do: room for another build of the browser to smooth an edge or a
# letter otherwise, none for a fish that moved.
README_PICTURE_TOLERANCE = "16,0.1"


def check_picture_shape(page, screenshot):
    page.load(README_PICTURE_QUERY)
    page.wait(lambda: page.state() == "stopped", "the stop for the README's picture")
    page.screenshot(screenshot)
    width, height, rows, info = png.Reader(filename=screenshot).asRGBA8()
    rows = [bytes(r) for r in rows]
    stage_top = math.ceil(page.js("return document.getElementById('stage').getBoundingClientRect().top"))
    lit_x, lit_y = [], []
    for y in range(stage_top, height, 2):
        row = rows[y]
        for x in range(0, width, 2):
            if sum(row[4 * x:4 * x + 3]) > 24:
                lit_x.append(x)
                lit_y.append(y)
    w = max(lit_x) - min(lit_x) + 2
    h = max(lit_y) - min(lit_y) + 2
    assert abs(w / h - 4 / 3) < 0.02, f"the picture is {w} x {h}, not 4:3"
    print(f"picture on the page: {w} x {h} pixels in a {width} x {height} window")


# CPU seconds used so far by the browser the driver started: every process
# below the driver's (ROOT), which takes in the canvas work the browser does later,
# off the page's thread.
def browser_cpu_seconds(root):
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            parents[int(entry)] = (int(fields[1]), int(fields[11]) + int(fields[12]))

    def below_root(pid):
        while pid in parents and pid != root:
            pid = parents[pid][0]
        return pid == root

    ticks = sum(t for pid, (_, t) in parents.items() if pid != root and below_root(pid))
    return ticks / os.sysconf("SC_CLK_TCK")


# The page's own counters over a stretch of frames: milliseconds per frame
# in the program and in presenting, frames per second of real time, and the
# browser's CPU milliseconds per frame, all of its processes together.
def frame_cost(page, program, frames):
    page.load(f"program={program}&clock={CLOCK}")
    page.wait_frames(5)
    read = lambda: (page.frames(), page.js("return [mode13.workMs(), mode13.presentMs()]"),
                    time.time(), browser_cpu_seconds(page.browser_root_pid()))
    f0, (w0, p0), t0, c0 = read()
    page.wait_frames(frames)
    f1, (w1, p1), t1, c1 = read()
    n = f1 - f0
    return (w1 - w0 - (p1 - p0)) / n, (p1 - p0) / n, n / (t1 - t0), (c1 - c0) * 1000 / n


def report_frame_cost(page):
    program_ms, present_ms, rate, browser_ms = frame_cost(page, "seascape", 350)
    print(f"frame cost in the page (seascape): {program_ms + present_ms:.3f} ms a frame "
          f"({program_ms:.3f} program, {present_ms:.3f} presenting); {rate:.1f} frames per second; "
          f"the browser's CPU {browser_ms:.2f} ms a frame")


# A table for docs/performance.md: each program in windows of two sizes.
def benchmark(make_page):
    print("| Program | Window | Program frame | Presenting | Browser CPU | Frames per second |")
    print("|---|---|---|---|---|---|")
    for size in ((1024, 768), (1920, 1080)):
        page = make_page(size)
        try:
            for program in ("ringdemo", "seascape", "rastertour"):
                program_ms, present_ms, rate, browser_ms = frame_cost(page, program, 700)
                inner = page.js("return [innerWidth, innerHeight]")
                print(f"| {program} | {size[0]} x {size[1]} (page {inner[0]} x {inner[1]}) | "
                      f"{program_ms:.3f} ms | {present_ms:.3f} ms | {browser_ms:.2f} ms | "
                      f"{rate:.1f} |")
        finally:
            page.quit()


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def log_message(self, *args):
        pass


def browser_environment():
    return {**os.environ, "TZ": PAGE_TIME_ZONE}


def chromium(base, profile, window=WINDOW):
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for flag in ("--headless", "--disable-gpu", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", f"--user-data-dir={profile}",
                 f"--window-size={window[0]},{window[1]}"):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    service = Service(executable_path=shutil.which("chromedriver") or "/usr/bin/chromedriver",
                      env=browser_environment())
    return ChromiumPage(webdriver.Chrome(service=service, options=options), base)


# PREFS: more of Firefox's preferences; PAGE: the page class to drive it with
# (page_anywhere_test.py's has touch too).
def firefox(base, profile, window=WINDOW, prefs=None, page=None):
    bridge = os.path.join(os.path.dirname(os.path.abspath(__file__)), "firefox", "bridge.mjs")
    os.makedirs(profile, exist_ok=True)
    process = subprocess.Popen(
        ["node", bridge, shutil.which("firefox-esr") or "/usr/bin/firefox-esr", profile,
         str(window[0]), str(window[1]), json.dumps(prefs or {})],
        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, env=browser_environment())
    return (page or FirefoxPage)(process, base)


BROWSERS = {"chromium": chromium, "firefox": firefox}


def run_checks(page, args, work):
    # The README's screenshot is Chromium's.
    screenshot = args.screenshot if page.name == "chromium" and args.screenshot else \
        os.path.join(work, f"page-{page.name}.png")
    checks = [
        ("page equals mode13 shot", lambda: check_comparisons(page, args.mode13, work)),
        ("the browser's clock past 2038", lambda: check_real_clocks(page, args.mode13, work)),
        ("changes drawn exactly", lambda: check_changes_drawn_exactly(page)),
        ("scattered changes drawn exactly", lambda: check_scattered_changes_drawn_exactly(page)),
        ("ringdemo keys", lambda: check_ringdemo_keys(page, args.credit_line)),
        ("browser keys", lambda: check_browser_keys(page)),
        ("bad parameters explained", lambda: check_bad_parameters_explained(page)),
        ("seascape ends on a key", lambda: check_seascape_ends(page)),
        ("rastertour click draws", lambda: check_rastertour_click_draws(page)),
        ("picture is 4:3", lambda: check_picture_shape(page, screenshot)),
        *([("README picture is the page now", lambda: check_readme_picture(screenshot, args))]
          if page.name == "chromium" and args.readme_picture and not args.screenshot else []),
        ("frame cost", lambda: report_frame_cost(page)),
    ]
    failures = 0
    for name, check in checks:
        try:
            check()
            print(f"ok: {page.name}: {name}")
        except Exception:
            failures += 1
            print(f"FAIL: {page.name}: {name}", file=sys.stderr)
            traceback.print_exc()
            try:
                for line in page.log():
                    print(f"  browser: {line}", file=sys.stderr)
            except Exception:
                pass
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("page_dir")
    parser.add_argument("mode13")
    parser.add_argument("credit_line")
    parser.add_argument("--screenshot", help="where to save the README's picture anew")
    parser.add_argument("--readme-picture", help="the README's picture, to compare with the page")
    parser.add_argument("--compare-picture", help="tests/compare_picture, which compares them")
    parser.add_argument("--differences", help="where compare_picture shows what differs")
    parser.add_argument("--browser", choices=["both", *BROWSERS], default="both")
    parser.add_argument("--benchmark", action="store_true",
                        help="print the frame cost table instead of testing")
    args = parser.parse_args()
    browsers = list(BROWSERS) if args.browser == "both" else [args.browser]

    work = tempfile.mkdtemp(prefix="mode13-web-")
    handler = functools.partial(QuietHandler, directory=args.page_dir)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    failures = 0
    base = f"http://127.0.0.1:{server.server_address[1]}"
    try:
        for name in browsers:
            if args.benchmark:
                print(f"{name}:")
                benchmark(lambda size: BROWSERS[name](
                    base, os.path.join(work, f"{name}-profile-{size[0]}"), size))
                continue
            page = None
            try:
                page = BROWSERS[name](base, os.path.join(work, f"{name}-profile"))
                failures += run_checks(page, args, work)
            except Exception:
                failures += 1
                print(f"FAIL: {name} did not start", file=sys.stderr)
                traceback.print_exc()
            finally:
                if page is not None:
                    page.quit()
    finally:
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
