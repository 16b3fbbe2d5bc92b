"""The page wherever people open it, in headless Chromium through Selenium
and in headless Firefox ESR over WebDriver BiDi (web_page_test.py's page
classes and tests/web/firefox/bridge.mjs), each check in both:

- URLs: key names as the tool writes them (ctrl+c, shift+a, %2B too), tens
  of thousands of &key= read in one pass, control characters refused with
  the page's message.
- A module that is missing or broken says so on the page.
- Touch (Chromium's touch emulation and touch events through the DevTools
  protocol; in Firefox, a touch screen throughout and touch pointer
  actions): a tap is a key for ringdemo and seascape, a drag moves
  rastertour's pointer and a tap clicks, the on-screen keys type the
  program's keys, and one of them toggles fullscreen; in a phone's viewport
  upright and sideways the keys stay off the picture, the picture is 4:3
  and whole, and nothing scrolls; Chromium's screenshots of both are the
  README's pictures within a stated tolerance, or saved as them.
- The one-file page (mode13.html) runs opened from file://, under 300 KB.
- Two programs embedded side by side in another page both run.
- Once opened, the page runs again with its server gone (service worker).

Usage: page_anywhere_test.py PAGE_DIR MODE13 CREDIT_LINE [--screenshots DIR]
                             [--readme-pictures DIR --compare-picture BIN --differences DIR]
                             [--browser both|chromium|firefox]
"""

import argparse
import contextlib
import functools
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import traceback
import types

import png
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

from web_page_test import WINDOW, ChromiumPage, FirefoxPage, firefox as start_firefox

CLOCK = "2024-12-25T13:45:00"
ONE_FILE_LIMIT = 300 * 1024
PHONE_UPRIGHT = (390, 844)
PHONE_SIDEWAYS = (844, 390)


class Anywhere:
    """What these checks ask of the page, over either browser's page class
    from web_page_test.py; touch, viewports and frames are each browser's
    own (touch(), start_touch(), stop_touch(), within_frame())."""

    def open(self, url):
        self.get(url)
        self.wait(lambda: self.js("return window.mode13 && window.mode13.ready && mode13.state()")
                  not in (None, False, "none"), f"{url[:120]} to start its program")

    def load(self, query, path="index.html"):
        self.open(f"{self.base}/{path}?{query}")

    def rect(self, selector):
        return self.js("const r = document.querySelector(arguments[0]).getBoundingClientRect();"
                       "return [r.left, r.top, r.width, r.height];", selector)

    # The picture's rectangle in the page (CSS pixels): the largest 4:3
    # rectangle of the canvas, centred.
    def picture_in_page(self):
        left, top, w, h = self.rect("#screen")
        pw, ph = min(w, h * 4 / 3), min(h, w * 3 / 4)
        return left + (w - pw) / 2, top + (h - ph) / 2, pw, ph

    def pixel_point(self, x, y):
        left, top, pw, ph = self.picture_in_page()
        return left + (x + 0.5) * pw / 320, top + (y + 0.5) * ph / 200

    def tap_at(self, point):
        self.touch("start", point)
        self.touch("end")

    def tap_pixel(self, x, y):
        self.tap_at(self.pixel_point(x, y))

    def drag_pixels(self, start, end, steps=8):
        self.touch("start", self.pixel_point(*start))
        for i in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * i / steps
            y = start[1] + (end[1] - start[1]) * i / steps
            self.touch("move", self.pixel_point(x, y))
        self.touch("end")

    def key_rects(self):
        return self.js("return [...document.querySelectorAll('#keys button')].map((b) => {"
                       " const r = b.getBoundingClientRect();"
                       " return [b.textContent, r.left, r.top, r.width, r.height]; });")

    def tap_key(self, label):
        buttons = [b[1:] for b in self.key_rects() if b[0] == label]
        assert buttons, f"no on-screen key {label!r}"
        left, top, w, h = buttons[0]
        self.tap_at((left + w / 2, top + h / 2))


