// Recording a program headless, frame by frame, into an animated GIF or a
// video file.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mode13/hosts/headless/headless.hpp"
#include "mode13/images/image_scale.hpp"
#include "mode13/images/recording_rate.hpp"
#include "mode13/images/video_writer.hpp"

namespace mode13 {

// Browsers show GIF delays under 2/100 s much slower, so by default every
// second screen is kept: 2/70 s each.
inline constexpr long default_every = 2;

struct RecordPlan {
  long frames = 1;  // screens recorded: after start-up, then after each of frames - 1 frames
  // Which screens are kept: by default screens 0, 2, 4, ...
  RecordingRate rate = RecordingRate::every(default_every);
  ImageScale scale;                          // how large the images are
  std::optional<std::int64_t> clock;         // a fixed clock (UTC seconds); nullopt: the host clock
  std::vector<hosts::PlannedKey> keys;       // in the order given; several may share a frame
  std::vector<hosts::PlannedMouse> mouse{};  // none: no pointing device
  // Where the program's standard error goes; none: the process's.
  std::function<bool(std::string_view)> standard_error;
};

struct RecordResult : hosts::HeadlessRun {
  // Set when the file could not be written; a run that failed (see the
  // outcome) writes no file either.
  std::optional<std::string> write_error;
  long images = 0;  // GIF or video frames written, by the end of a run that failed too
};

// Told (screens done, screens in all) at each frame boundary.
using RecordProgress = std::function<void(long done, long total)>;

// Runs the program for plan.frames screens, each shown for 1/70 s, keeps
// those plan.rate picks, each shown from the time its frame begins, and
// writes them to path as a looping GIF, or nothing when the run or the
// writing fails. Ends the program with Esc afterwards.
RecordResult record_gif(const pc::Program& program, const RecordPlan& plan, const std::string& path,
                        const RecordProgress& progress = {});

// As record_gif, into a video file of the container and form video asks
// for; plan.rate and plan.scale are taken over video's own.
RecordResult record_video(const pc::Program& program, const RecordPlan& plan,
                          const VideoSettings& video, const std::string& path,
                          const RecordProgress& progress = {});

}  // namespace mode13
