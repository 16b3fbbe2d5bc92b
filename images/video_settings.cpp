// What a video file of the tool is, from its name and options; the
// recorder itself (video_writer.cpp) is the part that needs FFmpeg.
#include <cctype>
#include <cstdint>
#include <numeric>

#include "mode13/images/video_writer.hpp"

namespace mode13 {
namespace {

// The extension of a file name, from its last dot, in lower case ("" for
// none).
std::string lowercase_extension(const std::string& path) {
  const auto dot = path.find_last_of("./");
  if (dot == std::string::npos || path[dot] != '.') return {};
  std::string extension = path.substr(dot);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

}  // namespace

std::optional<VideoContainer> video_container_for(const std::string& path) {
  const std::string extension = lowercase_extension(path);
  if (extension == ".mp4") return VideoContainer::mp4;
  if (extension == ".webm") return VideoContainer::webm;
  if (extension == ".mkv") return VideoContainer::matroska;
  return std::nullopt;
}

int max_crf(VideoContainer container) { return container == VideoContainer::webm ? 63 : 51; }

int default_crf(VideoContainer container) {
  return container == VideoContainer::webm ? default_vp9_crf : default_h264_crf;
}

ImageScale default_video_scale(bool lossless) { return ImageScale{1, !lossless}; }

SampleAspect sample_aspect_for_4_3(int width, int height) {
  if (width < 1 || height < 1) return {};
  // Each sample shows (4 / 3) / (width / height) times as wide as tall.
  const std::int64_t num = std::int64_t{4} * height, den = std::int64_t{3} * width;
  const std::int64_t common = std::gcd(num, den);
  return {static_cast<int>(num / common), static_cast<int>(den / common)};
}

namespace {

// The limits of the H.264 levels (Table A-1): macroblocks a second, in a
// frame, and in the decoded picture buffer.
struct H264Level {
  int level;
  std::int64_t macroblocks_per_second, frame_macroblocks, buffer_macroblocks;
};
constexpr H264Level h264_levels[] = {
    {10, 1485, 99, 396},           {11, 3000, 396, 900},          {12, 6000, 396, 2376},
    {13, 11880, 396, 2376},        {20, 11880, 396, 2376},        {21, 19800, 792, 4752},
    {22, 20250, 1620, 8100},       {30, 40500, 1620, 8100},       {31, 108000, 3600, 18000},
    {32, 216000, 5120, 20480},     {40, 245760, 8192, 32768},     {41, 245760, 8192, 32768},
    {42, 522240, 8704, 34816},     {50, 589824, 22080, 110400},   {51, 983040, 36864, 184320},
    {52, 2073600, 36864, 184320},  {60, 4177920, 139264, 696320}, {61, 8355840, 139264, 696320},
    {62, 16711680, 139264, 696320}};

// The medium preset refers back to three frames, and holds one more.
constexpr std::int64_t buffered_frames = 4;

}  // namespace

int h264_level_for(int width, int height, const RecordingRate& rate) {
  if (width < 1 || height < 1 || !rate.is_valid()) return 0;
  const std::int64_t across = (width + 15) / 16, down = (height + 15) / 16;
  const std::int64_t frame = across * down;
  for (const H264Level& level : h264_levels) {
    // Neither side may exceed sqrt(8 * frame limit) macroblocks.
    const std::int64_t side_limit = 8 * level.frame_macroblocks;
    if (frame > level.frame_macroblocks || across * across > side_limit ||
        down * down > side_limit) {
      continue;
    }
    if (frame * rate.numerator() > level.macroblocks_per_second * rate.denominator()) continue;
    if (frame * buffered_frames > level.buffer_macroblocks) continue;
    return level.level;
  }
  return 0;
}

}  // namespace mode13
