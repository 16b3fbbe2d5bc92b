// The screen as a video file, written frame by frame while a program runs:
// one video frame per screen kept, timed in seventieths of a second as the
// VGA refreshed, encoded with FFmpeg's libraries. The lossy forms (H.264 in
// MP4 or Matroska, VP9 in WebM) are yuv420p for any player, each screen
// pixel enlarged to a block first so the colours stay crisp; the lossless
// forms store RGB and decode to exactly the colours of the frame buffer
// through the colour table.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "images/capture.hpp"
#include "images/image_scale.hpp"

namespace mode13 {

enum class VideoContainer { mp4, webm, matroska };

// The container a file name asks for by its extension (.mp4, .webm, .mkv,
// in any case); nullopt for any other name.
std::optional<VideoContainer> video_container_for(const std::string& path);

struct VideoSettings {
  VideoContainer container = VideoContainer::mp4;
  bool lossless = false;
  // The encoder's constant-quality level, lower is better: 0..51 for
  // H.264, 0..63 for VP9; nullopt: default_crf. Not for lossless forms.
  std::optional<int> crf;
  ImageScale scale;
  long every = 1;  // program frames each video frame stands for
};

// Levels that keep pixel edges and flat colours clean at a modest size.
inline constexpr int default_h264_crf = 18;
inline constexpr int default_vp9_crf = 24;
int max_crf(VideoContainer container);
int default_crf(VideoContainer container);

// Without --scale or --aspect: the lossy forms enlarge to 4:3 at 1600 x
// 1200 (each pixel 5 x 6), so chroma subsampling blurs no edge within a
// pixel; the lossless forms keep the 320 x 200 frame buffer as it is.
ImageScale default_video_scale(bool lossless);

// Why a video cannot be made with these settings here: a crf out of range
// or given for a lossless form, a scale too large, or an encoder this build
// of libavcodec lacks. nullopt when it can.
std::optional<std::string> video_settings_error(const VideoSettings& settings);

class VideoRecorder {
 public:
  // Writes to file (left open, the caller's; it must be seekable, as a
  // temporary file is). A recorder destroyed before finish writes nothing
  // more.
  VideoRecorder(std::FILE* file, const VideoSettings& settings);
  ~VideoRecorder();
  VideoRecorder(const VideoRecorder&) = delete;
  VideoRecorder& operator=(const VideoRecorder&) = delete;

  // The screen as it stands at frame (in seventieths of a second); frames
  // come in increasing order. Each shows until the next one's time. False on
  // a failure (error() says why); nothing more is written after one.
  bool add(const Capture& screen, long frame);
  // Ends the recording at end_frame, the time the last screen shows until,
  // and completes the file.
  bool finish(long end_frame);

  const std::string& error() const;
  // Video frames encoded so far.
  long frames_written() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace mode13
