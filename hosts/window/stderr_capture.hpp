// Keeping what libraries print from standard error: while SDL starts its
// video, the libraries it loads (Wayland's, X's, OpenGL drivers') write
// their own lines straight to descriptor 2, in front of anything the
// program says ("VGA Required!" must stand alone).
#pragma once

#include <string>

namespace hosts {

// While alive (until take), descriptor 2 writes into memory.
class StderrCapture {
 public:
  StderrCapture();
  ~StderrCapture();
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  // Puts descriptor 2 back and gives what was written meanwhile.
  std::string take();

 private:
  int saved_ = -1;  // the real descriptor 2
  int sink_ = -1;
};

// SDL's own log (and what StderrCapture kept) goes to standard error only
// when verbose is on; otherwise it is dropped.
void route_sdl_log(bool verbose);
// Writes text to standard error when verbose is on.
void verbose_text(const std::string& text);

}  // namespace hosts
