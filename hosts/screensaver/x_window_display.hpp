// A foreign X window as the machine's display. Only the structure and
// exposure of the window are listened to, so its keys and buttons stay
// with whoever made it; frames are scaled on the CPU and put into it, in
// memory shared with the X server where it can be had (so the server reads
// the very pixels the scaler wrote), else through the connection.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "mode13/hosts/screensaver/shared_image.hpp"
#include "mode13/hosts/shared/letterbox.hpp"
#include "mode13/hosts/shared/present.hpp"
#include "mode13/pc/host/display.hpp"

struct _XDisplay;
struct _XGC;
struct _XImage;

namespace hosts {

// The largest picture drawn, on either side: a larger window gets it in the
// middle. Its pixels (four bytes each, twice over without shared memory)
// must fit the memory and Xlib's int-sized image arithmetic; a window
// larger than X coordinates reach is drawn only where they reach.
inline constexpr int max_picture_side = 8192;
inline constexpr int max_drawn_side = 32767;

class XWindowDisplay final : public pc::Display {
 public:
  // Draws into window (0: the root window) of the X display named by
  // DISPLAY, which connect opens.
  XWindowDisplay(unsigned long window, bool square_pixels, bool integer_scaling);
  ~XWindowDisplay() override;
  XWindowDisplay(const XWindowDisplay&) = delete;
  XWindowDisplay& operator=(const XWindowDisplay&) = delete;

  // Opens the connection and checks the window; false with error set when
  // either cannot be had.
  bool connect(std::string& error);
  // The window is there already: opening only starts listening to it.
  bool open() override;
  void close() override;
  void present(const pc::FrameBuffer& frame, const pc::DacPalette& dac) override;

  // Reads what happened to the window: its size, what needs drawing again,
  // whether it is gone.
  void handle_events();
  bool window_gone() const { return gone_; }
  // Why no picture can be drawn into the window (the server refuses every
  // put); empty: pictures go in.
  const std::string& failure() const { return failure_; }
  // Whether the picture goes to the server through shared memory (once a
  // frame was presented), not through the connection.
  bool shares_memory() const { return shared_.image() != nullptr; }
  // Returns once the server has drawn all that was presented, for whoever
  // reads the window next (present itself does not wait for the drawing).
  void wait_for_server();
  // A line of text over the top left of the picture from the next present
  // on (the frame rate); empty: none.
  void show_text(std::string text) { text_ = std::move(text); }

 private:
  void resize(int w, int h);
  void make_images();
  void drop_images();
  void draw_bars();
  bool put_picture(std::span<const ScreenRect> parts);
  void put_refused(int error);
  void convert_part(const ScreenRect& part, _XImage& image) const;

  unsigned long window_;
  bool square_pixels_;
  bool integer_scaling_;
  _XDisplay* x_ = nullptr;
  _XGC* gc_ = nullptr;
  void* visual_ = nullptr;
  void* previous_handler_ = nullptr;  // Xlib's error handler before ours
  int depth_ = 0;
  bool direct_pixels_ = false;  // the window's pixels are 0x00RRGGBB, 32 bits each
  bool shm_offered_ = false;    // the server takes shared images
  bool listening_ = false;
  bool gone_ = false;
  std::string failure_;
  bool bars_wanted_ = true;
  bool picture_wanted_ = true;  // the window lost its picture and needs it whole
  int width_ = 0;
  int height_ = 0;
  ScreenRect picture_{};
  // The part of the window on its screen, in the window's coordinates: no
  // pixel outside it is sent (a window far larger than the screen would
  // take seconds a frame of pixels nobody sees).
  ScreenRect on_screen_{};
  std::vector<ScreenRect> seen_parts_;  // of the parts of a frame, what is on screen
  // Works on_screen_ out again, from where the window lies on the root.
  void find_on_screen();
  // The picture at its size in the window, kept up to date with only what
  // changed, which is all that goes to the window.
  ScaledPicture scaled_picture_;
  bool images_made_ = false;         // for the picture's present size
  bool redraw_ = false;              // the images are new: the whole picture is scaled into them
  std::span<std::uint32_t> pixels_;  // the scaled picture: in shared_, or scaled_
  std::size_t pitch_ = 0;            // pixels from one row of it to the next
  SharedImage shared_;               // the picture as the server reads it, when it can
  std::vector<std::uint32_t> scaled_;
  std::vector<char> converted_;  // scaled_ in the window's own pixel layout, without shared_
  std::string text_;
  std::vector<ScreenRect> parts_;  // what goes to the window this present
};

}  // namespace hosts
