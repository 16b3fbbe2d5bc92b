#include "hosts/screensaver/x_window_display.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

#include "hosts/shared/present.hpp"

namespace hosts {
namespace {

// Xlib ends the process on a protocol error unless told otherwise; a window
// that its owner destroys mid-frame is an ordinary end here.
int failed_request = 0;
int note_error(::Display*, XErrorEvent* event) {
  failed_request = event->error_code;
  return 0;
}

std::string window_text(unsigned long window) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", window);
  return text;
}

// Where in a mask its lowest set bit is.
int mask_shift(unsigned long mask) {
  int shift = 0;
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

}  // namespace

XWindowDisplay::XWindowDisplay(unsigned long window, bool square_pixels, bool integer_scaling)
    : window_(window), square_pixels_(square_pixels), integer_scaling_(integer_scaling) {}

XWindowDisplay::~XWindowDisplay() {
  close();
  if (gc_ != nullptr) XFreeGC(x_, gc_);
  if (x_ != nullptr) {
    XCloseDisplay(x_);
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(previous_handler_));
  }
}

bool XWindowDisplay::connect(std::string& error) {
  x_ = XOpenDisplay(nullptr);
  if (x_ == nullptr) {
    error = "cannot open the X display (is DISPLAY set?)";
    return false;
  }
  previous_handler_ = reinterpret_cast<void*>(XSetErrorHandler(note_error));
  if (window_ == 0) window_ = DefaultRootWindow(x_);
  XWindowAttributes attributes{};
  failed_request = 0;
  if (XGetWindowAttributes(x_, window_, &attributes) == 0 || failed_request != 0) {
    error = "there is no X window " + window_text(window_);
    return false;
  }
  visual_ = attributes.visual;
  depth_ = attributes.depth;
  const Visual& visual = *attributes.visual;
  direct_pixels_ = depth_ >= 24 && visual.red_mask == 0xFF0000 && visual.green_mask == 0xFF00 &&
                   visual.blue_mask == 0xFF;
  gc_ = XCreateGC(x_, window_, 0, nullptr);
  resize(attributes.width, attributes.height);
  return true;
}

bool XWindowDisplay::open() {
  if (x_ == nullptr || gone_) return false;
  // Not the keys or buttons: those belong to the window's owner (and only
  // one client may take the buttons of a window).
  XSelectInput(x_, window_, StructureNotifyMask | ExposureMask);
  listening_ = true;
  bars_wanted_ = true;
  return true;
}

void XWindowDisplay::close() {
  if (x_ == nullptr || !listening_) return;
  listening_ = false;
  if (gone_) return;
  XSelectInput(x_, window_, NoEventMask);
  // The window's owner draws in it next; leave it black, not a still picture.
  XSetForeground(x_, gc_, BlackPixel(x_, DefaultScreen(x_)));
  XFillRectangle(x_, window_, gc_, 0, 0, static_cast<unsigned>(width_),
                 static_cast<unsigned>(height_));
  XSync(x_, False);
}

void XWindowDisplay::handle_events() {
  if (x_ == nullptr) return;
  while (XPending(x_) > 0) {
    XEvent event;
    XNextEvent(x_, &event);
    switch (event.type) {
      case ConfigureNotify:
        if (event.xconfigure.window == window_) {
          resize(event.xconfigure.width, event.xconfigure.height);
        }
        break;
      case Expose:
        bars_wanted_ = true;
        picture_wanted_ = true;
        break;
      case DestroyNotify:
        if (event.xdestroywindow.window == window_) gone_ = true;
        break;
      default:
        break;
    }
  }
}

void XWindowDisplay::resize(int w, int h) {
  if (w == width_ && h == height_) return;
  width_ = w;
  height_ = h;
  picture_ = fit_picture(w, h, square_pixels_, integer_scaling_);
  scaled_.assign(static_cast<std::size_t>(picture_.w) * static_cast<std::size_t>(picture_.h), 0);
  converted_.clear();
  bars_wanted_ = true;
  picture_wanted_ = true;
}

