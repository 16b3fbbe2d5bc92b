// What the web host asks of the page around it (hosts/web/page/index.html):
// the canvas, the panel that shows a program's end, the URL's parameters
// and fullscreen. Only the web host's sources include this.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "mode13/hosts/shared/letterbox.hpp"

namespace hosts::page {

// The canvas's size in device pixels, as it is laid out now; the canvas's
// own pixel size is set to match, so the page never scales it again.
struct CanvasSize {
  int width = 0;
  int height = 0;
};
CanvasSize fit_canvas_to_layout();

// Draws 320 x 200 RGBA pixels into picture on the canvas: an integer
// nearest-neighbour upscale by factors, then a smooth fit to picture. Given
// the rectangles of the frame that changed since the last draw (with the
// same picture and factors), draws only what they reach, pixel for pixel as
// a whole draw would; given none, draws everything.
void draw_picture(const std::uint8_t* rgba, const ScreenRect& picture, UpscaleFactors factors,
                  std::span<const ScreenRect> changed = {});
// The same whole draw onto canvases of its own (Module.page.aside), the
// screen's size, which tests hold beside the screen.
void draw_picture_aside(const std::uint8_t* rgba, const ScreenRect& picture,
                        UpscaleFactors factors);

void show_running(std::string_view program);
// The program's end: its standard error text and exit status, and a way to
// run it again.
void show_end(std::string_view program, int status, std::string_view standard_error);
// A page that cannot run anything (a bad parameter), with the reason.
void show_problem(std::string_view message);

// The URL's query as it stands, with its '?' (hosts/web/url_query.hpp reads it).
std::string url_search();

void toggle_fullscreen();

}  // namespace hosts::page
