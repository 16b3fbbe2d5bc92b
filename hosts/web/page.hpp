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

// The size of the page's area for the picture in device pixels, as last
// laid out: the page observes it as it changes, so reading it costs no
// layout of the page.
struct AreaSize {
  int width = 0;
  int height = 0;
  double ratio = 1;  // device pixels to a CSS pixel
};
AreaSize picture_area();

// Puts the screen's canvas over picture (device pixels of the area), with
// the 320 x 200 picture upscaled by factors as its own pixels: the browser
// fits those smoothly to the picture's size as it composites the page, so
// the page itself only ever draws the sharp upscale. A canvas given a new
// size is cleared.
void place_screen(const ScreenRect& picture, UpscaleFactors factors);

// Draws 320 x 200 RGBA pixels into the screen's canvas, each as factors.x x
// factors.y of its pixels (the factors place_screen was given). Given the
// rectangles of the frame that changed since the last draw, draws only
// them, pixel for pixel as a whole draw would; given none, draws
// everything.
void draw_picture(const std::uint8_t* rgba, UpscaleFactors factors,
                  std::span<const ScreenRect> changed = {});
// The same whole draw onto a canvas of its own (Module.page.aside), the
// screen canvas's size, which tests hold beside the screen.
void draw_picture_aside(const std::uint8_t* rgba, UpscaleFactors factors);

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
