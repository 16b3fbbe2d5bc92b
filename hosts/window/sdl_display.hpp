// The SDL window as the machine's display: opened when a program enters
// mode 13h, closed when it gives the start-up display back. Frames go
// through SDL's renderer on a GPU; where the renderer would draw on the CPU
// anyway (no GPU: SDL's software renderer, or OpenGL by a software
// rasteriser; on X11 told from the server before any renderer is made)
// they are scaled here and shown through the window surface, which costs a
// fraction of the CPU. MODE13_PRESENT=gpu or cpu forces one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mode13/hosts/shared/letterbox.hpp"
#include "mode13/hosts/shared/overlay_text.hpp"
#include "mode13/hosts/shared/present.hpp"
#include "mode13/hosts/window/window.hpp"
#include "mode13/pc/host/display.hpp"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Rect;

namespace hosts {

class SdlDisplay final : public pc::Display {
 public:
  SdlDisplay(std::string title, const WindowOptions& options);
  ~SdlDisplay() override;
  SdlDisplay(const SdlDisplay&) = delete;
  SdlDisplay& operator=(const SdlDisplay&) = delete;

  // Starts SDL's video and makes the window; false, with nothing left
  // open, when there is no video device or the window cannot be made.
  bool open() override;
  // Why the last open failed, in a few words for the user (SDL's own text
  // where it has one); empty when it succeeded or was never tried.
  const std::string& last_failure() const { return failure_; }
  // Destroys the window and stops SDL's video.
  void close() override;
  // Through the colour table, the integer upscale and the linear fit; only
  // what changed since the last present is converted, scaled and shown.
  void present(const pc::FrameBuffer& frame, const pc::DacPalette& dac) override;

  // Lines of text over the top left of the picture from the next present
  // on (the frame rate, what a capture key did); none: no text.
  void show_text(const std::vector<std::string>& lines);

  bool is_open() const { return window_ != nullptr; }
  // The window's icon made of this picture.
  void set_icon(const pc::FrameBuffer& frame, const pc::DacPalette& dac);
  std::uint32_t window_id() const;
  void toggle_fullscreen();
  // The render targets, or every texture, were lost with the device.
  void render_targets_reset();
  void render_device_reset();
  // The window's size changed: its surface is made afresh, and the next
  // present shows everything.
  void window_resized();
  // The window lost its picture (it was uncovered): the next present shows
  // everything.
  void window_exposed();
  // Where the desktop's pointer is in the window's coordinates, asked of
  // the desktop; x and y are left alone when it cannot say.
  void pointer_in_window(int& x, int& y) const;
  // The host pointer in frame-buffer pixels of the shown picture.
  FramePoint pointer_in_frame(int window_x, int window_y) const;

 private:
  bool fail(std::string why);
  bool create_window();
  bool choose_presenting();
  bool create_renderer();
  void destroy_renderer();
  bool use_window_surface();
  SDL_Surface* window_surface();
  bool create_frame_texture();
  void ensure_upscaled(UpscaleFactors factors);
  void destroy_textures();
  bool output_size(int& w, int& h) const;
  void present_with_renderer(const pc::FrameBuffer& frame, const pc::DacPalette& dac);
  void present_to_surface(const pc::FrameBuffer& frame, const pc::DacPalette& dac);
  void blit_staging(SDL_Surface& surface, const ScreenRect& dest,
                    const std::vector<ScreenRect>& changed);
  void hand_over(const ScreenRect& dest, const std::vector<ScreenRect>& changed);
  const TextPicture* text_for(const ScreenRect& dest);
  void draw_text_on_surface(SDL_Surface& surface, const ScreenRect& dest,
                            std::vector<ScreenRect>& changed);
  void draw_text_with_renderer(const ScreenRect& dest);

  std::string title_;
  std::string failure_;
  WindowOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* frame_texture_ = nullptr;  // 320 x 200, streaming
  SDL_Texture* upscaled_ = nullptr;       // render target, factors_ times the frame
  UpscaleFactors factors_{};
  int max_texture_size_ = 0;
  bool targets_supported_ = false;
  ArgbFrame argb_;       // the frame through the colour table, for the texture
  bool repaint_ = true;  // the next present shows everything
  // Without a renderer: the window surface's size in pixels when last got,
  // the surface last presented to, the scaled picture kept up to date in it
  // (or, for surfaces of other formats, in staging_), and the rectangles
  // handed to the window.
  bool on_window_surface_ = false;
  int surface_w_ = 0;
  int surface_h_ = 0;
  const SDL_Surface* shown_surface_ = nullptr;
  ScaledPicture picture_{PictureReader::another_process};  // read by the X server
  std::vector<std::uint32_t> staging_;
  std::vector<SDL_Rect> update_rects_;
  // The text over the picture: its lines, and their picture at the scale
  // it was last made for, with its texture (made when first rendered).
  std::vector<std::string> text_lines_;
  TextPicture text_;
  int text_scale_ = 0;
  SDL_Texture* text_texture_ = nullptr;
  std::vector<ScreenRect> changed_with_text_;
};

}  // namespace hosts
