#include "mode13/hosts/terminal/sixel_image.hpp"

#include <algorithm>

namespace hosts {
namespace {

// Larger images are not worth the bytes.
constexpr int largest_side = 4096;
constexpr int band_rows = 6;

// A DAC intensity (0..63) as sixel's percent.
int percent(std::uint8_t intensity) { return (intensity * 100 + 31) / 63; }

}  // namespace

void SixelImage::place(const ScreenRect& cells, int cell_width, int cell_height) {
  const bool empty = cells.w <= 0 || cells.h <= 0;
  picture_.resize(empty ? 0 : std::clamp(cells.w * std::max(cell_width, 1), 0, largest_side),
                  empty ? 0 : std::clamp(cells.h * std::max(cell_height, 1), 0, largest_side));
  column_count_.assign(pc::screen_width, 0);
  for (const std::uint16_t x : picture_.columns()) ++column_count_[x];
  column_start_.assign(pc::screen_width + 1, 0);
  for (int x = 0; x < pc::screen_width; ++x) {
    column_start_[static_cast<std::size_t>(x + 1)] =
        column_start_[static_cast<std::size_t>(x)] + column_count_[static_cast<std::size_t>(x)];
  }
}

void SixelImage::append_run(char sixel, int count, std::string& out) const {
  if (count > 3) {
    out.push_back('!');
    out.append(std::to_string(count));
    out.push_back(sixel);
  } else {
    out.append(static_cast<std::size_t>(count), sixel);
  }
}

void SixelImage::append_band(const pc::FrameBuffer& frame, int top, std::string& out) {
  const auto& rows = picture_.rows();
  const int count = std::min(band_rows, picture_.height() - top);
  // The marks of each colour, frame column by frame column.
  band_colours_.clear();
  for (int x = 0; x < pc::screen_width; ++x) {
    if (column_count_[static_cast<std::size_t>(x)] == 0) continue;
    for (int k = 0; k < count; ++k) {
      const std::size_t row = rows[static_cast<std::size_t>(top + k)];
      const std::uint8_t colour = frame[row * pc::screen_width + static_cast<std::size_t>(x)];
      std::vector<Mark>& marks = marks_[colour];
      if (marks.empty()) band_colours_.push_back(colour);
      if (marks.empty() || marks.back().column != x) {
        marks.push_back({static_cast<std::uint16_t>(x), 0});
      }
      marks.back().bits = static_cast<std::uint8_t>(marks.back().bits | 1 << k);
    }
  }
  // Each colour over the band from its left edge: '$' goes back to it.
  for (std::size_t i = 0; i < band_colours_.size(); ++i) {
    const std::uint8_t colour = band_colours_[i];
    std::vector<Mark>& marks = marks_[colour];
    if (i > 0) out.push_back('$');
    out.push_back('#');
    out.append(std::to_string(colour));
    int at = 0;  // picture column reached
    char run = 0;
    int run_length = 0;
    for (const Mark& mark : marks) {
      const int start = column_start_[mark.column];
      if (start > at) {  // a gap of other colours
        if (run_length > 0) append_run(run, run_length, out);
        run = '?';
        run_length = start - at;
      }
      const char sixel = static_cast<char>('?' + mark.bits);
      if (sixel != run && run_length > 0) {
        append_run(run, run_length, out);
        run_length = 0;
      }
      run = sixel;
      run_length += column_count_[mark.column];
      at = start + column_count_[mark.column];
    }
    if (run_length > 0) append_run(run, run_length, out);
    marks.clear();
  }
  out.push_back('-');
}

void SixelImage::paint(const pc::FrameBuffer& frame, const pc::DacPalette& dac, std::string& out) {
  if (picture_.width() <= 0 || picture_.height() <= 0) return;
  if (!picture_.changed(frame, dac)) return;
  // P2=1: pixels not drawn keep what is there (every pixel is drawn), and
  // a picture of 1:1 pixels of the size given.
  out.append("\x1bP0;1;0q\"1;1;" + std::to_string(picture_.width()) + ";" +
             std::to_string(picture_.height()));
  std::array<bool, 256> used{};
  for (const std::uint8_t c : frame) used[c] = true;
  for (int c = 0; c < 256; ++c) {
    if (!used[static_cast<std::size_t>(c)]) continue;
    const pc::DacEntry& e = dac[static_cast<std::size_t>(c)];
    out.append("#" + std::to_string(c) + ";2;" + std::to_string(percent(e.red)) + ";" +
               std::to_string(percent(e.green)) + ";" + std::to_string(percent(e.blue)));
  }
  for (int top = 0; top < picture_.height(); top += band_rows) append_band(frame, top, out);
  out.pop_back();  // no new band after the last, which could scroll the screen
  out.append("\x1b\\");
}

}  // namespace hosts
