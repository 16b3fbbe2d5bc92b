#include "mode13/hosts/window/sdl_display.hpp"

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_opengl.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "mode13/hosts/shared/icon.hpp"
#include "mode13/hosts/shared/present.hpp"
#include "mode13/hosts/window/stderr_capture.hpp"
#include "mode13/pc/host/mouse.hpp"
#include "mode13/pc/mouse.hpp"

namespace hosts {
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
      letterbox(std::max(usable.w - desktop_margin_w, pc::screen_width),
                std::max(usable.h - desktop_margin_h, pc::screen_height), square_pixels);
  if (fit.w < w) {
    w = fit.w;
    h = fit.h;
  }
}

// SDL's last error text, as the end of a message.
std::string sdl_error() {
  const char* text = SDL_GetError();
  return text != nullptr && text[0] != '\0' ? text : "no reason given";
}

// The desktop session the environment names, for messages.
std::string session_named() {
  std::string named;
  for (const char* variable : {"WAYLAND_DISPLAY", "DISPLAY"}) {
    if (const char* value = std::getenv(variable)) {
      named += (named.empty() ? "" : ", ") + std::string(variable) + "=" + value;
    }
  }
  return named.empty() ? "SDL_VIDEODRIVER=" + std::string(SDL_getenv("SDL_VIDEODRIVER")) : named;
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
// Where the text goes: a margin of one font pixel into the picture, and
// no further than its edges.
ScreenRect text_place(const TextPicture& text, int scale, const ScreenRect& dest) {
  const int w = std::min(text.width, dest.w - 2 * scale);
  const int h = std::min(text.height, dest.h - 2 * scale);
  return w > 0 && h > 0 ? ScreenRect{scale, scale, w, h} : ScreenRect{};
}

bool desktop_session_present() {
  return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr ||
         std::getenv("SDL_VIDEODRIVER") != nullptr;
}

// How frames are to reach the window, as MODE13_PRESENT asks: through
// SDL's renderer ("gpu"), through the window surface ("cpu"), or, unset or
// anything else, whichever suits the renderer SDL gives.
enum class PresentAsked { automatic, gpu, cpu };

PresentAsked present_asked() {
  const char* value = std::getenv("MODE13_PRESENT");
  if (value == nullptr) return PresentAsked::automatic;
  if (SDL_strcasecmp(value, "gpu") == 0) return PresentAsked::gpu;
  if (SDL_strcasecmp(value, "cpu") == 0) return PresentAsked::cpu;
  return PresentAsked::automatic;
}

// GL_RENDERER of the renderer's OpenGL context; empty when it cannot be had.
std::string gl_renderer_name(SDL_Renderer* renderer, SDL_Window* window) {
  // The context is current once the renderer has drawn; a flushed clear
  // makes sure.
  if (SDL_GL_GetCurrentWindow() != window || SDL_GL_GetCurrentContext() == nullptr) {
    SDL_RenderClear(renderer);
    SDL_RenderFlush(renderer);
  }
  if (SDL_GL_GetCurrentWindow() != window || SDL_GL_GetCurrentContext() == nullptr) return {};
  using GetString = const GLubyte*(APIENTRY*)(GLenum);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (get_string == nullptr) return {};
  const GLubyte* name = get_string(GL_RENDERER);
  return name != nullptr ? reinterpret_cast<const char*>(name) : "";
}

// Whether the renderer draws on the CPU: SDL's software renderer, or
// OpenGL by one of Mesa's software rasterisers (as on machines with no
// GPU: virtual machines, remote desktops, Xvfb).
bool renders_on_cpu(SDL_Renderer* renderer, SDL_Window* window) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return false;
  const std::string_view name(info.name);
  if (name == "software") return true;
  if (!name.starts_with("opengl")) return false;
  const std::string gl = gl_renderer_name(renderer, window);
  for (const std::string_view rasteriser :
       {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
    if (gl.find(rasteriser) != std::string::npos) return true;
  }
  return false;
}

// Whether SDL's renderer may have a GPU to draw with, judged without making
// one (an OpenGL renderer takes a tenth of a second to start and leaves its
// rasteriser's threads behind). An X server with a GPU lets its clients
// render directly (DRI2, DRI3, or NVIDIA's GLX); one without (Xvfb, most
// remote desktops) offers OpenGL through a software rasteriser only. Xlib
// is loaded as SDL loads it, so the host needs no link to it. Elsewhere,
// and when it cannot be told, the renderer is made and asked.
bool gpu_possible(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return true;
  }
  void* xlib = SDL_LoadObject("libX11.so.6");
  if (xlib == nullptr) return true;
  using QueryExtension = int (*)(Display*, const char*, int*, int*, int*);
  const auto query = reinterpret_cast<QueryExtension>(SDL_LoadFunction(xlib, "XQueryExtension"));
  bool possible = query == nullptr;
  for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
    int opcode = 0, event = 0, error = 0;
    if (!possible && query(info.info.x11.display, extension, &opcode, &event, &error) != 0) {
      possible = true;
    }
  }
  SDL_UnloadObject(xlib);
  return possible;
}

