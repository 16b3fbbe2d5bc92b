// The programs' icons for the desktop's icon themes: each program's own
// picture after its first second, as its window shows it, at each size a
// theme asks for. Run by the build:
//   theme_icons OUT_DIR PROGRAM...
// writes OUT_DIR/SIZExSIZE/apps/PROGRAM.png for every size.
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "mode13/hosts/shared/arguments.hpp"
#include "mode13/hosts/shared/icon.hpp"
#include "mode13/hosts/shared/programs.hpp"
#include "mode13/images/png_writer.hpp"
#include "mode13/pc/process/process_start.hpp"
#include "mode13/tools/builtin_programs.hpp"
#include "mode13/tools/shot.hpp"

namespace {

constexpr std::array icon_sizes{16, 22, 24, 32, 48, 64, 128, 256};
// The window's icon comes from the same frame.
constexpr long icon_frame = 70;
constexpr const char* icon_clock = "2024-12-25T13:45:00";

bool write_icons(const pc::Program& program, const std::filesystem::path& out) {
  mode13::ShotPlan plan;
  plan.frames = icon_frame;
  plan.clock = mode13::parse_clock_text(icon_clock).value;
  const mode13::ShotResult shot = mode13::run_shot(program, plan);
  if (!shot.capture) {
    std::fprintf(stderr, "theme_icons: %s ended before frame %ld\n",
                 std::string(program.name).c_str(), icon_frame);
    return false;
  }
  for (const int size : icon_sizes) {
    const std::string edge = std::to_string(size);
    const auto folder = out / (edge + "x" + edge) / "apps";
    std::filesystem::create_directories(folder);
    const auto pixels = hosts::icon_pixels(shot.capture->pixels, shot.capture->dac, size);
    const auto path = (folder / (std::string(program.name) + ".png")).string();
    if (const auto error = mode13::save_argb_png(pixels, size, size, path)) {
      std::fprintf(stderr, "theme_icons: %s\n", error->c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  mode13::prepare_process();
  if (argc < 3) {
    std::fprintf(stderr, "usage: theme_icons OUT_DIR PROGRAM...\n");
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    const pc::Program* program = mode13::find_program(mode13::builtin_programs(), argv[i]);
    if (program == nullptr) {
      std::fprintf(stderr, "theme_icons: no program %s\n", argv[i]);
      return 2;
    }
    if (!write_icons(*program, argv[1])) return 1;
  }
  return 0;
}
