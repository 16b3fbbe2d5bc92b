#include "tools/record.hpp"

#include "tools/capture.hpp"
#include "tools/gif_writer.hpp"
#include "tools/output_file.hpp"

namespace mode13 {

RecordResult record_gif(const pc::Program& program, const RecordPlan& plan, const std::string& path,
                        const RecordProgress& progress) {
  RecordResult result;
  if (plan.frames < 1 || plan.every < 1) {
    result.write_error = "a recording needs at least one frame, keeping every first or later";
    return result;
  }
  bool run_failed = false;
  const auto write = [&](std::FILE* file, std::string& error) {
    GifRecorder recorder(file, plan.scale);
    hosts::HeadlessOptions run;
    run.frames = plan.frames - 1;
    run.clock = plan.clock;
    run.keys = plan.keys;
    run.observe = [&](long frame) {
      if (frame % plan.every == 0 && !recorder.add(capture_screen(), frame)) return false;
      if (progress) progress(frame + 1, plan.frames);
      return true;
    };
    static_cast<hosts::HeadlessRun&>(result) = hosts::run_headless(program, run);
    if (result.outcome != hosts::HeadlessRun::Outcome::completed) {
      run_failed = true;
      return false;
    }
    if (!recorder.finish(plan.frames)) {
      error = recorder.error();
      return false;
    }
    result.images = recorder.images_written();
    return true;
  };
  const auto error = write_file_atomically(path, write);
  if (error && !run_failed) result.write_error = error;
  return result;
}

}  // namespace mode13