// The window surface's own pixel layouts that the scaler writes directly.
bool scaler_writes_directly(const SDL_Surface& surface) {
  const Uint32 format = surface.format->format;
  return (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_XRGB8888) &&
         surface.pitch % static_cast<int>(sizeof(std::uint32_t)) == 0;
}

// The black bars either side of (or above and below) the picture.
void fill_bars(SDL_Surface& surface, const ScreenRect& picture) {
  const Uint32 black = SDL_MapRGB(surface.format, 0, 0, 0);
  const SDL_Rect bars[] = {
      {0, 0, surface.w, picture.y},
      {0, picture.y + picture.h, surface.w, surface.h - picture.y - picture.h},
      {0, picture.y, picture.x, picture.h},
      {picture.x + picture.w, picture.y, surface.w - picture.x - picture.w, picture.h},
  };
  for (const SDL_Rect& bar : bars) {
    if (bar.w > 0 && bar.h > 0) SDL_FillRect(&surface, &bar, black);
  }
}

}  // namespace

SdlDisplay::SdlDisplay(std::string title, const WindowOptions& options)
    : title_(std::move(title)), options_(options) {}

SdlDisplay::~SdlDisplay() { close(); }

bool SdlDisplay::open() {
  if (is_open()) return true;
  failure_.clear();
  if (!desktop_session_present()) return fail("no DISPLAY or WAYLAND_DISPLAY is set");
  SDL_SetMainReady();
  // The host paces frames itself; waiting for the monitor would add to that.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  route_sdl_log(options_.verbose);
  StderrCapture libraries_said;
  const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  verbose_text(libraries_said.take());
  if (!started) {
    return fail("SDL could not start its video (" + session_named() + "): " + sdl_error());
  }
  if (!shows_a_picture()) {
    const char* driver = SDL_GetCurrentVideoDriver();
    return fail("SDL could not reach the desktop (" + session_named() + ") and fell back to its '" +
                (driver != nullptr ? driver : "unknown") + "' driver, which shows nothing");
  }
  // X11 can show a window surface itself; SDL would otherwise put it on
  // the screen through an OpenGL texture, which without a GPU costs as
  // much CPU again. Elsewhere the texture is the only way there is.
  if (std::string_view(SDL_GetCurrentVideoDriver()) == "x11") {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  if (!create_window()) return false;
  pc::set_mouse_present(true);
  return true;
}

// Remembers why, and leaves nothing open.
bool SdlDisplay::fail(std::string why) {
  failure_ = std::move(why);
  close();
  return false;
}

bool SdlDisplay::create_window() {
  int w = options_.width, h = options_.height;
  if (w <= 0 || h <= 0) default_window_size(options_.square_pixels, w, h);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ =
      SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (window_ == nullptr) return fail("SDL could not make the window: " + sdl_error());
  SDL_SetWindowMinimumSize(window_, pc::screen_width, pc::screen_height);
  // Keys are read by position as a US PC keyboard; no text input or IME.
  SDL_StopTextInput();
  return choose_presenting();
}

// SDL's renderer where it has a GPU to draw with, the window surface where
// it would draw on the CPU (told from the X server where it can be, so no
// renderer is made only to be thrown away); either one when the other
// cannot be had.
bool SdlDisplay::choose_presenting() {
  const PresentAsked asked = present_asked();
  std::string renderer_failure;
  if (asked == PresentAsked::gpu || (asked == PresentAsked::automatic && gpu_possible(window_))) {
    if (create_renderer()) {
      if (asked == PresentAsked::gpu || !renders_on_cpu(renderer_, window_)) return true;
      destroy_renderer();
    } else {
      renderer_failure = sdl_error();
    }
  }
  if (use_window_surface()) return true;
  const std::string surface_failure = sdl_error();
  if (renderer_failure.empty() && create_renderer()) return true;
  if (renderer_failure.empty()) renderer_failure = sdl_error();
  return fail("neither SDL's renderer (" + renderer_failure + ") nor the window surface (" +
              surface_failure + ") could draw in the window");
}

bool SdlDisplay::create_renderer() {
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) return false;
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    max_texture_size_ = std::min(info.max_texture_width, info.max_texture_height);
  }
  targets_supported_ = SDL_RenderTargetSupported(renderer_) == SDL_TRUE;
  if (create_frame_texture()) return true;
  const std::string name = info.name != nullptr ? info.name : "unnamed";
  const std::string why = sdl_error();
  destroy_renderer();
  SDL_SetError("its %s renderer could not make a texture: %s", name.c_str(), why.c_str());
  return false;
}

