#include "mode13/hosts/screensaver/x_window_display.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cstdio>

#include "mode13/hosts/screensaver/x_errors.hpp"
#include "mode13/hosts/shared/overlay_text.hpp"
#include "mode13/hosts/shared/present.hpp"

namespace hosts {
namespace {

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

// The image's pixels are 0x00RRGGBB, 32 bits each, in this machine's order.
bool holds_argb(const XImage& image, bool direct_pixels) {
  const int native = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  return direct_pixels && image.bits_per_pixel == 32 && image.byte_order == native &&
         image.bytes_per_line % 4 == 0;
}

}  // namespace

XWindowDisplay::XWindowDisplay(unsigned long window, bool square_pixels, bool integer_scaling)
    : window_(window), square_pixels_(square_pixels), integer_scaling_(integer_scaling) {}

XWindowDisplay::~XWindowDisplay() {
  close();
  shared_.destroy();
  if (gc_ != nullptr) XFreeGC(x_, gc_);
  if (x_ != nullptr) {
    XCloseDisplay(x_);
    restore_x_errors(previous_handler_);
  }
}

bool XWindowDisplay::connect(std::string& error) {
  x_ = XOpenDisplay(nullptr);
  if (x_ == nullptr) {
    error = "cannot open the X display (is DISPLAY set?)";
    return false;
  }
  previous_handler_ = note_x_errors();
  if (window_ == 0) window_ = DefaultRootWindow(x_);
  XWindowAttributes attributes{};
  forget_x_error();
  if (XGetWindowAttributes(x_, window_, &attributes) == 0 || noted_x_error() != 0) {
    error = "there is no X window " + window_text(window_);
    return false;
  }
  // One that only takes input takes no drawing at all, not even a GC.
  if (attributes.c_class == InputOnly) {
    error = "X window " + window_text(window_) + " is an InputOnly window: it shows no pictures";
    return false;
  }
  visual_ = attributes.visual;
  depth_ = attributes.depth;
  const Visual& visual = *attributes.visual;
  direct_pixels_ = depth_ >= 24 && visual.red_mask == 0xFF0000 && visual.green_mask == 0xFF00 &&
                   visual.blue_mask == 0xFF;
  gc_ = XCreateGC(x_, window_, 0, nullptr);
  shm_offered_ = SharedImage::offered(x_);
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
  drop_images();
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
        // Where the window now lies may have brought more of it on screen.
        find_on_screen();
        bars_wanted_ = true;
        picture_wanted_ = true;
        break;
      case DestroyNotify:
        if (event.xdestroywindow.window == window_) gone_ = true;
        break;
      default:
        shared_.handle_event(event);
        break;
    }
  }
  // Requests into a window that went away fail.
  if (noted_x_error() == BadWindow || noted_x_error() == BadDrawable) gone_ = true;
}

void XWindowDisplay::wait_for_server() {
  if (x_ == nullptr) return;
  if (const int error = shared_.wait_until_read()) put_refused(error);
  XSync(x_, False);
}

void XWindowDisplay::find_on_screen() {
  int root_x = 0, root_y = 0;
  Window child = 0;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(x_, window_, &attributes) == 0 ||
      XTranslateCoordinates(x_, window_, attributes.root, 0, 0, &root_x, &root_y, &child) == 0) {
    on_screen_ = {0, 0, width_, height_};
    return;
  }
  const int screen_w = WidthOfScreen(attributes.screen),
            screen_h = HeightOfScreen(attributes.screen);
  const int x0 = std::max(0, -root_x), y0 = std::max(0, -root_y);
  const int x1 = std::min(width_, screen_w - root_x), y1 = std::min(height_, screen_h - root_y);
  on_screen_ = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void XWindowDisplay::resize(int w, int h) {
  w = std::min(w, max_drawn_side);
  h = std::min(h, max_drawn_side);
  if (w == width_ && h == height_) {
    find_on_screen();
    return;
  }
  width_ = w;
  height_ = h;
  const int fit_w = std::min(w, max_picture_side);
  const int fit_h = std::min(h, max_picture_side);
  picture_ = fit_picture(fit_w, fit_h, square_pixels_, integer_scaling_);
  picture_.x += (w - fit_w) / 2;
  picture_.y += (h - fit_h) / 2;
  find_on_screen();
  drop_images();
  bars_wanted_ = true;
  picture_wanted_ = true;
}

void XWindowDisplay::drop_images() {
  shared_.destroy();
  scaled_.clear();
  converted_.clear();
  pixels_ = {};
  images_made_ = false;
}

