// A capture as an 8-bit indexed PNG: one byte per pixel holding the colour
// index, and the colour table, scaled to 8 bits, as the PNG palette. At a
// larger image scale each screen pixel is a block of the same index.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>

#include "mode13/images/capture.hpp"
#include "mode13/images/image_scale.hpp"

namespace mode13 {

// Encodes the capture into an open file; true on success, else error says why.
bool write_png(const Capture& capture, std::FILE* file, std::string& error,
               const ImageScale& scale = {});

// Writes the capture to path, never leaving a half-written file; nullopt on
// success, else a message naming the file and the reason.
std::optional<std::string> save_png(const Capture& capture, const std::string& path,
                                    const ImageScale& scale = {});

// Writes width x height pixels, 0xAARRGGBB, top row first, as an RGBA PNG
// (an icon, say) to path, never leaving a half-written file.
std::optional<std::string> save_argb_png(std::span<const std::uint32_t> pixels, int width,
                                         int height, const std::string& path);

}  // namespace mode13