void SdlDisplay::destroy_renderer() {
  destroy_textures();
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
}

bool SdlDisplay::use_window_surface() {
  on_window_surface_ = true;
  if (window_surface() != nullptr) return true;
  on_window_surface_ = false;
  return false;
}

// The surface as it stands: SDL makes it afresh after the window's size
// changed, and its size is the output size in pixels.
SDL_Surface* SdlDisplay::window_surface() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  surface_w_ = surface != nullptr ? surface->w : 0;
  surface_h_ = surface != nullptr ? surface->h : 0;
  return surface;
}

bool SdlDisplay::create_frame_texture() {
  frame_texture_ =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                        pc::screen_width, pc::screen_height);
  if (frame_texture_ == nullptr) return false;
  SDL_SetTextureScaleMode(frame_texture_, SDL_ScaleModeNearest);
  // A new texture holds none of the frame yet.
  argb_.invalidate();
  repaint_ = true;
  return true;
}

void SdlDisplay::destroy_textures() {
  if (text_texture_ != nullptr) SDL_DestroyTexture(text_texture_);
  text_texture_ = nullptr;
  if (upscaled_ != nullptr) SDL_DestroyTexture(upscaled_);
  if (frame_texture_ != nullptr) SDL_DestroyTexture(frame_texture_);
  upscaled_ = nullptr;
  frame_texture_ = nullptr;
}

void SdlDisplay::close() {
  const bool had_video = SDL_WasInit(SDL_INIT_VIDEO) != 0;
  if (window_ != nullptr) pc::set_mouse_present(false);
  destroy_renderer();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  window_ = nullptr;
  on_window_surface_ = false;
  surface_w_ = surface_h_ = 0;
  shown_surface_ = nullptr;
  repaint_ = true;
  if (had_video) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }
}

std::uint32_t SdlDisplay::window_id() const {
  return window_ != nullptr ? SDL_GetWindowID(window_) : 0;
}

void SdlDisplay::set_icon(const pc::FrameBuffer& frame, const pc::DacPalette& dac) {
  if (window_ == nullptr) return;
  std::vector<std::uint32_t> pixels = icon_pixels(frame, dac);
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      pixels.data(), icon_size, icon_size, 32, icon_size * static_cast<int>(sizeof(std::uint32_t)),
      SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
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
  repaint_ = true;
}

void SdlDisplay::render_device_reset() {
  if (renderer_ == nullptr) return;
  destroy_textures();
  create_frame_texture();
}

void SdlDisplay::window_resized() {
  if (on_window_surface_) window_surface();
  repaint_ = true;
}

void SdlDisplay::window_exposed() { repaint_ = true; }

// The pixels frames are drawn into: the renderer's output, or the window
// surface.
bool SdlDisplay::output_size(int& w, int& h) const {
  if (on_window_surface_) {
    w = surface_w_;
    h = surface_h_;
    return w > 0 && h > 0;
  }
  return renderer_ != nullptr && SDL_GetRendererOutputSize(renderer_, &w, &h) == 0;
}

void SdlDisplay::pointer_in_window(int& x, int& y) const {
  if (window_ == nullptr) return;
  int global_x = 0, global_y = 0, window_x = 0, window_y = 0;
  SDL_GetGlobalMouseState(&global_x, &global_y);
  SDL_GetWindowPosition(window_, &window_x, &window_y);
  x = global_x - window_x;
  y = global_y - window_y;
}

FramePoint SdlDisplay::pointer_in_frame(int window_x, int window_y) const {
  if (window_ == nullptr) return {};
  // Window coordinates are points; frames are drawn in pixels (HiDPI).
  int win_w = 0, win_h = 0, out_w = 0, out_h = 0;
  SDL_GetWindowSize(window_, &win_w, &win_h);
  if (!output_size(out_w, out_h) || win_w <= 0 || win_h <= 0) return {};
  const double x = (window_x + 0.5) * out_w / win_w;
  const double y = (window_y + 0.5) * out_h / win_h;
  return output_to_frame(
      x, y, fit_picture(out_w, out_h, options_.square_pixels, options_.integer_scaling));
}

