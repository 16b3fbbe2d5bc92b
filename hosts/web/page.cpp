#include "mode13/hosts/web/page.hpp"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <memory>
#include <type_traits>

// The JavaScript side keeps its canvases and elements in Module.page, set up
// by the page before the module starts.

// clang-format off
// (The build's JavaScript minifier predates destructuring: none here.)
// Draws the sharp upscale of the picture into the screen's canvas (kept in
// Module.page.layers with a 320 x 200 source canvas and the upscale as
// pixels). A whole draw (count 0) puts the frame into the source and lets
// the canvas upscale it by nearest neighbour; a draw of changed rectangles
// (count of them) upscales only them itself and puts just them. aside: a
// whole draw onto a canvas of its own (Module.page.aside).
EM_JS(void, js_draw_picture, (const std::uint8_t* rgba, int fx, int fy, const int* rects,
                              int count, bool aside), {
  const page = Module.page;
  const uw = 320 * fx, uh = 200 * fy;
  const canvas = (width, height) => Object.assign(document.createElement("canvas"), { width, height });
  let layers = aside ? null : page.layers;
  if (!layers) {
    const source = canvas(320, 200);
    layers = {
      screen: aside ? canvas(uw, uh).getContext("2d", { alpha: false }) : page.screenContext,
      source, sourceContext: source.getContext("2d"),
      pixels: null,  // the upscale's pixels, right where they were put last
    };
    if (aside) page.aside = layers.screen.canvas;
    else page.layers = layers;
    count = 0;
  }
  const screen = layers.screen;
  const drawWhole = () => {
    const frame = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, 320 * 200 * 4), 320, 200);
    layers.sourceContext.putImageData(frame, 0, 0);
    screen.imageSmoothingEnabled = false;  // a canvas given a new size forgets it
    screen.drawImage(layers.source, 0, 0, uw, uh);
  };
  if (count === 0) return drawWhole();
  if (!layers.pixels || layers.pixels.width !== uw || layers.pixels.height !== uh) {
    try {
      layers.pixels = new ImageData(uw, uh);
    } catch (e) {  // no memory for it: the canvases alone, as a whole draw
      layers.pixels = null;
      return drawWhole();
    }
    layers.pixelWords = new Uint32Array(layers.pixels.data.buffer);
  }
  // Each pixel of a rectangle of the frame as fx x fy pixels of the upscale.
  const from = new Uint32Array(HEAPU8.buffer, rgba, 320 * 200);
  const to = layers.pixelWords;
  const r = HEAP32.subarray(rects >> 2, (rects >> 2) + 4 * count);
  for (let i = 0; i < r.length; i += 4) {
    const rx = r[i], ry = r[i + 1], rw = r[i + 2], rh = r[i + 3];
    for (let row = ry; row < ry + rh; ++row) {
      const first = row * fy * uw + rx * fx, end = first + rw * fx;
      for (let f = row * 320 + rx, o = first; o < end; ++f) {
        const v = from[f];
        for (let k = 0; k < fx; ++k) to[o++] = v;
      }
      for (let k = 1; k < fy; ++k) to.copyWithin(first + k * uw, first, end);
    }
    screen.putImageData(layers.pixels, 0, 0, rx * fx, ry * fy, rw * fx, rh * fy);
  }
});

// The canvas over the picture, in CSS pixels of the area measured at the
// device pixel ratio the page keeps with it.
EM_JS(void, js_place_screen, (int x, int y, int w, int h, int width, int height), {
  const page = Module.page;
  const screen = page.screenContext.canvas, ratio = page.area.ratio;
  const style = screen.style;
  style.left = x / ratio + "px";
  style.top = y / ratio + "px";
  style.width = w / ratio + "px";
  style.height = h / ratio + "px";
  if (screen.width !== width) screen.width = width;
  if (screen.height !== height) screen.height = height;
});

// The area's size as the page last observed it; out: width, height, and
// the device pixels to a CSS pixel.
EM_JS(void, js_picture_area, (double* out), {
  const area = Module.page.measuredArea();
  HEAPF64[out >> 3] = area.width;
  HEAPF64[(out >> 3) + 1] = area.height;
  HEAPF64[(out >> 3) + 2] = area.ratio;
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

AreaSize picture_area() {
  double area[3] = {0, 0, 1};
  js_picture_area(area);
  return {static_cast<int>(area[0]), static_cast<int>(area[1]), area[2]};
}

void place_screen(const ScreenRect& picture, UpscaleFactors factors) {
  js_place_screen(picture.x, picture.y, picture.w, picture.h, 320 * factors.x, 200 * factors.y);
}

static_assert(sizeof(ScreenRect) == 4 * sizeof(int) && std::is_standard_layout_v<ScreenRect>,
              "the page reads rectangles as four ints each");

void draw_picture(const std::uint8_t* rgba, UpscaleFactors factors,
                  std::span<const ScreenRect> changed) {
  js_draw_picture(rgba, factors.x, factors.y, reinterpret_cast<const int*>(changed.data()),
                  static_cast<int>(changed.size()), false);
}

void draw_picture_aside(const std::uint8_t* rgba, UpscaleFactors factors) {
  js_draw_picture(rgba, factors.x, factors.y, nullptr, 0, true);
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
