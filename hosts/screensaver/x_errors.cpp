#include "hosts/screensaver/x_errors.hpp"

#include <X11/Xlib.h>

namespace hosts {
namespace {

int noted_error = 0;

int note_error(::Display*, XErrorEvent* event) {
  noted_error = event->error_code;
  return 0;
}

}  // namespace

void* note_x_errors() { return reinterpret_cast<void*>(XSetErrorHandler(note_error)); }

void restore_x_errors(void* previous) {
  XSetErrorHandler(reinterpret_cast<XErrorHandler>(previous));
}

int noted_x_error() { return noted_error; }

void forget_x_error() { noted_error = 0; }

bool x_requests_failed(_XDisplay* x) {
  XSync(x, False);
  return noted_error != 0;
}

}  // namespace hosts
