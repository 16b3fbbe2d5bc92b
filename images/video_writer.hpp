// The screen as a video file, written frame by frame while a program runs:
// one video frame per screen kept, at the rate the settings ask for,
// encoded with FFmpeg's libraries. The lossy forms (H.264 in
// MP4 or Matroska, VP9 in WebM) are yuv420p for any player, each screen
// pixel enlarged to a block first so the colours stay crisp; the lossless
// forms store RGB and decode to exactly the colours of the frame buffer
// through the colour table. Whatever size they store, every form shows at
// 4:3 as a VGA monitor did: the stream says how wide each pixel shows.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "mode13/images/capture.hpp"
#include "mode13/images/image_scale.hpp"
#include "mode13/images/recording_rate.hpp"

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
  // Which screens become video frames; the times given to the recorder
  // count rate.ticks_per_second().
  RecordingRate rate = RecordingRate::every(1);
};

// Levels that keep pixel edges and flat colours clean at a modest size.
inline constexpr int default_h264_crf = 18;
inline constexpr int default_vp9_crf = 24;
int max_crf(VideoContainer container);

// x264's threads and the frames it looks ahead for the lossy H.264 forms,
// the same on any machine. At 1600 x 1200 x264 holds 6 MB for each frame
// looked ahead and about 24 MB for each thread: its defaults (1.5 threads
// a hardware thread, 40 frames) took 880 MB on 15. These keep a recording
// under 300 MB anywhere at the defaults' speed there, for a file 2% smaller
// and as close to the screen (35.29 dB PSNR in RGB against 35.34 dB).
inline constexpr int h264_threads = 4;
inline constexpr int h264_lookahead = 10;
int default_crf(VideoContainer container);

// Without --scale or --aspect: the lossy forms enlarge to 4:3 at 1600 x
// 1200 (each pixel 5 x 6), so chroma subsampling blurs no edge within a
// pixel; the lossless forms keep the 320 x 200 frame buffer as it is.
ImageScale default_video_scale(bool lossless);

// The sample aspect ratio that shows a width x height picture at 4:3, as a
// reduced fraction: 5:6 for 320 x 200, 1:1 for 1600 x 1200.
struct SampleAspect {
  int num = 1;
  int den = 1;
};
SampleAspect sample_aspect_for_4_3(int width, int height);

// The lowest H.264 level (times 10: 42 for 4.2) whose limits take frames of
// width x height at this rate, with room for the reference frames the
// encoder keeps; 0 when none does.
int h264_level_for(int width, int height, const RecordingRate& rate);

// Why a video cannot be made with these settings here: a crf out of range
// or given for a lossless form, a scale too large, a size or rate no level
// of the codec takes, or an encoder this build of libavcodec lacks. nullopt when it can.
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

  // The screen as it stands at frame (a time in the rate's ticks); frames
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
