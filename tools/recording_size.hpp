// How large a recording may grow: a bound checked against a rough estimate
// before the run, so that a slip such as --frames 10000000 --scale 8 is
// refused at once, and held exactly while it runs (the file-size limit of
// the process), so that the disk never fills past it.
#pragma once

#include <sys/resource.h>
#include <cstdint>
#include <string>

#include "mode13/images/image_scale.hpp"

namespace mode13 {

// --max-size's default: plenty for minutes of any recording the tool
// makes, far from filling a disk.
inline constexpr std::uint64_t default_max_recording_bytes = std::uint64_t{4} << 30;
inline constexpr const char* default_max_recording_text = "4G";

enum class RecordingKind { gif, lossy_video, lossless_video };

// A rough size of images pictures of this scale: what the kinds of file
// typically take for these programs, several times over, as a busy
// program's pictures compress less.
std::uint64_t estimated_recording_bytes(RecordingKind kind, long images, const ImageScale& scale);

// "4.0G", "512M", "300K", "17 bytes": a size for messages.
std::string size_text(std::uint64_t bytes);

// While alive, no file the process writes grows past max_bytes: a write
// beyond fails with EFBIG ("File too large"). A lower limit already set
// stays.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::uint64_t max_bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  // Whether this limit is the one in force (not a lower one set before).
  bool binds() const { return set_; }

 private:
  rlimit before_{};
  bool set_ = false;
};

}  // namespace mode13
