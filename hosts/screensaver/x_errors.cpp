/*
 * Replaces Xlib's fatal error handler with one that records errors in two places: noted_error,
 * which callers clear before the requests they check, and last_error with its serial, which is
 * never cleared.
 */
#include "mode13/hosts/screensaver/x_errors.hpp"

#include <X11/Xlib.h>

namespace hosts {
namespace {

int noted_error = 0;
int last_error = 0;
unsigned long last_error_serial = 0;

int note_error(::Display*, XErrorEvent* event) {
  noted_error = event->error_code;
  last_error = event->error_code;
  last_error_serial = event->serial;
  return 0;
}

}  // namespace

void* note_x_errors() { return reinterpret_cast<void*>(XSetErrorHandler(note_error)); }

void restore_x_errors(void* previous) {
  XSetErrorHandler(reinterpret_cast<XErrorHandler>(previous));
}

int noted_x_error() { return noted_error; }

void forget_x_error() { noted_error = 0; }

int x_error_since(unsigned long serial) {
  // With serial 50, an error from request 52 is returned and one from 49 gives 0.
  return last_error != 0 && last_error_serial >= serial ? last_error : 0;
}

std::string x_error_name(_XDisplay* x, int code) {
  char text[80] = {};
  XGetErrorText(x, code, text, sizeof text);
  const std::string name(text);
  return name.substr(0, name.find(' '));
}

bool x_requests_failed(_XDisplay* x) {
  // False keeps the queued events for later handling.
  XSync(x, False);
  return noted_error != 0;
}

}  // namespace hosts
