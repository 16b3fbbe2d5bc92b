// A small X client for the window tests.
//   test_client window W H   makes a W x H window filled with magenta, prints
//                            its id in decimal, and keeps it until killed
//   test_client preview W H  the same, as a W x H child window in the middle
//                            of a top-level window twice its size, as a
//                            screensaver settings dialog has its preview
//   test_client input-only W H   the same, with an InputOnly window, which
//                            takes events but no drawing
//   test_client cursor       prints "hidden" when the pointer's cursor is
//                            blank (every pixel transparent), else "shown"
//   test_client gif FILE     decodes a GIF and prints its width, height and
//                            number of images
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <gif_lib.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

enum class WindowKind { top_level, preview, input_only };

int make_window(int width, int height, WindowKind kind) {
  const bool as_child = kind == WindowKind::preview;
  Display* x = XOpenDisplay(nullptr);
  if (x == nullptr) return 1;
  const int screen = DefaultScreen(x);
  XColor magenta{};
  magenta.red = 0xFFFF;
  magenta.blue = 0xFFFF;
  XAllocColor(x, DefaultColormap(x, screen), &magenta);
  const int scale = as_child ? 2 : 1;
  const auto w = static_cast<unsigned>(width * scale), h = static_cast<unsigned>(height * scale);
  const Window top = kind == WindowKind::input_only
                         ? XCreateWindow(x, RootWindow(x, screen), 0, 0, w, h, 0, 0, InputOnly,
                                         CopyFromParent, 0, nullptr)
                         : XCreateSimpleWindow(x, RootWindow(x, screen), 0, 0, w, h, 0,
                                               magenta.pixel, magenta.pixel);
  XStoreName(x, top, "test client");
  Window window = top;
  if (as_child) {
    window = XCreateSimpleWindow(x, top, width / 2, height / 2, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 0, magenta.pixel, magenta.pixel);
    XMapWindow(x, window);
  }
  XSelectInput(x, window, StructureNotifyMask | KeyPressMask | ButtonPressMask);
  if (as_child) XSelectInput(x, top, StructureNotifyMask);
  XMapWindow(x, top);
  for (XEvent event; XNextEvent(x, &event) == 0;) {
    if (event.type == MapNotify && event.xmap.window == top) break;
  }
  std::printf("%lu\n", window);
  std::fflush(stdout);
  for (XEvent event; XNextEvent(x, &event) == 0;) {
  }
  return 0;
}

int cursor_state() {
  Display* x = XOpenDisplay(nullptr);
  if (x == nullptr) return 1;
  int event_base = 0, error_base = 0;
  if (!XFixesQueryExtension(x, &event_base, &error_base)) return 1;
  XFixesCursorImage* image = XFixesGetCursorImage(x);
  if (image == nullptr) return 1;
  bool blank = true;
  for (int i = 0; i < image->width * image->height; ++i) {
    if ((image->pixels[i] >> 24) != 0) blank = false;
  }
  std::puts(blank ? "hidden" : "shown");
  XFree(image);
  XCloseDisplay(x);
  return 0;
}

int gif_summary(const char* path) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path, &error);
  if (gif == nullptr) return 1;
  const bool read = DGifSlurp(gif) == GIF_OK;
  if (read) std::printf("%d %d %d\n", gif->SWidth, gif->SHeight, gif->ImageCount);
  DGifCloseFile(gif, &error);
  return read ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view command = argc > 1 ? argv[1] : "";
  if (command == "window" && argc == 4) {
    return make_window(std::atoi(argv[2]), std::atoi(argv[3]), WindowKind::top_level);
  }
  if (command == "preview" && argc == 4) {
    return make_window(std::atoi(argv[2]), std::atoi(argv[3]), WindowKind::preview);
  }
  if (command == "input-only" && argc == 4) {
    return make_window(std::atoi(argv[2]), std::atoi(argv[3]), WindowKind::input_only);
  }
  if (command == "cursor" && argc == 2) return cursor_state();
  if (command == "gif" && argc == 3) return gif_summary(argv[2]);
  std::fprintf(
      stderr, "usage: test_client window W H | preview W H | input-only W H | cursor | gif FILE\n");
  return 2;
}
