#include "hosts/web/page.hpp"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdlib>
#include <memory>

// The JavaScript side keeps its canvases and elements in Module.page, set up
// by the page before the module starts.

// clang-format off
EM_JS(void, js_draw_picture, (const std::uint8_t* rgba, int x, int y, int w, int h, int fx, int fy), {
  const page = Module.page;
  if (!page.source) {
    page.source = document.createElement("canvas");
    page.source.width = 320;
    page.source.height = 200;
    page.sourceContext = page.source.getContext("2d");
    page.upscaled = document.createElement("canvas");
    page.upscaledContext = page.upscaled.getContext("2d");
  }
  const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, 320 * 200 * 4);
  page.sourceContext.putImageData(new ImageData(pixels, 320, 200), 0, 0);
  const screen = page.screenContext;
  if (w === 320 * fx && h === 200 * fy) {
    screen.imageSmoothingEnabled = false;
    screen.drawImage(page.source, x, y, w, h);
    return;
  }
  const up = page.upscaled;
  if (up.width !== 320 * fx || up.height !== 200 * fy) {
    up.width = 320 * fx;
    up.height = 200 * fy;
  }
  page.upscaledContext.imageSmoothingEnabled = false;
  page.upscaledContext.drawImage(page.source, 0, 0, up.width, up.height);
  screen.imageSmoothingEnabled = true;
  screen.imageSmoothingQuality = "low";
  screen.drawImage(up, x, y, w, h);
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

EM_JS(int, js_url_parameter_count, (const char* name), {
  return new URLSearchParams(location.search).getAll(UTF8ToString(name)).length;
});

// The index-th value of the parameter, malloc'ed.
EM_JS(char*, js_url_parameter, (const char* name, int index), {
  const value = new URLSearchParams(location.search).getAll(UTF8ToString(name))[index] || "";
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

void draw_picture(const std::uint8_t* rgba, const ScreenRect& picture, UpscaleFactors factors) {
  js_draw_picture(rgba, picture.x, picture.y, picture.w, picture.h, factors.x, factors.y);
}

void show_running(std::string_view program) { js_show_running(std::string(program).c_str()); }

void show_end(std::string_view program, int status, std::string_view standard_error) {
  js_show_end(std::string(program).c_str(), status, std::string(standard_error).c_str());
}

void show_problem(std::string_view message) { js_show_problem(std::string(message).c_str()); }

std::vector<std::string> url_parameters(const char* name) {
  std::vector<std::string> values;
  const int count = js_url_parameter_count(name);
  for (int i = 0; i < count; ++i) {
    const std::unique_ptr<char, decltype(&std::free)> value(js_url_parameter(name, i), &std::free);
    values.emplace_back(value ? value.get() : "");
  }
  return values;
}

std::optional<std::string> url_parameter(const char* name) {
  auto values = url_parameters(name);
  if (values.empty()) return std::nullopt;
  return values.front();
}

void toggle_fullscreen() { js_toggle_fullscreen(); }

}  // namespace hosts::page