void SdlDisplay::ensure_upscaled(UpscaleFactors factors) {
  if (!targets_supported_) return;
  if (upscaled_ != nullptr && factors == factors_) return;
  if (upscaled_ != nullptr) SDL_DestroyTexture(upscaled_);
  upscaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                pc::screen_width * factors.x, pc::screen_height * factors.y);
  factors_ = factors;
  if (upscaled_ != nullptr) SDL_SetTextureScaleMode(upscaled_, SDL_ScaleModeLinear);
}

void SdlDisplay::present(const pc::FrameBuffer& frame, const pc::DacPalette& dac) {
  if (window_ == nullptr) return;
  if (on_window_surface_) {
    present_to_surface(frame, dac);
  } else {
    present_with_renderer(frame, dac);
  }
}

// Only the parts of the picture that changed are scaled and handed to the
// window; the bars, and the whole picture, when the surface is new.
void SdlDisplay::present_to_surface(const pc::FrameBuffer& frame, const pc::DacPalette& dac) {
  SDL_Surface* surface = window_surface();
  if (surface == nullptr) return;
  const ScreenRect dest =
      fit_picture(surface->w, surface->h, options_.square_pixels, options_.integer_scaling);
  if (dest.w <= 0 || dest.h <= 0) return;
  const bool whole = repaint_ || surface != shown_surface_;
  if (whole) fill_bars(*surface, dest);
  const UpscaleFactors factors = upscale_factors(dest, 0);
  const auto dest_w = static_cast<std::size_t>(dest.w);
  const std::vector<ScreenRect>* changed = nullptr;
  if (scaler_writes_directly(*surface)) {
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    const auto pitch = static_cast<std::size_t>(surface->pitch) / sizeof(std::uint32_t);
    const std::size_t size = pitch * static_cast<std::size_t>(surface->h);
    const std::size_t first = static_cast<std::size_t>(dest.y) * pitch + dest.x;
    const std::span<std::uint32_t> all(static_cast<std::uint32_t*>(surface->pixels), size);
    if (first < size) {
      changed =
          &picture_.update(frame, dac, all.subspan(first), dest.w, dest.h, pitch, factors, whole);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  } else {
    // Scaled as 32-bit pixels, then converted by SDL's blit into the
    // surface's format; taken as having no alpha, so it is copied, not mixed.
    staging_.resize(dest_w * static_cast<std::size_t>(dest.h));
    changed = &picture_.update(frame, dac, staging_, dest.w, dest.h, dest_w, factors, whole);
    blit_staging(*surface, dest, *changed);
  }
  if (changed != nullptr && text_for(dest) != nullptr) {
    changed_with_text_ = *changed;
    draw_text_on_surface(*surface, dest, changed_with_text_);
    changed = &changed_with_text_;
  }
  shown_surface_ = surface;
  repaint_ = false;
  if (whole) {
    SDL_UpdateWindowSurface(window_);
  } else if (changed != nullptr && !changed->empty()) {
    hand_over(dest, *changed);
  }
}

void SdlDisplay::blit_staging(SDL_Surface& surface, const ScreenRect& dest,
                              const std::vector<ScreenRect>& changed) {
  if (changed.empty()) return;
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(
      staging_.data(), dest.w, dest.h, 32, dest.w * static_cast<int>(sizeof(std::uint32_t)),
      SDL_PIXELFORMAT_XRGB8888);
  if (picture == nullptr) return;
  for (const ScreenRect& r : changed) {
    SDL_Rect from{r.x, r.y, r.w, r.h};
    SDL_Rect to{dest.x + r.x, dest.y + r.y, r.w, r.h};
    SDL_BlitSurface(picture, &from, &surface, &to);
  }
  SDL_FreeSurface(picture);
}

// The changed rectangles to the window; past about a hundred, one rectangle
// around them all costs the server less than many small ones.
void SdlDisplay::hand_over(const ScreenRect& dest, const std::vector<ScreenRect>& changed) {
  constexpr std::size_t max_rects = 96;
  update_rects_.clear();
  if (changed.size() > max_rects) {
    int x0 = dest.w, y0 = dest.h, x1 = 0, y1 = 0;
    for (const ScreenRect& r : changed) {
      x0 = std::min(x0, r.x);
      y0 = std::min(y0, r.y);
      x1 = std::max(x1, r.x + r.w);
      y1 = std::max(y1, r.y + r.h);
    }
    update_rects_.push_back({dest.x + x0, dest.y + y0, x1 - x0, y1 - y0});
  } else {
    for (const ScreenRect& r : changed) {
      update_rects_.push_back({dest.x + r.x, dest.y + r.y, r.w, r.h});
    }
  }
  SDL_UpdateWindowSurfaceRects(window_, update_rects_.data(),
                               static_cast<int>(update_rects_.size()));
}

// The changed parts of the frame to its texture; a frame with no change is
// not drawn again at all, as the window still shows it.
void SdlDisplay::present_with_renderer(const pc::FrameBuffer& frame, const pc::DacPalette& dac) {
  if (renderer_ == nullptr || frame_texture_ == nullptr) return;
  const std::vector<ScreenRect>& changed = argb_.update(frame, dac);
  if (changed.empty() && !repaint_) return;
  repaint_ = false;
  constexpr int row_bytes = pc::screen_width * static_cast<int>(sizeof(std::uint32_t));
  for (const ScreenRect& r : changed) {
    const SDL_Rect rect{r.x, r.y, r.w, r.h};
    const std::size_t first = static_cast<std::size_t>(r.y) * pc::screen_width + r.x;
    SDL_UpdateTexture(frame_texture_, &rect, argb_.pixels().data() + first, row_bytes);
  }

  int out_w = 0, out_h = 0;
  const ScreenRect dest =
      output_size(out_w, out_h)
          ? fit_picture(out_w, out_h, options_.square_pixels, options_.integer_scaling)
          : ScreenRect{};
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
  draw_text_with_renderer(dest);
  SDL_RenderPresent(renderer_);
}

void SdlDisplay::show_text(const std::vector<std::string>& lines) {
  if (lines == text_lines_) return;
  text_lines_ = lines;
  text_scale_ = 0;
  if (text_texture_ != nullptr) SDL_DestroyTexture(text_texture_);
  text_texture_ = nullptr;
  // All of the picture again, so that no part of the old text stays.
  repaint_ = true;
}

// The text's picture for a picture at dest, made again for a new scale;
// nullptr when there is no text.
const TextPicture* SdlDisplay::text_for(const ScreenRect& dest) {
  if (text_lines_.empty()) return nullptr;
  const int scale = text_scale_for(dest.h);
  if (scale != text_scale_) {
    text_ = text_picture(text_lines_, scale);
    text_scale_ = scale;
    if (text_texture_ != nullptr) SDL_DestroyTexture(text_texture_);
    text_texture_ = nullptr;
  }
  return &text_;
}

// Over the scaled picture in the window surface, every present (the
// picture under it may have been scaled again); its part joins changed
// (picture coordinates).
void SdlDisplay::draw_text_on_surface(SDL_Surface& surface, const ScreenRect& dest,
                                      std::vector<ScreenRect>& changed) {
  const ScreenRect place = text_place(text_, text_scale_, dest);
  if (place.w <= 0) return;
  SDL_Surface* text = SDL_CreateRGBSurfaceWithFormatFrom(
      text_.pixels.data(), text_.width, text_.height, 32,
      text_.width * static_cast<int>(sizeof(std::uint32_t)), SDL_PIXELFORMAT_XRGB8888);
  if (text == nullptr) return;
  SDL_Rect from{0, 0, place.w, place.h};
  SDL_Rect to{dest.x + place.x, dest.y + place.y, place.w, place.h};
  SDL_BlitSurface(text, &from, &surface, &to);
  SDL_FreeSurface(text);
  changed.push_back(place);
}

void SdlDisplay::draw_text_with_renderer(const ScreenRect& dest) {
  const TextPicture* picture = text_for(dest);
  if (picture == nullptr) return;
  const ScreenRect place = text_place(*picture, text_scale_, dest);
  if (place.w <= 0) return;
  if (text_texture_ == nullptr) {
    // Without alpha: the text's pixels are opaque, whatever their top byte.
    text_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC,
                                      picture->width, picture->height);
    if (text_texture_ == nullptr) return;
    SDL_UpdateTexture(text_texture_, nullptr, picture->pixels.data(),
                      picture->width * static_cast<int>(sizeof(std::uint32_t)));
  }
  const SDL_Rect from{0, 0, place.w, place.h};
  const SDL_Rect to{dest.x + place.x, dest.y + place.y, place.w, place.h};
  SDL_RenderCopy(renderer_, text_texture_, &from, &to);
}

}  // namespace hosts