void XWindowDisplay::draw_bars() {
  const ScreenRect& p = picture_;
  const XRectangle bars[] = {
      {0, 0, static_cast<unsigned short>(width_), static_cast<unsigned short>(p.y)},
      {0, static_cast<short>(p.y + p.h), static_cast<unsigned short>(width_),
       static_cast<unsigned short>(height_ - p.y - p.h)},
      {0, static_cast<short>(p.y), static_cast<unsigned short>(p.x),
       static_cast<unsigned short>(p.h)},
      {static_cast<short>(p.x + p.w), static_cast<short>(p.y),
       static_cast<unsigned short>(width_ - p.x - p.w), static_cast<unsigned short>(p.h)},
  };
  XSetForeground(x_, gc_, BlackPixel(x_, DefaultScreen(x_)));
  for (const XRectangle& bar : bars) {
    if (bar.width > 0 && bar.height > 0) {
      XFillRectangle(x_, window_, gc_, bar.x, bar.y, bar.width, bar.height);
    }
  }
  bars_wanted_ = false;
}

// The pixels of part, from scaled_, through the window's masks into image.
void XWindowDisplay::convert_part(const ScreenRect& part, XImage& image) const {
  const unsigned long masks[] = {image.red_mask, image.green_mask, image.blue_mask};
  const int shifts[] = {mask_shift(masks[0]), mask_shift(masks[1]), mask_shift(masks[2])};
  for (int y = part.y; y < part.y + part.h; ++y) {
    for (int x = part.x; x < part.x + part.w; ++x) {
      const std::uint32_t argb = scaled_[static_cast<std::size_t>(y) * picture_.w + x];
      unsigned long pixel = 0;
      for (int c = 0; c < 3; ++c) {
        const unsigned long level = (argb >> (16 - 8 * c)) & 0xFF;
        const unsigned long top = masks[c] >> shifts[c];
        pixel |= ((level * top + 127) / 255) << shifts[c];
      }
      XPutPixel(&image, x, y, pixel);
    }
  }
}

// The parts of the picture given (picture coordinates) to the window.
bool XWindowDisplay::put_picture(std::span<const ScreenRect> parts) {
  const ScreenRect& p = picture_;
  XImage* image =
      XCreateImage(x_, static_cast<Visual*>(visual_), static_cast<unsigned>(depth_), ZPixmap, 0,
                   nullptr, static_cast<unsigned>(p.w), static_cast<unsigned>(p.h), 32, 0);
  if (image == nullptr) return false;
  const bool direct = direct_pixels_ && image->bits_per_pixel == 32 &&
                      image->bytes_per_line == p.w * static_cast<int>(sizeof(std::uint32_t));
  if (direct) {
    image->data = reinterpret_cast<char*>(scaled_.data());
  } else {
    // Any other visual: each pixel through its masks, kept for the parts
    // that do not change.
    converted_.resize(static_cast<std::size_t>(image->bytes_per_line) * p.h);
    image->data = converted_.data();
    for (const ScreenRect& part : parts) convert_part(part, *image);
  }
  for (const ScreenRect& part : parts) {
    XPutImage(x_, window_, gc_, image, part.x, part.y, p.x + part.x, p.y + part.y,
              static_cast<unsigned>(part.w), static_cast<unsigned>(part.h));
  }
  image->data = nullptr;  // ours, not Xlib's to free
  XDestroyImage(image);
  return true;
}

void XWindowDisplay::present(const pc::FrameBuffer& frame, const pc::DacPalette& dac) {
  if (x_ == nullptr || !listening_ || gone_) return;
  handle_events();
  if (gone_ || picture_.w <= 0 || picture_.h <= 0) return;
  // A window that lost its picture gets all of it again, from what is
  // kept; otherwise only the parts that changed go, and none when nothing did.
  const std::vector<ScreenRect>& changed = scaled_picture_.update(
      frame, dac, scaled_, picture_.w, picture_.h, static_cast<std::size_t>(picture_.w),
      upscale_factors(picture_, 0), false);
  const ScreenRect whole[] = {{0, 0, picture_.w, picture_.h}};
  const std::span<const ScreenRect> parts =
      picture_wanted_ || scaled_picture_.whole_picture() ? std::span(whole) : std::span(changed);
  if (parts.empty() && !bars_wanted_) return;
  if (bars_wanted_) draw_bars();
  failed_request = 0;
  if (!parts.empty() && put_picture(parts)) picture_wanted_ = false;
  // Waiting for the server keeps frames from piling up in its queue, and
  // says whether the window went away.
  XSync(x_, False);
  if (failed_request == BadWindow || failed_request == BadDrawable) gone_ = true;
}

}  // namespace hosts
