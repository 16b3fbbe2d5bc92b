#include "tools/record.hpp"

#include <memory>

#include "images/capture.hpp"
#include "images/gif_writer.hpp"
#include "images/output_file.hpp"

namespace mode13 {
namespace {

long written(const GifRecorder& recorder) { return recorder.images_written(); }
long written(const VideoRecorder& recorder) { return recorder.frames_written(); }

// Runs the program and hands every plan.every-th screen to the recorder
// make_recorder(file) gives, then finishes it at the end of the run.
template <typename MakeRecorder>
RecordResult record_with(const pc::Program& program, const RecordPlan& plan,
                         const std::string& path, const RecordProgress& progress,
                         const MakeRecorder& make_recorder) {
  RecordResult result;
  if (plan.frames < 1 || plan.every < 1) {
    result.write_error = "a recording needs at least one frame, keeping every first or later";
    return result;
  }
  bool run_failed = false;
  const auto write = [&](std::FILE* file, std::string& error) {
    auto recorder = make_recorder(file);
    hosts::HeadlessOptions run;
    run.frames = plan.frames - 1;
    run.clock = plan.clock;
    run.keys = plan.keys;
    run.standard_error = plan.standard_error;
    run.observe = [&](long frame) {
      if (frame % plan.every == 0 && !recorder->add(capture_screen(), frame)) return false;
      if (progress) progress(frame + 1, plan.frames);
      return true;
    };
    static_cast<hosts::HeadlessRun&>(result) = hosts::run_headless(program, run);
    if (result.outcome != hosts::HeadlessRun::Outcome::completed) {
      run_failed = true;
      return false;
    }
    if (!recorder->finish(plan.frames)) {
      error = recorder->error();
      return false;
    }
    result.images = written(*recorder);
    return true;
  };
  const auto error = write_file_atomically(path, write);
  if (error && !run_failed) result.write_error = error;
  return result;
}

}  // namespace

RecordResult record_gif(const pc::Program& program, const RecordPlan& plan, const std::string& path,
                        const RecordProgress& progress) {
  return record_with(program, plan, path, progress, [&](std::FILE* file) {
    return std::make_unique<GifRecorder>(file, plan.scale);
  });
}

RecordResult record_video(const pc::Program& program, const RecordPlan& plan,
                          const VideoSettings& video, const std::string& path,
                          const RecordProgress& progress) {
  RecordPlan video_plan = plan;
  video_plan.every = video.every;
  video_plan.scale = video.scale;
  return record_with(program, video_plan, path, progress,
                     [&](std::FILE* file) { return std::make_unique<VideoRecorder>(file, video); });
}

}  // namespace mode13