// The picture's pixels go where the scaler writes them: straight into the
// image shared with the server when it has the window's layout, else into
// scaled_ (and from there, converted, into the shared image or through the
// connection).
void XWindowDisplay::make_images() {
  drop_images();
  images_made_ = true;
  redraw_ = true;
  const ScreenRect& p = picture_;
  if (shm_offered_ && shared_.create(x_, visual_, depth_, p.w, p.h)) {
    XImage& image = *shared_.image();
    if (holds_argb(image, direct_pixels_)) {
      pitch_ = static_cast<std::size_t>(image.bytes_per_line) / sizeof(std::uint32_t);
      pixels_ = {reinterpret_cast<std::uint32_t*>(image.data),
                 pitch_ * static_cast<std::size_t>(p.h)};
      return;
    }
  }
  pitch_ = static_cast<std::size_t>(p.w);
  scaled_.assign(pitch_ * static_cast<std::size_t>(p.h), 0);
  pixels_ = scaled_;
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
      const std::uint32_t argb = scaled_[static_cast<std::size_t>(y) * pitch_ + x];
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

// The parts of the picture given (picture coordinates) to the window, as
// far as they are on screen.
bool XWindowDisplay::put_picture(std::span<const ScreenRect> given) {
  const ScreenRect& p = picture_;
  seen_parts_.clear();
  for (const ScreenRect& part : given) {
    const int x0 = std::max(part.x, on_screen_.x - p.x);
    const int y0 = std::max(part.y, on_screen_.y - p.y);
    const int x1 = std::min(part.x + part.w, on_screen_.x + on_screen_.w - p.x);
    const int y1 = std::min(part.y + part.h, on_screen_.y + on_screen_.h - p.y);
    if (x1 > x0 && y1 > y0) seen_parts_.push_back({x0, y0, x1 - x0, y1 - y0});
  }
  if (seen_parts_.empty()) return true;
  const std::span<const ScreenRect> parts(seen_parts_);
  if (shared_.image() != nullptr) {
    // The server reads the parts from the image itself.
    if (!scaled_.empty()) {
      for (const ScreenRect& part : parts) convert_part(part, *shared_.image());
    }
    for (const ScreenRect& part : parts) {
      shared_.put(window_, gc_, part, p.x + part.x, p.y + part.y, &part == &parts.back());
    }
    return true;
  }
  XImage* image =
      XCreateImage(x_, static_cast<Visual*>(visual_), static_cast<unsigned>(depth_), ZPixmap, 0,
                   nullptr, static_cast<unsigned>(p.w), static_cast<unsigned>(p.h), 32, 0);
  if (image == nullptr) return false;
  const bool direct = holds_argb(*image, direct_pixels_) &&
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

// The server refused the picture with error: through shared memory, the
// connection may still take it; through the connection, nothing will.
void XWindowDisplay::put_refused(int error) {
  if (error == BadWindow || error == BadDrawable) {
    gone_ = true;
  } else if (shares_memory()) {
    shm_offered_ = false;
    drop_images();
    picture_wanted_ = true;
  } else {
    failure_ = "X window " + window_text(window_) + " takes no picture (the server answers " +
               x_error_name(x_, error) + ")";
  }
}

void XWindowDisplay::present(const pc::FrameBuffer& frame, const pc::DacPalette& dac) {
  if (x_ == nullptr || !listening_ || gone_ || !failure_.empty()) return;
  handle_events();
  if (gone_ || picture_.w <= 0 || picture_.h <= 0) return;
  if (const int error = shared_.wait_until_read()) put_refused(error);
  if (gone_) return;
  if (!images_made_) make_images();
  // A window that lost its picture gets all of it again, from what is
  // kept; otherwise only the parts that changed go, and none when nothing did.
  // New images hold nothing yet, wherever they lie.
  const std::vector<ScreenRect>& changed = scaled_picture_.update(
      frame, dac, pixels_, picture_.w, picture_.h, pitch_, upscale_factors(picture_, 0), redraw_);
  redraw_ = false;
  const ScreenRect whole{0, 0, picture_.w, picture_.h};
  if (picture_wanted_ || scaled_picture_.whole_picture()) {
    parts_.assign(1, whole);
  } else {
    parts_.assign(changed.begin(), changed.end());
  }
  if (!text_.empty()) {
    // Over the scene as it now stands, every frame, so the scene never
    // shows through a part that was scaled again.
    const int scale = text_scale_for(picture_.h);
    const ScreenRect box =
        draw_text(pixels_, pitch_, picture_.w, picture_.h, scale, scale, text_, scale);
    if (box.w > 0) parts_.push_back(box);
  }
  const std::span<const ScreenRect> parts(parts_);
  if (parts.empty() && !bars_wanted_) return;
  if (bars_wanted_) draw_bars();
  forget_x_error();
  const unsigned long puts_from = NextRequest(x_);
  if (!parts.empty()) {
    if (!put_picture(parts)) {
      failure_ = "X window " + window_text(window_) + " takes no picture of its depth " +
                 std::to_string(depth_);
      return;
    }
    picture_wanted_ = false;
  }
  if (shares_memory()) {
    // The server reads the picture while this frame's sleep lasts; the
    // next frame waits for it to say so before writing (so frames cannot
    // pile up in its queue either).
    XFlush(x_);
    return;
  }
  // Waiting for the server keeps frames from piling up in its queue, and
  // says whether the window went away.
  XSync(x_, False);
  if (noted_x_error() == BadWindow || noted_x_error() == BadDrawable) gone_ = true;
  if (const int error = x_error_since(puts_from)) put_refused(error);
}

}  // namespace hosts
