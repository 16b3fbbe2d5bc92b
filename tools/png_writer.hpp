// A capture as an 8-bit indexed PNG: one byte per pixel holding the colour
// index, and the colour table, scaled to 8 bits, as the PNG palette.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "tools/capture.hpp"

namespace mode13 {

// Encodes the capture into an open file; true on success, else error says why.
bool write_png(const Capture& capture, std::FILE* file, std::string& error);

// Writes the capture to path, never leaving a half-written file; nullopt on
// success, else a message naming the file and the reason.
std::optional<std::string> save_png(const Capture& capture, const std::string& path);

}  // namespace mode13
