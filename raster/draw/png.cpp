/*
 * Loads an indexed PNG from memory or a file into a surface and a 6-bit palette. The bytes pass
 * from Source through read_bytes into libpng, which Reader owns; read_header must run before
 * read_rows, since it sets up the one-byte-a-pixel format that the surface's rows rely on. A
 * failure inside libpng stores its message in Source and jumps back to the function that was
 * reading, and the caller gets that text in a PngLoad without a picture.
 */
#include "mode13/raster/draw/png.hpp"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <vector>

namespace draw {
namespace {

constexpr std::size_t max_file_bytes = 64u << 20;
constexpr std::uint64_t max_pixels = 1u << 24;

// The bytes libpng reads and where the first error's message goes.
struct Source {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
  char error[200] = "";
};

void read_bytes(png_structp png, png_bytep out, png_size_t n) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  // `at` never passes the size, so the subtraction cannot wrap, whereas at + n might.
  if (source->bytes.size() - source->at < n) png_error(png, "the file ends early");
  std::copy_n(source->bytes.begin() + static_cast<std::ptrdiff_t>(source->at), n, out);
  source->at += n;
}

void on_error(png_structp png, png_const_charp message) {
  auto* source = static_cast<Source*>(png_get_error_ptr(png));
  // The first message is kept, as a later one may be just a consequence of it.
  if (source->error[0] == '\0') {
    std::snprintf(source->error, sizeof source->error, "%s", message);
  }
  // libpng requires that its error handler does not return.
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

const char* colour_type_name(int type) {
  switch (type) {
    case PNG_COLOR_TYPE_GRAY:
      return "grey";
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return "grey with alpha";
    case PNG_COLOR_TYPE_RGB:
      return "RGB";
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return "RGB with alpha";
    default:
      return "of an unknown colour type";
  }
}

// The header, from what libpng reads: the size and palette of an indexed
// picture set up to be read as one byte a pixel.
struct Header {
  png_uint_32 width = 0, height = 0;
  int colour_type = 0;
  int colours = 0;
  png_colorp entries = nullptr;
};

// libpng's errors return here through longjmp; these functions keep no
// object that needs its destructor, as a longjmp would skip it.
bool read_header(png_structp png, png_infop info, Header& h) {
  // The jump target must belong to a function still running, so read_header and read_rows each set
  // their own before calling libpng.
  if (setjmp(png_jmpbuf(png))) return false;
  // Set before the header is read, so that an oversized picture fails there as a libpng error,
  // before a surface is allocated.
  png_set_user_limits(png, Surface::max_side, Surface::max_side);
  png_read_info(png, info);
  h.width = png_get_image_width(png, info);
  h.height = png_get_image_height(png, info);
  h.colour_type = png_get_color_type(png, info);
  // Success here just means the header was read; read_picture refuses the type and names it in the
  // message.
  if (h.colour_type != PNG_COLOR_TYPE_PALETTE) return true;
  if (png_get_PLTE(png, info, &h.entries, &h.colours) != PNG_INFO_PLTE) h.colours = 0;
  png_set_packing(png);  // 1, 2 and 4 bits a pixel to one byte
  png_set_interlace_handling(png);
  // Applies the packing to the info structure, so that the png_get_rowbytes check in read_picture
  // sees the unpacked row size.
  png_read_update_info(png, info);
  return true;
}

bool read_rows(png_structp png, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, info);
  return true;
}

PngLoad refused(std::string why) { return {std::nullopt, std::move(why)}; }

// Drops the low two bits to go from 0..255 to the DAC's 0..63: 255 becomes 63 and 128 becomes 32.
// Entries past the file's palette stay black. h.entries points into libpng's info structure, so
// the Reader must still be alive.
Palette palette_of(const Header& h) {
  Palette palette{};
  for (int i = 0; i < h.colours && i < 256; ++i) {
    const auto at = static_cast<std::size_t>(i) * 3;
    palette[at] = static_cast<std::uint8_t>(h.entries[i].red >> 2);
    palette[at + 1] = static_cast<std::uint8_t>(h.entries[i].green >> 2);
    palette[at + 2] = static_cast<std::uint8_t>(h.entries[i].blue >> 2);
  }
  return palette;
}

// libpng's two structures, freed whatever way the load ends.
class Reader {
 public:
  // libpng keeps the address of `source` for both errors and reads, so it must outlive the Reader.
  explicit Reader(Source& source)
      : png_(png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, on_error, on_warning)) {
    if (png_ != nullptr) info_ = png_create_info_struct(png_);
    if (png_ != nullptr) png_set_read_fn(png_, &source, read_bytes);
  }
  ~Reader() { png_destroy_read_struct(&png_, info_ != nullptr ? &info_ : nullptr, nullptr); }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  bool ready() const { return png_ != nullptr && info_ != nullptr; }
  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_;
  png_infop info_ = nullptr;
};

PngLoad read_picture(Source& source) {
  Reader reader(source);
  if (!reader.ready()) return refused("out of memory");
  Header h;
  if (!read_header(reader.png(), reader.info(), h)) return refused(source.error);
  if (h.colour_type != PNG_COLOR_TYPE_PALETTE) {
    return refused(std::string("the picture is ") + colour_type_name(h.colour_type) +
                   ", not indexed (a palette of up to 256 colours)");
  }
  if (h.colours < 1) return refused("the indexed picture has no palette");
  // Widened to 64 bits before multiplying, so the product cannot wrap; 4096 x 4096 is exactly the
  // limit and still passes.
  if (std::uint64_t{h.width} * h.height > max_pixels) {
    return refused("the picture has more than 16,777,216 pixels");
  }
  IndexedPicture picture{Surface(static_cast<int>(h.width), static_cast<int>(h.height)),
                         palette_of(h), std::min(h.colours, 256)};
  // One byte a pixel after the packing set in read_header, or the rows would overrun.
  if (png_get_rowbytes(reader.png(), reader.info()) != h.width) {
    return refused("the picture's rows are not one byte a pixel");
  }
  // Row pointers go straight into the surface's pixels, top row first, so nothing is copied
  // afterwards. The vector lives here rather than in read_rows, where a longjmp would skip its
  // destructor.
  std::vector<png_bytep> rows(h.height);
  for (png_uint_32 r = 0; r < h.height; ++r) {
    rows[r] = picture.image.pixels().data() + static_cast<std::size_t>(r) * h.width;
  }
  if (!read_rows(reader.png(), reader.info(), rows.data())) return refused(source.error);
  return {std::move(picture), ""};
}

}  // namespace

PngLoad load_png(std::span<const std::uint8_t> bytes) {
  constexpr std::size_t signature_bytes = 8;
  if (bytes.size() < signature_bytes || png_sig_cmp(bytes.data(), 0, signature_bytes) != 0) {
    return refused("not a PNG file");
  }
  Source source{bytes};
  return read_picture(source);
}

PngLoad load_png_file(const std::string& path) {
  // Opened at the end, so tellg gives the size; the seek back to 0 must come before the read.
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return refused(path + ": cannot be read");
  const std::streamoff size = file.tellg();
  if (size < 0 || static_cast<std::size_t>(size) > max_file_bytes) {
    return refused(path + ": larger than 64 MiB");
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  file.seekg(0);
  if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) {
    return refused(path + ": cannot be read");
  }
  PngLoad load = load_png(bytes);
  // load_png knows no file name, so the path is put before its message here.
  if (!load.picture) load.error = path + ": " + load.error;
  return load;
}

}  // namespace draw
