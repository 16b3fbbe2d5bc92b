/*
 * Records a headless run through one shared template; the GIF and video entry points differ in the
 * recorder they supply and in whose rate and scale they use. The run takes place inside the
 * callback given to write_file_atomically, so the file is open before the program starts. An
 * observer hands over the chosen screens, and a completed run then finishes the recorder with the
 * end time. Trouble with the run stays in the outcome, while trouble with the plan or the file
 * goes to write_error.
 */
#include "mode13/tools/record.hpp"

#include <memory>

#include "mode13/images/capture.hpp"
#include "mode13/images/gif_writer.hpp"
#include "mode13/pc/process/output_file.hpp"

namespace mode13 {
namespace {

long written(const GifRecorder& recorder) { return recorder.images_written(); }
long written(const VideoRecorder& recorder) { return recorder.frames_written(); }

// Runs the program and hands the screens plan.rate picks, timed in its
// ticks, to the recorder make_recorder(file) gives, then finishes it at the
// end of the run.
template <typename MakeRecorder>
RecordResult record_with(const pc::Program& program, const RecordPlan& plan,
                         const std::string& path, const RecordProgress& progress,
                         const MakeRecorder& make_recorder) {
  RecordResult result;
  if (plan.frames < 1) {
    result.write_error = "a recording needs at least one frame";
    return result;
  }
  if (const auto rate_error = plan.rate.error()) {
    result.write_error = rate_error;
    return result;
  }
  bool run_failed = false;
  const auto write = [&](std::FILE* file, std::string& error) {
    auto recorder = make_recorder(file);
    hosts::HeadlessOptions run;
    // The start-up screen counts as the first one: 700 screens take 699 frames.
    run.frames = plan.frames - 1;
    run.clock = plan.clock;
    run.keys = plan.keys;
    run.mouse = plan.mouse;
    run.standard_error = plan.standard_error;
    run.observe = [&](long frame) {
      const auto starts = plan.rate.frame_starting_at(frame);
      if (starts && !recorder->add(capture_screen(), static_cast<long>(*starts))) return false;
      if (progress) progress(frame + 1, plan.frames);
      return true;
    };
    // Assigns only the base part, so write_error and images keep their values.
    static_cast<hosts::HeadlessRun&>(result) = hosts::run_headless(program, run);
    // Counted before the outcome is tested, so that a failed run reports its images too.
    result.images = written(*recorder);
    if (result.outcome != hosts::HeadlessRun::Outcome::completed) {
      run_failed = true;
      return false;
    }
    if (!recorder->finish(static_cast<long>(plan.rate.screen_start(plan.frames)))) {
      error = recorder->error();
      return false;
    }
    result.images = written(*recorder);  // the last ones, held back until the end
    return true;
  };
  const auto error = write_file_atomically(path, write);
  // A failed run makes the callback fail as well; that error is dropped, as the outcome already
  // tells it.
  if (error && !run_failed) result.write_error = error;
  return result;
}

}  // namespace

RecordResult record_gif(const pc::Program& program, const RecordPlan& plan, const std::string& path,
                        const RecordProgress& progress) {
  return record_with(program, plan, path, progress, [&](std::FILE* file) {
    return std::make_unique<GifRecorder>(file, plan.scale, plan.rate.ticks_per_second());
  });
}

RecordResult record_video(const pc::Program& program, const RecordPlan& plan,
                          const VideoSettings& video, const std::string& path,
                          const RecordProgress& progress) {
  RecordPlan video_plan = plan;
  // record_with reads the rate from the plan, so a copy gets the video's values and the caller's
  // plan stays unchanged.
  video_plan.rate = video.rate;
  video_plan.scale = video.scale;
  return record_with(program, video_plan, path, progress,
                     [&](std::FILE* file) { return std::make_unique<VideoRecorder>(file, video); });
}

}  // namespace mode13
