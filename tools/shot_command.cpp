/*
 * Declares the shot command and carries it out: option texts become a ShotPlan, run_shot plays it,
 * and the captured screen is written as a PNG. The options and the target are checked before the
 * run, so a mistake there does not cost the user a whole run. The program's own status is returned
 * only once the image is written; bad options give exit_usage_error, and a failed run or write
 * gives exit_failure.
 */
#include "mode13/tools/shot_command.hpp"

#include "mode13/hosts/shared/arguments.hpp"
#include "mode13/hosts/shared/interrupt.hpp"
#include "mode13/images/png_writer.hpp"
#include "mode13/pc/process/output_file.hpp"
#include "mode13/tools/cli.hpp"
#include "mode13/tools/run_report.hpp"
#include "mode13/tools/shot.hpp"

namespace mode13 {

CLI::App& add_shot_command(CommandLine& line, ShotOptions& options, ProgramList programs) {
  CLI::App& shot = line.add_command("shot",
                                    "Run a program headless and save the screen after N frames "
                                    "as an indexed PNG");
  add_program_argument(line, shot, options.program, programs);
  shot.add_option("--frames", options.frames,
                  "Complete frames before the capture (0: right after start-up)")
      ->type_name("N")
      ->required()
      ->check(check_with(parse_frame_count));
  shot.add_option("-o,--out", options.out, "The PNG file to write; - for standard output")
      ->type_name("FILE.png")
      ->required()
      ->check(output_name_check({".png"}));
  add_clock_option(shot, options.clock);
  add_key_options(shot, options.keys);
  add_mouse_options(shot, options.mouse);
  add_scale_options(shot, options.scale);
  return shot;
}

int take_shot(ProgramList programs, const ShotOptions& options, const Messages& messages) {
  // The pointer is dereferenced untested, so options.program must already be a name that
  // find_program knows.
  const pc::Program& program = *find_program(programs, options.program);
  const ImageScale scale = scale_of(options.scale);
  if (!check_image_scale(scale, messages)) return exit_usage_error;
  ShotPlan plan;
  // The check on --frames uses the same parser, so a value is present once the command line has
  // been accepted.
  plan.frames = *parse_frame_count(options.frames).value;
  plan.clock = clock_of(options.clock);
  if (!keys_of(options.keys, plan.keys, messages)) return exit_usage_error;
  if (!mouse_of(options.mouse, plan.mouse, messages)) return exit_usage_error;

  // A target that cannot be written is refused before the run.
  if (const auto error = output_target_error(options.out)) {
    messages.say(*error);
    return exit_failure;
  }
  // Held until the file is in place: a signal after the run still leaves
  // no temporary file behind.
  const hosts::InterruptSignals signals;
  const ShotResult result = run_shot(program, plan);
  // Comes before report_run, so the user hears of keys not taken even when the run gives no image.
  warn_about_keys(result, messages);
  if (!report_run(result, std::string(program.name), plan.frames, "no image written", messages)) {
    return exit_failure;
  }
  bool interrupted = false;
  const auto error = write_file_atomically(options.out, [&](std::FILE* file, std::string& reason) {
    if (!write_png(*result.capture, file, reason, scale)) return false;
    // A signal may arrive while the picture is being encoded; returning false then gives up the
    // file.
    interrupted = hosts::interrupt_requested();
    return !interrupted;
  });
  // Tested before error, so that an interrupted write is reported as such and not as a failure to
  // write.
  if (interrupted) {
    messages.say("interrupted; no image written");
    return exit_failure;
  }
  if (error) {
    messages.say(*error);
    return exit_failure;
  }
  return result.status;
}

}  // namespace mode13
