/*
 * Has SDL turn paletted frames into ARGB pixels: load_frame fills an indexed surface, then convert
 * sets that surface's palette and blits it into a 32-bit one. Both surfaces live as long as the
 * object, so one loaded frame can be converted under several palettes.
 */
#include "mode13/hosts/window/sdl_reference.hpp"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstring>

namespace hosts {

struct SdlPalettedBlit::Surfaces {
  SDL_Surface* indexed = nullptr;
  SDL_Surface* argb = nullptr;
  ~Surfaces() {
    if (indexed != nullptr) SDL_FreeSurface(indexed);
    if (argb != nullptr) SDL_FreeSurface(argb);
  }
};

SdlPalettedBlit::SdlPalettedBlit() : surfaces_(std::make_unique<Surfaces>()) {
  surfaces_->indexed = SDL_CreateRGBSurfaceWithFormat(0, pc::screen_width, pc::screen_height, 8,
                                                      SDL_PIXELFORMAT_INDEX8);
  surfaces_->argb = SDL_CreateRGBSurfaceWithFormat(0, pc::screen_width, pc::screen_height, 32,
                                                   SDL_PIXELFORMAT_ARGB8888);
}

SdlPalettedBlit::~SdlPalettedBlit() = default;

// The ARGB pitch must be exactly 1280 bytes (320 x 4), because convert hands out the pixels as one
// unbroken run.
bool SdlPalettedBlit::ready() const {
  return surfaces_->indexed != nullptr && surfaces_->argb != nullptr &&
         surfaces_->argb->pitch == pc::screen_width * 4;
}

void SdlPalettedBlit::load_frame(const pc::FrameBuffer& frame) {
  if (!ready()) return;
  SDL_Surface* s = surfaces_->indexed;
  // SDL may pad rows, so row y starts at y * pitch here but at y * 320 in the frame.
  for (int y = 0; y < pc::screen_height; ++y) {
    std::memcpy(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch,
                frame.data() + y * pc::screen_width, pc::screen_width);
  }
}

std::span<const std::uint32_t> SdlPalettedBlit::convert(const pc::DacPalette& dac) {
  if (!ready()) return {};
  SDL_Color colours[256];
  for (int i = 0; i < 256; ++i) {
    colours[i] = {pc::dac_to_8bit(dac[i].red), pc::dac_to_8bit(dac[i].green),
                  pc::dac_to_8bit(dac[i].blue), SDL_ALPHA_OPAQUE};
  }
  SDL_SetPaletteColors(surfaces_->indexed->format->palette, colours, 0, 256);
  SDL_BlitSurface(surfaces_->indexed, nullptr, surfaces_->argb, nullptr);
  // A view, not a copy: the next convert overwrites it.
  return {static_cast<const std::uint32_t*>(surfaces_->argb->pixels), pc::frame_buffer_size};
}

}  // namespace hosts
