"""The lossless recordings in real browsers: `mode13 record --lossless` to
MP4 (RGB H.264, High 4:4:4) and WebM (RGB VP9, profile 1), each loaded in
a <video> of a local page in Debian's Chromium and Firefox ESR, driven as
web_page_test.py drives them.

- The browser plays the file and shows it at 4:3: the video's
  videoWidth x videoHeight, its size with the sample aspect applied, is
  within WebM's whole pixels of 4:3, one side as stored.
- Its frames, drawn at the stored 320 x 200, are `mode13 shot` of the same
  run pixel for pixel: the first one and one sought to past a key.

Usage: video_test.py MODE13
"""

import argparse
import base64
import functools
import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading

from web_page_test import QuietHandler, chromium, firefox, shot

CLOCK = "2024-12-25T13:45:00"
PROGRAM, FRAMES, KEYS = "ringdemo", 12, ["6:space"]
# The frames compared: the first, and one of the rings grown since in the
# colours the key rolled anew.
CHECKED = [0, 9]

# probe(src, frame) resolves to the video's shown size and the frame's
# pixels (RGB, base64) drawn at the stored size, or to its error.
PAGE = """<!doctype html>
<meta charset="utf-8">
<title>video</title>
<script>
window.probe = (src, frame) => new Promise((resolve) => {
  const v = document.createElement("video");
  v.muted = true;
  v.preload = "auto";
  const grab = () => {
    const c = document.createElement("canvas");
    c.width = 320;
    c.height = 200;
    const g = c.getContext("2d");
    g.imageSmoothingEnabled = false;
    g.drawImage(v, 0, 0, 320, 200);
    const d = g.getImageData(0, 0, 320, 200).data;
    let rgb = "";
    for (let i = 0; i < d.length; i += 4) rgb += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
    resolve({width: v.videoWidth, height: v.videoHeight, pixels: btoa(rgb)});
  };
  v.addEventListener("error", () => resolve({error: `${v.error.code} ${v.error.message}`}));
  v.addEventListener("loadeddata", () => {
    if (frame === 0) return grab();
    v.addEventListener("seeked", grab, {once: true});
    v.currentTime = (frame + 0.5) / 70;  // the middle of the frame
  }, {once: true});
  v.src = src;
});
</script>
"""


def screen_rgb(mode13, work, frame):
    pixels, palette = shot(mode13, work, PROGRAM, CLOCK, frame, KEYS)
    return b"".join(palette[3 * p:3 * p + 3] for p in pixels)


def check(page, base, name, screens):
    page.get(f"{base}/video.html")
    for frame in CHECKED:
        got = page.js("return probe(arguments[0], arguments[1])", name, frame)
        assert "error" not in got, f"{name}: the browser did not play it: {got['error']}"
        width, height = got["width"], got["height"]
        assert abs(width / height - 4 / 3) < 0.002 and (width == 320 or height == 200), \
            f"{name}: shown at {width} x {height}, not 4:3"
        pixels = base64.b64decode(got["pixels"])
        want = screens[frame]
        differing = sum(1 for i in range(0, len(want), 3) if pixels[i:i + 3] != want[i:i + 3])
        assert len(pixels) == len(want) and differing == 0, \
            f"{name}: {differing} pixels of frame {frame} differ from mode13 shot"
    return f"shown at {width} x {height}, frames {CHECKED} exact"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode13")
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="mode13-video-")
    failures = 0
    try:
        with open(os.path.join(work, "video.html"), "w") as f:
            f.write(PAGE)
        names = ["a.mp4", "a.webm"]
        for name in names:
            command = [args.mode13, "record", PROGRAM, "--frames", str(FRAMES), "--clock", CLOCK,
                       "--lossless", "--out", os.path.join(work, name)]
            for key in KEYS:
                command += ["--key", key]
            subprocess.run(command, check=True, stderr=subprocess.DEVNULL)
        screens = {frame: screen_rgb(args.mode13, work, frame) for frame in CHECKED}
        handler = functools.partial(QuietHandler, directory=work)
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        base = f"http://127.0.0.1:{server.server_address[1]}"
        try:
            for browser, start in [("chromium", chromium), ("firefox", firefox)]:
                try:
                    page = start(base, os.path.join(work, f"{browser}-profile"))
                except Exception as e:
                    failures += 1
                    print(f"FAIL: {browser} did not start: {e}", file=sys.stderr)
                    continue
                try:
                    for name in names:
                        try:
                            print(f"ok: {browser}: {name}: {check(page, base, name, screens)}")
                        except Exception as e:
                            failures += 1
                            print(f"FAIL: {browser}: {e}", file=sys.stderr)
                finally:
                    page.quit()
        finally:
            server.shutdown()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
