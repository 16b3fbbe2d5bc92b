// compare_picture [--tolerance CHANNEL,PERCENT] EXPECTED MADE OUTPUT_DIR
// REMAKE_COMMAND: exits 0 when MADE shows what the golden picture EXPECTED
// does; else prints what differs, with the pictures it wrote into
// OUTPUT_DIR to show it, and exits 1. The tolerance is for truecolour
// pictures: a pixel differs when a channel is more than CHANNEL levels
// off, and the picture when more than PERCENT of its pixels do.
#include <cstdio>
#include <cstring>
#include <string>

#include "docs/golden_picture.hpp"

namespace {

bool read_tolerance(const char* text, mode13_test::Tolerance& tolerance) {
  int used = 0;
  return std::sscanf(text, "%d,%lf%n", &tolerance.channel, &tolerance.percent, &used) == 2 &&
         text[used] == '\0' && tolerance.channel >= 0 && tolerance.channel <= 255 &&
         tolerance.percent >= 0 && tolerance.percent <= 100;
}

}  // namespace

int main(int argc, char** argv) {
  mode13_test::Tolerance tolerance;
  if (argc == 7 && std::strcmp(argv[1], "--tolerance") == 0) {
    if (!read_tolerance(argv[2], tolerance)) {
      std::fprintf(stderr, "compare_picture: --tolerance takes CHANNEL,PERCENT (0..255,0..100)\n");
      return 2;
    }
    argv += 2;
    argc -= 2;
  }
  if (argc != 5) {
    std::fprintf(stderr,
                 "usage: compare_picture [--tolerance CHANNEL,PERCENT] EXPECTED MADE OUTPUT_DIR "
                 "REMAKE_COMMAND\n");
    return 2;
  }
  const std::string differences =
      mode13_test::compare_with_golden({argv[1], argv[2], argv[3], argv[4], tolerance});
  if (differences.empty()) return 0;
  std::fputs(differences.c_str(), stderr);
  return 1;
}