class ChromiumAnywhere(Anywhere, ChromiumPage):
    """Chromium's touch emulation, touch events sent through the DevTools
    protocol."""

    def shown(self, element_id):
        return self.driver.find_element(By.ID, element_id).is_displayed()

    def cdp(self, command, **params):
        return self.driver.execute_cdp_cmd(command, params)

    def touch(self, kind, point=None):
        points = [] if point is None else [{"x": point[0], "y": point[1]}]
        self.cdp("Input.dispatchTouchEvent", type={"start": "touchStart", "move": "touchMove",
                                                   "end": "touchEnd"}[kind], touchPoints=points)

    def start_touch(self, viewport=None):
        self.cdp("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)
        if viewport:
            self.cdp("Emulation.setDeviceMetricsOverride", width=viewport[0],
                     height=viewport[1], deviceScaleFactor=2, mobile=True)

    def stop_touch(self):
        self.cdp("Emulation.clearDeviceMetricsOverride")
        self.cdp("Emulation.setTouchEmulationEnabled", enabled=False)

    def frame_count(self):
        return len(self.driver.find_elements(By.TAG_NAME, "iframe"))

    @contextlib.contextmanager
    def within_frame(self, index):
        self.driver.switch_to.frame(self.driver.find_elements(By.TAG_NAME, "iframe")[index])
        try:
            yield
        finally:
            self.driver.switch_to.default_content()


class FirefoxAnywhere(Anywhere, FirefoxPage):
    """Firefox's touch over WebDriver BiDi: one finger's pointer actions,
    with the browser's touch events on. This Firefox has no touch override
    (emulation.setTouchOverride) to turn on and off, so it is a touch
    screen throughout (navigator.maxTouchPoints from TOUCH_PREFS): the
    page shows its keys from the start, in every check."""

    TOUCH_PREFS = {"dom.w3c_touch_events.enabled": 1, "dom.maxtouchpoints.testing.value": 1}

    def __init__(self, bridge, base):
        super().__init__(bridge, base)
        self.frame = None

    def js(self, script, *args):
        return self.ask({"op": "eval", "script": script, "args": list(args), "frame": self.frame})

    def touch(self, kind, point=None):
        x, y = point or (0, 0)
        self.ask({"op": "touch", "kind": kind, "x": x, "y": y})

    # A phone's viewport: its size at two device pixels a CSS pixel.
    def start_touch(self, viewport=None):
        if viewport:
            self.ask({"op": "viewport", "width": viewport[0], "height": viewport[1], "scale": 2})

    def stop_touch(self):
        self.ask({"op": "viewport", "width": WINDOW[0], "height": WINDOW[1], "scale": 1})

    def frame_count(self):
        return self.js("return document.querySelectorAll('iframe').length")

    @contextlib.contextmanager
    def within_frame(self, index):
        self.frame = index
        try:
            yield
        finally:
            self.frame = None


def shot(mode13, work, program, frames, keys):
    out = os.path.join(work, "shot.png")
    args = [mode13, "shot", program, "--frames", str(frames), "--clock", CLOCK, "--out", out]
    for key in keys:
        args += ["--key", key]
    subprocess.run(args, check=True, stderr=subprocess.DEVNULL)
    _, _, rows, info = png.Reader(filename=out).read()
    return (bytes(b for row in rows for b in row),
            bytes(c for entry in info["palette"] for c in entry[:3]))


def dac_to_8bit(v):
    return (v * 255 + 31) // 63


def expect_shot(page, mode13, work, name, program, frames, url_keys, shot_keys):
    pixels, palette = shot(mode13, work, program, frames, shot_keys)
    page.open(page.url_of(f"program={program}&clock={CLOCK}&frames={frames}"
                          + "".join(f"&key={k}" for k in url_keys)))
    page.wait(lambda: page.state() == "stopped", f"{name}: the stop after {frames} frames")
    assert page.frame_buffer() == pixels, f"{name}: the frame buffer differs from mode13 shot"
    got_palette = bytes(dac_to_8bit(v) for v in page.colour_table())
    assert got_palette == palette, f"{name}: the colour table differs from mode13 shot"
    return palette


def check_url_keys(page, mode13, work):
    page.url_of = lambda query: f"{page.base}/index.html?{query}"
    unkeyed = expect_shot(page, mode13, work, "no key", "ringdemo", 30, [], [])
    for name, url_keys, shot_keys in [
            ("ctrl+c", ["12:ctrl+c"], ["12:ctrl+c"]),
            ("shift+a", ["12:shift+a"], ["12:shift+a"]),
            ("shift%2Ba", ["12:shift%2Ba"], ["12:shift+a"]),
            ("ctrl+alt+1 and space", ["9:ctrl+alt+1", "20:space"], ["9:ctrl+alt+1", "20:space"])]:
        palette = expect_shot(page, mode13, work, name, "ringdemo", 30, url_keys, shot_keys)
        assert palette != unkeyed, f"{name}: the key did not re-roll ringdemo's colours"


def check_many_keys_read_once(page, mode13, work, one_file):
    # Read again for each key, as many keys as these froze the tab for
    # minutes. From the disk: the URL is longer than the test's server takes.
    keys = [f"{1 + i % 40}:{'abcdefghij'[i % 10]}" for i in range(20000)]
    alone = os.path.join(work, "many-keys")
    os.makedirs(alone)
    shutil.copy(one_file, alone)
    page.url_of = lambda query: f"file://{alone}/mode13.html?{query}"
    expect_shot(page, mode13, work, "20000 keys", "rastertour", 45, keys, keys)


def expect_problem(page, url, words):
    page.get(url)
    page.wait(lambda: page.shown("end"), f"{url}: the page to say why it cannot run")
    assert words in page.text("stderr"), f"{url}: {page.text('stderr')!r}"
    assert not page.shown("again"), f"{url}: a run-again button for nothing to run"
    assert page.text("hint") == "", f"{url}: the hint still says {page.text('hint')!r}"


def check_control_characters_refused(page):
    for query, words in [
            ("program=ringdemo%00x", "URL parameter 'program' holds the control character \\x00"),
            ("program=ringdemo&key=1:a%0A", "URL parameter 'key' holds the control character \\x0a"),
            ("program=seascape&clock=2024-12-25T13:45:00%7F", "control character \\x7f")]:
        expect_problem(page, f"{page.base}/index.html?{query}", words)
        assert page.js("return mode13.state()") == "none", f"{query}: a program runs"


def check_broken_module_explained(page):
    for variant, words in [("no-wasm", "The page cannot run its programs"),
                           ("short-wasm", "The page cannot run its programs"),
                           ("no-js", "mode13.js could not be loaded"),
                           ("short-js", "The page cannot run its programs")]:
        expect_problem(page, f"{page.base}/{variant}/index.html?program=ringdemo", words)


def check_touch_ringdemo_seascape(page, credit_line):
    page.load(f"program=ringdemo&clock={CLOCK}")
    page.wait_frames(5)
    assert page.shown("keys"), "no on-screen keys on a touch screen"
    before = page.colour_table()
    page.tap_pixel(160, 100)
    page.wait(lambda: page.colour_table() != before, "a tap to re-roll ringdemo's colours")
    assert page.state() == "running", "ringdemo ended on a tap"
    before = page.colour_table()
    page.tap_key("Space")
    page.wait(lambda: page.colour_table() != before, "the Space key to re-roll the colours")
    page.tap_key("Esc")
    page.wait(lambda: page.state() == "ended", "the Esc key to end ringdemo")
    assert page.text("stderr") == credit_line, page.text("stderr")
    assert page.text("status") == "ringdemo ended with exit status 0.", page.text("status")
    left, top, w, h = page.rect("#again")
    page.tap_at((left + w / 2, top + h / 2))
    page.wait(lambda: page.state() == "running", "a tap on Run again")

    page.load(f"program=seascape&clock={CLOCK}")
    page.wait_frames(3)
    page.tap_pixel(40, 150)
    page.wait(lambda: page.state() == "ended", "a tap to end seascape")
    assert page.text("status") == "seascape ended with exit status 0.", page.text("status")


def changed_pixels(before, after):
    return [(i % 320, i // 320) for i, (a, b) in enumerate(zip(before, after)) if a != b]


def near(p, corner, reach=10):
    return corner[0] - 2 <= p[0] <= corner[0] + reach and corner[1] - 2 <= p[1] <= corner[1] + reach


def check_touch_rastertour(page):
    page.load(f"program=rastertour&clock={CLOCK}")
    page.wait_frames(3)
    before = page.frame_buffer()
    page.tap_key("6")  # the sketch pad
    page.wait_frames(3)
    assert len(changed_pixels(before, page.frame_buffer())) > 1000, "the 6 key changed no panel"
    away, there, a, b = (300, 40), (200, 150), (100, 60), (220, 140)
    page.drag_pixels((160, 100), away)
    page.wait_frames(3)
    before = page.frame_buffer()
    # A drag moves the pointer and draws nothing.
    page.drag_pixels(away, there)
    page.wait_frames(3)
    moved = changed_pixels(before, page.frame_buffer())
    assert any(near(p, there) for p in moved), "the pointer did not follow the drag"
    stray = [p for p in moved if not near(p, there) and not near(p, away)]
    assert not stray, f"a drag changed pixels away from the pointer: {stray[:5]}"
    page.drag_pixels(there, away)
    page.wait_frames(3)
    before = page.frame_buffer()
    # Two taps click at both ends of a line.
    page.tap_pixel(*a)
    page.wait_frames(2)
    page.tap_pixel(*b)
    page.wait_frames(2)
    page.drag_pixels(b, away)
    page.wait_frames(3)
    drawn = changed_pixels(before, page.frame_buffer())
    assert len(drawn) >= 100, f"the taps drew {len(drawn)} pixels, not a line"
    # The arrows move the pointer by keys.
    before = page.frame_buffer()
    page.tap_key("←")
    page.wait_frames(3)
    assert changed_pixels(before, page.frame_buffer()), "the arrow key did not move the pointer"
    page.tap_key("Full")
    page.wait(lambda: page.js("return document.fullscreenElement && document.fullscreenElement.id")
              == "stage", "the fullscreen key to go fullscreen")
    assert page.shown("keys"), "the keys are gone in fullscreen"
    page.tap_key("Full")
    page.wait(lambda: page.js("return document.fullscreenElement") is None,
              "the fullscreen key to leave fullscreen")
    # Leaving fullscreen moves the keys again; a tap while they move can miss
    # (Firefox): the key is tapped again, as a person would.
    for attempt in range(3):
        page.tap_key("Esc")
        try:
            page.wait(lambda: page.state() == "ended", "the Esc key to end rastertour",
                      timeout=10)
            break
        except AssertionError:
            if attempt == 2:
                raise


def overlap(a, b):
    return (min(a[0] + a[2], b[0] + b[2]) - max(a[0], b[0]) > 0.5 and
            min(a[1] + a[3], b[1] + b[3]) - max(a[1], b[1]) > 0.5)


# A pixel of the README's phone pictures differs when a channel is more
# than 16 levels off, and a picture is stale when more than 0.1% of its
# pixels do (as for web_page_test.py's picture of the page).
README_PICTURE_TOLERANCE = "16,0.1"


def compare_with_readme_picture(args, screenshot):
    compared = subprocess.run(
        [args.compare_picture, "--tolerance", README_PICTURE_TOLERANCE,
         os.path.join(args.readme_pictures, os.path.basename(screenshot)), screenshot,
         args.differences, "bash scripts/record-docs.sh"], stderr=subprocess.PIPE, text=True)
    assert compared.returncode == 0, compared.stderr


# The phone screenshots go into args.screenshots when asked for; else into
# WORK, to be compared with the README's.
def check_phone_layout(page, args, work):
    screenshots = args.screenshots or work
    for name, viewport in [("upright", PHONE_UPRIGHT), ("sideways", PHONE_SIDEWAYS)]:
        page.start_touch(viewport)
        try:
            page.load(f"program=rastertour&clock={CLOCK}")
            page.wait_frames(3)
            inner = page.js("return [innerWidth, innerHeight]")
            assert tuple(inner) == viewport, f"{name}: the viewport is {inner}"
            scroll = page.js("const e = document.scrollingElement;"
                             "return [e.scrollWidth, e.scrollHeight];")
            assert scroll[0] <= inner[0] and scroll[1] <= inner[1], f"{name}: scrolls {scroll}"
            picture = page.picture_in_page()
            assert picture[0] >= 0 and picture[1] >= 0 and picture[0] + picture[2] <= inner[0] \
                and picture[1] + picture[3] <= inner[1], f"{name}: the picture {picture} is cut"
            assert picture[2] >= 0.5 * min(inner[0], inner[1] * 4 / 3), \
                f"{name}: the picture is only {picture[2]:.0f} x {picture[3]:.0f}"
            buttons = [b[1:] for b in page.key_rects()]
            assert len(buttons) == 14, f"{name}: {len(buttons)} keys for rastertour"
            for button in buttons:
                assert not overlap(button, picture), f"{name}: a key {button} covers the picture"
                assert button[0] >= 0 and button[1] >= 0 and button[0] + button[2] <= inner[0] \
                    and button[1] + button[3] <= inner[1], f"{name}: a key {button} is cut"
            page.tap_key("6")
            page.drag_pixels((160, 100), (150, 90))
            page.tap_pixel(60, 50)
            page.wait_frames(2)
            page.tap_pixel(250, 150)
            page.wait_frames(2)
            page.tap_pixel(60, 150)
            page.wait_frames(2)
            if page.name == "chromium":  # the README's pictures are Chromium's
                screenshot = os.path.join(screenshots, f"web-page-phone-{name}.png")
                page.screenshot(screenshot)
                if not args.screenshots and args.readme_pictures:
                    compare_with_readme_picture(args, screenshot)
            print(f"{page.name}: {name} phone {viewport[0]} x {viewport[1]}: picture "
                  f"{picture[2]:.0f} x {picture[3]:.0f}")
        finally:
            page.stop_touch()


def check_one_file_page(page, mode13, work, one_file):
    size = os.path.getsize(one_file)
    assert size < ONE_FILE_LIMIT, f"mode13.html is {size} bytes"
    alone = os.path.join(work, "alone")
    os.makedirs(alone)
    shutil.copy(one_file, alone)
    url = f"file://{alone}/mode13.html"
    page.url_of = lambda query: f"{url}?{query}"
    expect_shot(page, mode13, work, "one file, seascape", "seascape", 90, [], [])
    expect_shot(page, mode13, work, "one file, ringdemo keyed", "ringdemo", 30,
                ["12:ctrl+c"], ["12:ctrl+c"])
    page.open(f"{url}?program=seascape")
    page.wait_frames(5)
    assert page.state() == "running"
    print(f"{page.name}: one-file page: {size} bytes")


def check_two_embedded(page):
    page.get(f"{page.base}/two_programs.html")
    assert page.frame_count() == 2, f"{page.frame_count()} frames"
    rects = page.js("return [...document.querySelectorAll('iframe')].map((f) => {"
                    " const r = f.getBoundingClientRect();"
                    " return [r.left, r.top, r.width, r.height]; });")
    assert rects[0][0] + rects[0][2] <= rects[1][0], f"the frames are not side by side: {rects}"
    counts = []
    for frame, program in enumerate(("ringdemo", "seascape")):
        with page.within_frame(frame):
            page.wait(lambda: page.js("return window.mode13 && mode13.ready && mode13.state()")
                      == "running", f"{program} to run in its frame")
            assert page.js("return new URLSearchParams(location.search).get('program')") == program
            assert not page.shown("hint"), f"{program}: the page's header shows in the frame"
            counts.append(page.frames())
    for frame, program, count in zip(range(2), ("ringdemo", "seascape"), counts):
        with page.within_frame(frame):
            page.wait(lambda: page.frames() >= count + 10, f"{program} to go on running")
            picture = page.picture_in_page()
            assert picture[2] > 100, f"{program}: the picture is {picture}"


def check_offline(page, mode13, work, stop_server):
    page.load(f"program=seascape&clock={CLOCK}")
    page.wait(lambda: page.js("return !!navigator.serviceWorker.controller"),
              "the service worker to take the page")
    page.wait(lambda: page.js("return caches.open('mode13-page').then((c) => c.keys())"
                              ".then((k) => k.length)") >= 5, "the page's files to be kept")
    manifest = json.loads(page.js("return fetch('manifest.webmanifest').then((r) => r.text())"))
    assert manifest["icons"] and manifest["start_url"] == "index.html", manifest
    stop_server()
    page.url_of = lambda query: f"{page.base}/index.html?{query}"
    expect_shot(page, mode13, work, "offline", "seascape", 60, [], [])
    page.open(f"{page.base}/?program=ringdemo")
    page.wait_frames(5)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".webmanifest": "application/manifest+json"}

    def log_message(self, *args):
        pass


# The served folder: the page, the test page that embeds it, and copies of
# the page with its module missing or cut short.
def served_folder(page_dir, root, here):
    files = ["index.html", "mode13.js", "mode13.wasm", "manifest.webmanifest",
             "service-worker.js", "icon.png"]
    os.makedirs(root)
    for name in files:
        shutil.copy(os.path.join(page_dir, name), root)
    shutil.copy(os.path.join(here, "two_programs.html"), root)
    for variant, missing, cut in [("no-wasm", "mode13.wasm", None),
                                  ("short-wasm", None, "mode13.wasm"),
                                  ("no-js", "mode13.js", None),
                                  ("short-js", None, "mode13.js")]:
        folder = os.path.join(root, variant)
        os.makedirs(folder)
        for name in files:
            if name == missing:
                continue
            with open(os.path.join(page_dir, name), "rb") as f:
                data = f.read()
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data[:len(data) // 2] if name == cut else data)


def chromium(base, profile):
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for flag in ("--headless", "--disable-gpu", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", f"--user-data-dir={profile}",
                 f"--window-size={WINDOW[0]},{WINDOW[1]}", "--allow-file-access-from-files"):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    service = Service(executable_path=shutil.which("chromedriver") or "/usr/bin/chromedriver")
    return ChromiumAnywhere(webdriver.Chrome(service=service, options=options), base)


def firefox(base, profile):
    return start_firefox(base, profile, prefs=FirefoxAnywhere.TOUCH_PREFS, page=FirefoxAnywhere)


BROWSERS = {"chromium": chromium, "firefox": firefox}


def with_touch(page, check):
    page.start_touch()
    try:
        check()
    finally:
        page.stop_touch()


# name, check(page, run); each runs in both browsers.
CHECKS = [
    ("broken module explained", lambda page, run: check_broken_module_explained(page)),
    ("key names in the URL", lambda page, run: check_url_keys(page, run.args.mode13, run.work)),
    ("many keys read once", lambda page, run: check_many_keys_read_once(
        page, run.args.mode13, run.work, run.one_file)),
    ("control characters refused", lambda page, run: check_control_characters_refused(page)),
    ("touch: ringdemo and seascape", lambda page, run: with_touch(
        page, lambda: check_touch_ringdemo_seascape(page, run.args.credit_line))),
    ("touch: rastertour", lambda page, run: with_touch(page, lambda: check_touch_rastertour(page))),
    ("phone layout", lambda page, run: check_phone_layout(page, run.args, run.work)),
    ("one-file page from file://", lambda page, run: check_one_file_page(
        page, run.args.mode13, run.work, run.one_file)),
    ("two programs embedded", lambda page, run: check_two_embedded(page)),
    ("offline once opened", lambda page, run: check_offline(
        page, run.args.mode13, run.work, run.stop_server)),
]


# The checks in one browser, over a server of its own (the offline check
# stops it); RUN.work is the browser's own folder.
def run_checks(name, root, run):
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(QuietHandler, directory=root))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    serving = [True]

    def stop_server():
        if serving[0]:
            server.shutdown()
            server.server_close()
            serving[0] = False

    run.stop_server = stop_server
    page = None
    failures = 0
    try:
        page = BROWSERS[name](f"http://127.0.0.1:{server.server_address[1]}",
                              os.path.join(run.work, "profile"))
        page.url_of = None
        for check_name, check in CHECKS:
            page.log()  # what a failure shows is its own check's
            try:
                check(page, run)
                print(f"ok: {name}: {check_name}")
            except Exception:
                failures += 1
                print(f"FAIL: {name}: {check_name}", file=sys.stderr)
                traceback.print_exc()
                try:
                    for line in page.log():
                        print(f"  browser: {line[:300]}", file=sys.stderr)
                except Exception:
                    pass
    except Exception:
        failures += 1
        print(f"FAIL: {name} did not start", file=sys.stderr)
        traceback.print_exc()
    finally:
        if page is not None:
            page.quit()
        stop_server()
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("page_dir")
    parser.add_argument("mode13")
    parser.add_argument("credit_line")
    parser.add_argument("--screenshots", help="folder to save the README's phone pictures anew")
    parser.add_argument("--readme-pictures", help="the README's pictures (docs/), to compare with")
    parser.add_argument("--compare-picture", help="tests/compare_picture, which compares them")
    parser.add_argument("--differences", help="where compare_picture shows what differs")
    parser.add_argument("--browser", choices=["both", *BROWSERS], default="both")
    args = parser.parse_args()
    here = os.path.dirname(os.path.abspath(__file__))

    work = tempfile.mkdtemp(prefix="mode13-web-anywhere-")
    failures = 0
    try:
        root = os.path.join(work, "served")
        served_folder(args.page_dir, root, here)
        for name in list(BROWSERS) if args.browser == "both" else [args.browser]:
            run = types.SimpleNamespace(args=args, work=os.path.join(work, name),
                                        one_file=os.path.join(args.page_dir, "mode13.html"))
            os.makedirs(run.work)
            failures += run_checks(name, root, run)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
