// hello: the smallest program of your own. A greeting bounces across the
// screen over a field of ramps until a key is pressed.
//
// A program is three functions that the host calls: start once, frame once
// per pass of its loop (the host presents the screen and paces it at 70
// frames per second in between), and finish, which gives the exit status.
#include <cstdint>
#include <optional>

#include <mode13/pc/program.hpp>
#include <mode13/raster/fills.hpp>
#include <mode13/raster/palette.hpp>
#include <mode13/raster/random_clock.hpp>
#include <mode13/raster/surface.hpp>
#include <mode13/raster/text.hpp>
#include <mode13/tools/entry.hpp>

namespace {

constexpr std::string_view greeting = "Hello, 320 x 200!";

// Everything a run changes, set anew by start: a host may run the program
// more than once in one process.
struct Bounce {
  std::int16_t x = 0, y = 0;    // bottom-left corner of the greeting
  std::int16_t dx = 1, dy = 1;  // pixels per frame
  std::int16_t colour = 0;
};
Bounce bounce;

void draw_backdrop() {
  for (std::int16_t ramp = 0; ramp < 16; ++ramp) {
    raster::gr_state.color = static_cast<std::int16_t>(ramp * 16 + 4);
    raster::gr_fill_rect_rel(static_cast<std::int16_t>(ramp * 20), 0, 20, 200);
  }
}

std::optional<int> start() {
  raster::gr_reset_library();
  raster::gr_set_mode();
  raster::pal_build_ramps();
  raster::rnd_seed_from_clock();
  draw_backdrop();
  bounce = Bounce{raster::rnd_below(200), raster::rnd_below(180), 1, 1, 15};
  return std::nullopt;
}

bool frame() {
  if (raster::gr_poll_key() != 0) return false;
  const std::int16_t width = raster::gr_string_width(greeting, raster::font_6x8);
  // Erase: the backdrop again, clipped to where the greeting was.
  raster::gr_set_clip(bounce.x, bounce.y, static_cast<std::int16_t>(bounce.x + width),
                      static_cast<std::int16_t>(bounce.y + 8));
  draw_backdrop();
  raster::gr_set_clip(0, 0, 320, 200);
  if (bounce.x + bounce.dx < 0 || bounce.x + bounce.dx + width > 320) bounce.dx = -bounce.dx;
  if (bounce.y + bounce.dy < 0 || bounce.y + bounce.dy + 8 > 200) bounce.dy = -bounce.dy;
  bounce.x = static_cast<std::int16_t>(bounce.x + bounce.dx);
  bounce.y = static_cast<std::int16_t>(bounce.y + bounce.dy);
  bounce.colour = static_cast<std::int16_t>(bounce.colour % 255 + 1);
  raster::gr_state.color = bounce.colour;
  raster::gr_draw_string(bounce.x, bounce.y, greeting, raster::font_6x8);
  return true;
}

int finish() {
  raster::gr_restore_mode();
  return 0;
}

const pc::Program hello{"hello", "a greeting that bounces until a key is pressed", start, frame,
                        finish};

}  // namespace

// The whole command line of the mode13 tool comes with it: `hello` opens a
// window, `hello shot --frames 10 --out h.png` saves a screenshot,
// `hello record --frames 700 --out h.gif` a recording.
int main(int argc, char** argv) { return pc::run_program_binary(hello, argc, argv); }
