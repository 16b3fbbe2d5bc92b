// The screen as an animated GIF, written frame by frame while a program
// runs: timed at the VGA's 70 frames a second, looping forever, and exact in
// every pixel (each frame-buffer index through the colour table, scaled to
// 8 bits as for PNG). Each GIF frame stores only the rectangle whose
// colours changed, with unchanged pixels inside it transparent when that
// encodes smaller; a frame whose colour table differs from the first
// frame's carries its own.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "mode13/images/capture.hpp"
#include "mode13/images/image_scale.hpp"

namespace mode13 {

// The VGA 320 x 200 mode refreshes 70 times a second.
inline constexpr long frames_per_second = 70;

// GIF delays count hundredths of a second; each image's time is rounded on
// its own, so the delays add up to the running time.
inline constexpr std::int64_t time_centiseconds(std::int64_t ticks, std::int64_t ticks_per_second) {
  return (ticks * 100 + ticks_per_second / 2) / ticks_per_second;
}
inline constexpr std::int64_t frame_time_centiseconds(long frame) {
  return time_centiseconds(frame, frames_per_second);
}

class GifRecorder {
 public:
  // Writes to file (left open, the caller's) with images at scale, the
  // times given to add and finish counted in ticks_per_second (by default
  // the screen's frames). A recorder destroyed before finish writes nothing
  // more.
  GifRecorder(std::FILE* file, const ImageScale& scale,
              std::int64_t ticks_per_second = frames_per_second);
  ~GifRecorder();
  GifRecorder(const GifRecorder&) = delete;
  GifRecorder& operator=(const GifRecorder&) = delete;

  // The screen as it stands at frame (a time in ticks); frames come in
  // increasing order. Each shows until the next one's time; a screen that
  // looks just as the one before adds no GIF frame but shows the one before
  // for longer. False on a failure (error() says why); nothing more is
  // written after one.
  bool add(const Capture& screen, long frame);
  // Ends the recording at end_frame, the time the last screen shows until
  // (after the last frame added), and writes the trailer.
  bool finish(long end_frame);

  const std::string& error() const;
  // GIF frames written so far.
  long images_written() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace mode13
