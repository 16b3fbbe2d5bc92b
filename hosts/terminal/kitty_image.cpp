#include "mode13/hosts/terminal/kitty_image.hpp"

#include <algorithm>
#include <string_view>

#include <zlib.h>

#include "mode13/hosts/shared/present.hpp"

namespace hosts {
namespace {

// Larger images are not worth the bytes; kitty scales them to the cells.
constexpr int largest_side = 4096;
// kitty takes the base64 data in chunks of at most 4096 bytes.
constexpr std::size_t chunk_bytes = 3072;  // raw bytes: 4096 in base64

// zlib's fastest level: the picture's repeated rows and runs are long
// matches that it finds at once, and more effort saves little.
constexpr int compression_level = 1;

// raw deflated into packed; false when that fails or saves nothing.
bool compress_into(std::string_view raw, std::string& packed) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  packed.resize(size);
  const int result = compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                               reinterpret_cast<const Bytef*>(raw.data()),
                               static_cast<uLong>(raw.size()), compression_level);
  if (result != Z_OK || size >= raw.size()) return false;
  packed.resize(size);
  return true;
}

void append_base64(std::string& out, std::string_view raw) {
  static constexpr char digits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::size_t i = 0;
  for (; i + 3 <= raw.size(); i += 3) {
    const auto v = static_cast<std::uint32_t>(static_cast<unsigned char>(raw[i]) << 16 |
                                              static_cast<unsigned char>(raw[i + 1]) << 8 |
                                              static_cast<unsigned char>(raw[i + 2]));
    out.push_back(digits[v >> 18]);
    out.push_back(digits[(v >> 12) & 63]);
    out.push_back(digits[(v >> 6) & 63]);
    out.push_back(digits[v & 63]);
  }
  if (i < raw.size()) {
    const bool two = i + 1 < raw.size();
    const auto v =
        static_cast<std::uint32_t>(static_cast<unsigned char>(raw[i]) << 16 |
                                   (two ? static_cast<unsigned char>(raw[i + 1]) << 8 : 0));
    out.push_back(digits[v >> 18]);
    out.push_back(digits[(v >> 12) & 63]);
    out.push_back(two ? digits[(v >> 6) & 63] : '=');
    out.push_back('=');
  }
}

}  // namespace

void KittyImage::place(const ScreenRect& cells, int cell_width, int cell_height) {
  box_ = cells.w > 0 && cells.h > 0 ? cells : ScreenRect{};
  picture_.resize(std::clamp(box_.w * std::max(cell_width, 1), 0, largest_side),
                  std::clamp(box_.h * std::max(cell_height, 1), 0, largest_side));
}

void KittyImage::paint(const pc::FrameBuffer& frame, const pc::DacPalette& dac, std::string& out) {
  if (box_.w <= 0 || picture_.width() <= 0 || picture_.height() <= 0) return;
  if (!picture_.changed(frame, dac)) return;
  picture_.to_rgb(frame, argb_lookup(dac), rgb_);
  const int id = shown_id_ == first_id ? second_id : first_id;
  const bool packed = compress_into(rgb_, packed_);
  const std::string_view raw = packed ? packed_ : rgb_;
  out.reserve(out.size() + raw.size() / 3 * 4 + raw.size() / chunk_bytes * 16 + 128);
  // C=1: the cursor stays; q=2: kitty answers nothing, so no reply mixes
  // with the keys.
  out.append(packed ? "\x1b_Ga=T,f=24,o=z,q=2,C=1,i=" : "\x1b_Ga=T,f=24,q=2,C=1,i=");
  out.append(std::to_string(id) + ",s=" + std::to_string(picture_.width()) +
             ",v=" + std::to_string(picture_.height()) + ",c=" + std::to_string(box_.w) +
             ",r=" + std::to_string(box_.h));
  for (std::size_t i = 0; i < raw.size(); i += chunk_bytes) {
    const bool last = i + chunk_bytes >= raw.size();
    if (i > 0) out.append("\x1b_Gq=2");
    out.append(last ? ",m=0;" : ",m=1;");
    append_base64(out, raw.substr(i, chunk_bytes));
    out.append("\x1b\\");
  }
  if (shown_id_ != 0) {
    out.append("\x1b_Ga=d,d=I,q=2,i=" + std::to_string(shown_id_) + "\x1b\\");
  }
  shown_id_ = id;
}

std::string KittyImage::delete_images() {
  return "\x1b_Ga=d,d=I,q=2,i=" + std::to_string(first_id) +
         "\x1b\\\x1b_Ga=d,d=I,q=2,i=" + std::to_string(second_id) + "\x1b\\";
}

}  // namespace hosts
