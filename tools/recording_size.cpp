#include "mode13/tools/recording_size.hpp"

#include <cstdio>

namespace mode13 {

std::uint64_t estimated_recording_bytes(RecordingKind kind, long images, const ImageScale& scale) {
  const auto pixels =
      static_cast<std::uint64_t>(scale.width()) * static_cast<std::uint64_t>(scale.height());
  // Bytes a picture of so many pixels takes: a GIF image of these programs
  // about 1 in 40 of its pixels, a lossy video frame 1 in 400, a lossless
  // one 1 in 1 or so; the estimate allows several times that.
  std::uint64_t per_image = 0;
  switch (kind) {
    case RecordingKind::gif:
      per_image = pixels / 8;
      break;
    case RecordingKind::lossy_video:
      per_image = pixels / 64;
      break;
    case RecordingKind::lossless_video:
      per_image = pixels * 2;
      break;
  }
  return static_cast<std::uint64_t>(images > 0 ? images : 0) * (per_image + 64);
}

std::string size_text(std::uint64_t bytes) {
  static constexpr const char* units[] = {"K", "M", "G", "T", "P", "E"};
  if (bytes < 1024) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  double value = static_cast<double>(bytes) / 1024;
  std::size_t unit = 0;
  for (; value >= 1024 && unit + 1 < std::size(units); ++unit) value /= 1024;
  char text[32];
  std::snprintf(text, sizeof text, value < 10 ? "%.1f%s" : "%.0f%s", value, units[unit]);
  return text;
}

FileSizeLimit::FileSizeLimit(std::uint64_t max_bytes) {
  if (::getrlimit(RLIMIT_FSIZE, &before_) != 0) return;
  rlimit limit = before_;
  const auto wanted = static_cast<rlim_t>(max_bytes);
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur <= wanted) return;
  limit.rlim_cur =
      limit.rlim_max != RLIM_INFINITY && limit.rlim_max < wanted ? limit.rlim_max : wanted;
  set_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FileSizeLimit::~FileSizeLimit() {
  if (set_) ::setrlimit(RLIMIT_FSIZE, &before_);
}

}  // namespace mode13
