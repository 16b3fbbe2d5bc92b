"""A program of one's own as a page (mode13_add_page), in headless chromium:
hello's page runs, its frame buffer and colour table equal `hello shot` of
the same run, a key ends it, and the page names hello alone.

Usage: user_page_test.py PAGE_DIR HELLO_BINARY
"""

import functools
import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading

import png

from web_page_test import CLOCK, QuietHandler, chromium, dac_to_8bit


def hello_shot(hello, work, frames):
    out = os.path.join(work, "hello.png")
    subprocess.run([hello, "shot", "--frames", str(frames), "--clock", CLOCK, "--out", out],
                   check=True, stderr=subprocess.DEVNULL)
    _, _, rows, info = png.Reader(filename=out).read()
    return (bytes(b for row in rows for b in row),
            bytes(c for entry in info["palette"] for c in entry[:3]))


def check(page, hello, work):
    frames = 50
    pixels, palette = hello_shot(hello, work, frames)
    page.load(f"clock={CLOCK}&frames={frames}")
    page.wait(lambda: page.state() == "stopped", "hello's stop")
    assert page.frame_buffer() == pixels, "hello's page differs from hello shot"
    assert bytes(dac_to_8bit(v) for v in page.colour_table()) == palette, "the colour table differs"
    assert page.driver.title == "hello", page.driver.title
    assert not page.shown("programs"), "the page lists the demos beside hello"
    page.load(f"program=hello&clock={CLOCK}")
    page.wait_frames(5)
    page.js("window.dispatchEvent(new KeyboardEvent('keydown', {code: 'KeyQ', key: 'q'}))")
    page.wait(lambda: page.state() == "ended", "hello to end on a key")
    assert page.text("status") == "hello ended with exit status 0.", page.text("status")


def main():
    page_dir, hello = sys.argv[1:3]
    work = tempfile.mkdtemp(prefix="mode13-hello-page-")
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(QuietHandler, directory=page_dir))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    page = None
    try:
        page = chromium(f"http://127.0.0.1:{server.server_address[1]}", os.path.join(work, "profile"))
        check(page, hello, work)
        print("ok: hello's page")
        return 0
    except Exception as e:
        print(f"FAIL: hello's page: {e}", file=sys.stderr)
        if page is not None:
            for line in page.log():
                print(f"  browser: {line[:300]}", file=sys.stderr)
        return 1
    finally:
        if page is not None:
            page.quit()
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)

if __name__ == "__main__":
    sys.exit(main())
