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
// Module.page.layers with a 320 x 200 source canvas). A whole draw (count 0)
// puts the frame into the source and lets the canvas upscale it by nearest
// neighbour; a draw of changed rectangles (count of them) upscales only
// them itself, a band of rows at a time into a buffer small enough to stay
// in the processor's cache, and puts just them. aside: a whole draw onto a
// canvas of its own (Module.page.aside).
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
      band: null,  // the upscale of up to bandRows rows of the frame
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
  const bandRows = 8;  // the rows the host's changed rectangles span at most
  if (!layers.band || layers.band.width !== uw || layers.band.height !== bandRows * fy) {
    try {
      layers.band = new ImageData(uw, bandRows * fy);
    } catch (e) {  // no memory for it: the canvases alone, as a whole draw
      layers.band = null;
      return drawWhole();
    }
    layers.bandWords = new Uint32Array(layers.band.data.buffer);
  }
  // Each pixel of a rectangle of the frame as fx x fy pixels of the band,
  // from its top left, put where the rectangle goes in the upscale.
  const from = new Uint32Array(HEAPU8.buffer, rgba, 320 * 200);
  const to = layers.bandWords;
  const r = HEAP32.subarray(rects >> 2, (rects >> 2) + 4 * count);
  for (let i = 0; i < r.length; i += 4) {
    const rx = r[i], width = r[i + 2] * fx, bottom = r[i + 1] + r[i + 3];
    for (let ry = r[i + 1]; ry < bottom; ry += bandRows) {
      const rows = Math.min(bandRows, bottom - ry);
      for (let row = 0; row < rows; ++row) {
        const first = row * fy * uw, end = first + width;
        for (let f = (ry + row) * 320 + rx, o = first; o < end; ++f) {
          const v = from[f];
          for (let k = 0; k < fx; ++k) to[o++] = v;
        }
        for (let k = 1; k < fy; ++k) to.copyWithin(first + k * uw, first, end);
      }
      screen.putImageData(layers.band, rx * fx, ry * fy, 0, 0, width, rows * fy);
    }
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
