// compare_picture EXPECTED MADE OUTPUT_DIR REMAKE_COMMAND: exits 0 when MADE
// shows what the golden picture EXPECTED does; else prints what differs,
// with the pictures it wrote into OUTPUT_DIR to show it, and exits 1.
#include <cstdio>
#include <string>

#include "docs/golden_picture.hpp"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: compare_picture EXPECTED MADE OUTPUT_DIR REMAKE_COMMAND\n");
    return 2;
  }
  const std::string differences =
      mode13_test::compare_with_golden({argv[1], argv[2], argv[3], argv[4]});
  if (differences.empty()) return 0;
  std::fputs(differences.c_str(), stderr);
  return 1;
}
