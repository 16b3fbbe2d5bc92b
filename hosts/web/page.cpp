#include "mode13/hosts/web/page.hpp"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <type_traits>

// The JavaScript side keeps its canvases and elements in Module.page, set up
// by the page before the module starts.

// clang-format off
// (The build's JavaScript minifier predates destructuring: none here.)
// Draws the picture through the canvases kept in Module.page.layers: the
// screen's context, the 320 x 200 source, the integer upscale of it, and
// that upscale as pixels. A whole draw (count 0) draws everything through
// the canvases; a draw of changed rectangles (count of them, from the top
// down) upscales only them itself, puts them into the upscaled canvas (or
// the screen, when the upscale fills the picture exactly) and draws again
// only what they reach of the smooth fit. aside: a whole draw onto
// canvases of its own, the screen's size (Module.page.aside).
EM_JS(void, js_draw_picture, (const std::uint8_t* rgba, int x, int y, int w, int h, int fx, int fy,
                              const int* rects, int count, bool aside), {
  const page = Module.page;
  const canvas = (width, height) => Object.assign(document.createElement("canvas"), { width, height });
  let layers = aside ? null : page.layers;
  if (!layers) {
    const shown = page.screenContext.canvas;
    const source = canvas(320, 200);
    const upscaled = canvas(0, 0);
    layers = {
      screen: aside ? canvas(shown.width, shown.height).getContext("2d", { alpha: false })
                    : page.screenContext,
      source, sourceContext: source.getContext("2d"),
      upscaled, upscaledContext: upscaled.getContext("2d"),
      pixels: null,  // the upscale's pixels, right where they were put last
    };
    if (aside) page.aside = layers.screen.canvas;
    else page.layers = layers;
    count = 0;
  }
  const screen = layers.screen, upscaled = layers.upscaled;
  const exact = w === 320 * fx && h === 200 * fy;
  const uw = 320 * fx, uh = 200 * fy;
  if (!exact && (upscaled.width !== uw || upscaled.height !== uh)) {
    upscaled.width = uw;  // which clears it
    upscaled.height = uh;
    count = 0;
  }
  const smooth = (context, on) => {
    context.imageSmoothingEnabled = on;
    if (on) context.imageSmoothingQuality = "low";
  };
  const drawWhole = () => {
    const frame = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, 320 * 200 * 4), 320, 200);
    layers.sourceContext.putImageData(frame, 0, 0);
    const to = exact ? screen : layers.upscaledContext;
    smooth(to, false);
    if (exact) to.drawImage(layers.source, x, y, w, h);
    else to.drawImage(layers.source, 0, 0, uw, uh);
    if (exact) return;
    smooth(screen, true);
    screen.drawImage(upscaled, x, y, w, h);
  };
  if (count === 0) return drawWhole();
  // Each pixel of a rectangle of the frame as fx x fy pixels of the upscale.
  const from = new Uint32Array(HEAPU8.buffer, rgba, 320 * 200);
  const upscale = (to, rx, ry, rw, rh) => {
    for (let fy0 = ry; fy0 < ry + rh; ++fy0) {
      const first = fy0 * fy * uw + rx * fx, end = first + rw * fx;
      for (let i = fy0 * 320 + rx, o = first; o < end; ++i) {
        const v = from[i];
        for (let k = 0; k < fx; ++k) to[o++] = v;
      }
      for (let k = 1; k < fy; ++k) to.copyWithin(first + k * uw, first, end);
    }
  };
  if (!layers.pixels || layers.pixels.width !== uw || layers.pixels.height !== uh) {
    try {
      layers.pixels = new ImageData(uw, uh);
    } catch (e) {  // no memory for it: the canvases alone, as a whole draw
      layers.pixels = null;
      return drawWhole();
    }
    layers.pixelWords = new Uint32Array(layers.pixels.data.buffer);
  }
  const r = HEAP32.subarray(rects >> 2, (rects >> 2) + 4 * count);
  const to = exact ? screen : layers.upscaledContext;
  for (let i = 0; i < r.length; i += 4) {
    upscale(layers.pixelWords, r[i], r[i + 1], r[i + 2], r[i + 3]);
    to.putImageData(layers.pixels, exact ? x : 0, exact ? y : 0,
                    r[i] * fx, r[i + 1] * fy, r[i + 2] * fx, r[i + 3] * fy);
  }
  if (exact) return;
  // The smooth fit is drawn whole, through a clip: a part of the image
  // drawn alone blends differently at its edges. The browser works out the
  // blending along each row from the draw's left edge on, so every clip
  // starts at the picture's left, and rounding comes out as in a whole
  // draw. Each covers a run of rows with changes, grown out to whole pixels,
  // which holds all that the blending reaches while the fit shrinks the
  // upscale, and by two pixels more: for a fit that enlarges it (past 16
  // times) and for browsers that sample a little differently.
  smooth(screen, true);
  const sx = w / 320, sy = h / 200;
  const top = (i) => Math.floor(y + r[i + 1] * sy) - 2;
  for (let i = 0; i < r.length;) {
    let runTop = top(i), runBottom = 0, right = 0;
    do {
      runTop = Math.min(runTop, top(i));
      runBottom = Math.max(runBottom, Math.ceil(y + (r[i + 1] + r[i + 3]) * sy) + 2);
      right = Math.max(right, Math.ceil(x + (r[i] + r[i + 2]) * sx) + 2);
      i += 4;
    } while (i < r.length && top(i) <= runBottom);
    screen.save();
    screen.beginPath();
    screen.rect(x, runTop, right - x, runBottom - runTop);
    screen.clip();
    screen.drawImage(upscaled, x, y, w, h);
    screen.restore();
  }
});

