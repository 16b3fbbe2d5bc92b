#include "platform/sdl_display.hpp"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "platform/mouse.hpp"
#include "platform/present.hpp"

namespace platform {
namespace {

constexpr int default_window_width = 1280;
// Room left for the window frame and the desktop's panels.
constexpr int desktop_margin_w = 32;
constexpr int desktop_margin_h = 80;

// 1280 x 960 (or 1280 x 800 with square pixels), shrunk to fit the desktop.
void default_window_size(bool square_pixels, int& w, int& h) {
  const int aspect_w = square_pixels ? 8 : 4;
  const int aspect_h = square_pixels ? 5 : 3;
  w = default_window_width;
  h = w * aspect_h / aspect_w;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
  const ScreenRect fit =
      letterbox(std::max(usable.w - desktop_margin_w, screen_width),
                std::max(usable.h - desktop_margin_h, screen_height), square_pixels);
  if (fit.w < w) {
    w = fit.w;
    h = fit.h;
  }
}

// SDL falls back to drivers that draw into memory when no screen is there;
// a window nobody can see is no display, unless such a driver was asked for
// by name.
bool shows_a_picture() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return false;
  const std::string_view name(driver);
  if (name != "offscreen" && name != "dummy") return true;
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  return asked != nullptr && std::string_view(asked).find(name) != std::string_view::npos;
}

// With no desktop session to show a window on, asking SDL would only make
// it probe its drivers (and their libraries print warnings). A console
// driver can still be asked for by name.
bool desktop_session_present() {
  return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr ||
         std::getenv("SDL_VIDEODRIVER") != nullptr;
}

}  // namespace

SdlDisplay::SdlDisplay(std::string title, const WindowOptions& options)
    : title_(std::move(title)), options_(options), pixels_(frame_buffer_size) {}

SdlDisplay::~SdlDisplay() { close(); }

bool SdlDisplay::open() {
  if (is_open()) return true;
  if (!desktop_session_present()) return false;
  SDL_SetMainReady();
  // The host paces frames itself; waiting for the monitor would add to that.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    SDL_Quit();
    return false;
  }
  if (!shows_a_picture()) {
    close();
    return false;
  }
  if (!create_window()) {
    close();
    return false;
  }
  set_mouse_present(true);
  return true;
}

bool SdlDisplay::create_window() {
  int w = 0, h = 0;
  default_window_size(options_.square_pixels, w, h);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ =
      SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (window_ == nullptr) return false;
  SDL_SetWindowMinimumSize(window_, screen_width, screen_height);
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) return false;
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    max_texture_size_ = std::min(info.max_texture_width, info.max_texture_height);
  }
  targets_supported_ = SDL_RenderTargetSupported(renderer_) == SDL_TRUE;
  // Keys are read by position as a US PC keyboard; no text input or IME.
  SDL_StopTextInput();
  return create_frame_texture();
}

bool SdlDisplay::create_frame_texture() {
  frame_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, screen_width, screen_height);
  if (frame_texture_ == nullptr) return false;
  SDL_SetTextureScaleMode(frame_texture_, SDL_ScaleModeNearest);
  return true;
}

void SdlDisplay::destroy_textures() {
  if (upscaled_ != nullptr) SDL_DestroyTexture(upscaled_);
  if (frame_texture_ != nullptr) SDL_DestroyTexture(frame_texture_);
  upscaled_ = nullptr;
  frame_texture_ = nullptr;
}

void SdlDisplay::close() {
  const bool had_video = SDL_WasInit(SDL_INIT_VIDEO) != 0;
  if (window_ != nullptr) set_mouse_present(false);
  destroy_textures();
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  renderer_ = nullptr;
  window_ = nullptr;
  if (had_video) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }
}

std::uint32_t SdlDisplay::window_id() const {
  return window_ != nullptr ? SDL_GetWindowID(window_) : 0;
}

void SdlDisplay::toggle_fullscreen() {
  if (window_ == nullptr) return;
  const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlDisplay::render_targets_reset() {
  // The upscaled picture is redrawn at every present; make it afresh too,
  // in case the texture itself went with the targets.
  if (upscaled_ != nullptr) SDL_DestroyTexture(upscaled_);
  upscaled_ = nullptr;
}

void SdlDisplay::render_device_reset() {
  if (renderer_ == nullptr) return;
  destroy_textures();
  create_frame_texture();
}

ScreenRect SdlDisplay::destination() const {
  int out_w = 0, out_h = 0;
  if (renderer_ == nullptr || SDL_GetRendererOutputSize(renderer_, &out_w, &out_h) != 0) return {};
  return letterbox(out_w, out_h, options_.square_pixels);
}

FramePoint SdlDisplay::pointer_in_frame(int window_x, int window_y) const {
  if (window_ == nullptr || renderer_ == nullptr) return {};
  // Window coordinates are points; the renderer draws in pixels (HiDPI).
  int win_w = 0, win_h = 0, out_w = 0, out_h = 0;
  SDL_GetWindowSize(window_, &win_w, &win_h);
  if (SDL_GetRendererOutputSize(renderer_, &out_w, &out_h) != 0 || win_w <= 0 || win_h <= 0) {
    return {};
  }
  const double x = (window_x + 0.5) * out_w / win_w;
  const double y = (window_y + 0.5) * out_h / win_h;
  return output_to_frame(x, y, letterbox(out_w, out_h, options_.square_pixels));
}

void SdlDisplay::ensure_upscaled(UpscaleFactors factors) {
  if (!targets_supported_) return;
  if (upscaled_ != nullptr && factors == factors_) return;
  if (upscaled_ != nullptr) SDL_DestroyTexture(upscaled_);
  upscaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                screen_width * factors.x, screen_height * factors.y);
  factors_ = factors;
  if (upscaled_ != nullptr) SDL_SetTextureScaleMode(upscaled_, SDL_ScaleModeLinear);
}

void SdlDisplay::present(const FrameBuffer& frame, const DacPalette& dac) {
  if (renderer_ == nullptr || frame_texture_ == nullptr) return;
  frame_to_argb(frame, dac, pixels_);
  SDL_UpdateTexture(frame_texture_, nullptr, pixels_.data(),
                    screen_width * static_cast<int>(sizeof(std::uint32_t)));

  const ScreenRect dest = destination();
  ensure_upscaled(upscale_factors(dest, max_texture_size_));
  // Without a render target the frame goes straight to the window, nearest.
  SDL_Texture* shown = frame_texture_;
  if (upscaled_ != nullptr && SDL_SetRenderTarget(renderer_, upscaled_) == 0) {
    SDL_RenderCopy(renderer_, frame_texture_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    shown = upscaled_;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(renderer_);
  const SDL_Rect rect{dest.x, dest.y, dest.w, dest.h};
  SDL_RenderCopy(renderer_, shown, nullptr, &rect);
  SDL_RenderPresent(renderer_);
}

}  // namespace platform
