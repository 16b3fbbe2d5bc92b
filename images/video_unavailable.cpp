// The recorder of a build without FFmpeg's libraries (MODE13_VIDEO=OFF):
// every video is refused before anything is run or written.
#include "mode13/images/video_writer.hpp"

namespace mode13 {

std::optional<std::string> video_settings_error(const VideoSettings&) {
  return "this build has no video recording (configured with MODE13_VIDEO=OFF); a .gif needs "
         "nothing more";
}

struct VideoRecorder::State {
  std::string error = "this build has no video recording";
};

VideoRecorder::VideoRecorder(std::FILE*, const VideoSettings&)
    : state_(std::make_unique<State>()) {}
VideoRecorder::~VideoRecorder() = default;
bool VideoRecorder::add(const Capture&, long) { return false; }
bool VideoRecorder::finish(long) { return false; }
const std::string& VideoRecorder::error() const { return state_->error; }
long VideoRecorder::frames_written() const { return 0; }

}  // namespace mode13