EM_JS(void, js_show_running, (const char* program), {
  Module.page.showRunning(UTF8ToString(program));
});

EM_JS(void, js_show_end, (const char* program, int status, const char* text), {
  Module.page.showEnd(UTF8ToString(program), status, UTF8ToString(text));
});

EM_JS(void, js_show_problem, (const char* message), {
  Module.page.showProblem(UTF8ToString(message));
});

// location.search, malloc'ed: read once, parsed by the host.
EM_JS(char*, js_url_search, (), {
  const value = location.search;
  const size = lengthBytesUTF8(value) + 1;
  const out = _malloc(size);
  stringToUTF8(value, out, size);
  return out;
});

EM_JS(void, js_toggle_fullscreen, (), {
  Module.page.toggleFullscreen();
});
// clang-format on

namespace hosts::page {

CanvasSize fit_canvas_to_layout() {
  double css_width = 0, css_height = 0;
  emscripten_get_element_css_size("#screen", &css_width, &css_height);
  const double ratio = emscripten_get_device_pixel_ratio();
  const CanvasSize wanted{static_cast<int>(std::lround(css_width * ratio)),
                          static_cast<int>(std::lround(css_height * ratio))};
  int width = 0, height = 0;
  emscripten_get_canvas_element_size("#screen", &width, &height);
  if (width != wanted.width || height != wanted.height) {
    emscripten_set_canvas_element_size("#screen", wanted.width, wanted.height);
  }
  return wanted;
}

static_assert(sizeof(ScreenRect) == 4 * sizeof(int) && std::is_standard_layout_v<ScreenRect>,
              "the page reads rectangles as four ints each");

void draw_picture(const std::uint8_t* rgba, const ScreenRect& picture, UpscaleFactors factors,
                  std::span<const ScreenRect> changed) {
  js_draw_picture(rgba, picture.x, picture.y, picture.w, picture.h, factors.x, factors.y,
                  reinterpret_cast<const int*>(changed.data()), static_cast<int>(changed.size()),
                  false);
}

void draw_picture_aside(const std::uint8_t* rgba, const ScreenRect& picture,
                        UpscaleFactors factors) {
  js_draw_picture(rgba, picture.x, picture.y, picture.w, picture.h, factors.x, factors.y, nullptr,
                  0, true);
}

void show_running(std::string_view program) { js_show_running(std::string(program).c_str()); }

void show_end(std::string_view program, int status, std::string_view standard_error) {
  js_show_end(std::string(program).c_str(), status, std::string(standard_error).c_str());
}

void show_problem(std::string_view message) { js_show_problem(std::string(message).c_str()); }

std::string url_search() {
  const std::unique_ptr<char, decltype(&std::free)> search(js_url_search(), &std::free);
  return search ? search.get() : "";
}

void toggle_fullscreen() { js_toggle_fullscreen(); }

}  // namespace hosts::page
