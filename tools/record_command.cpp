/*
 * Turns the text options of a recording into a plan and, for a video, its settings, then runs it
 * and reports the result as an exit status. The checks registered with the options use the same
 * parse functions whose values are later read without a test, so options have to pass the command
 * line parser first. Rules that span several options, the target and the estimated size are
 * checked before the program starts. During the run a process-wide size limit holds and a progress
 * line is drawn, which makes way for whatever the program writes to standard error.
 */
#include "mode13/tools/record_command.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "mode13/hosts/shared/arguments.hpp"
#include "mode13/hosts/shared/interrupt.hpp"
#include "mode13/images/video_writer.hpp"
#include "mode13/pc/console.hpp"
#include "mode13/pc/process/output_file.hpp"
#include "mode13/tools/cli.hpp"
#include "mode13/tools/progress_line.hpp"
#include "mode13/tools/record.hpp"
#include "mode13/tools/run_report.hpp"

namespace mode13 {
namespace {

// The screens kept: --fps's rate, or every --every-th screen (by default
// default_step-th).
RecordingRate rate_of(const RecordOptions& options, long default_step) {
  // Read without a test, as the option's check has parsed the same text already. --fps excludes
  // --every, so at most one of the two is set.
  if (!options.fps.empty())
    return RecordingRate::per_second(*parse_recording_fps(options.fps).value);
  // The caller supplies the step for when neither is given: 2 for a GIF plan, 1 for a video.
  return RecordingRate::every(options.every.empty() ? default_step
                                                    : *parse_every(options.every).value);
}

// The video's scale: --size, --scale and --aspect, or the default for the form.
ImageScale video_scale_of(const RecordOptions& options) {
  if (!options.size.empty()) {
    const VideoSize size = *parse_video_size(options.size).value;
    ImageScale scale;
    scale.exact_width = size.width;
    scale.exact_height = size.height;
    return scale;
  }
  // --aspect alone counts as a choice of scale; the form's default applies only when neither
  // option is given.
  return options.scale.scale.empty() && !options.scale.aspect
             ? default_video_scale(options.lossless)
             : scale_of(options.scale);
}

// The video a recording to options.out makes; nullopt, with a message,
// when it cannot be made.
std::optional<VideoSettings> video_settings_of(const RecordOptions& options,
                                               const Messages& messages) {
  VideoSettings video;
  // Has a value only because make_recording calls this after finding a container for the same
  // name.
  video.container = *video_container_for(options.out);
  video.lossless = options.lossless;
  if (!options.crf.empty()) video.crf = *parse_crf(options.crf).value;
  video.rate = rate_of(options, 1);
  // The parser does not exclude these from one another, so the clash is caught here, before
  // video_scale_of would let --size win silently.
  if (!options.size.empty() && (!options.scale.scale.empty() || options.scale.aspect)) {
    messages.say("--size gives the video's size itself: not with --scale or --aspect");
    return std::nullopt;
  }
  video.scale = video_scale_of(options);
  // Takes the settings as a whole, so it has to come after the quality, rate and scale are filled
  // in.
  if (const auto error = video_settings_error(video)) {
    messages.say(*error);
    return std::nullopt;
  }
  return video;
}

// False, with a message, when a GIF cannot be made with the options given.
bool check_gif_options(const RecordOptions& options, const RecordPlan& plan,
                       const Messages& messages) {
  if (options.lossless || !options.crf.empty()) {
    messages.say(std::string(options.lossless ? "--lossless" : "--crf") +
                 " is for video files; a GIF is always exact");
    return false;
  }
  if (!options.size.empty()) {
    messages.say("--size is for video files; a GIF takes --scale and --aspect");
    return false;
  }
  if (!check_image_scale(plan.scale, messages)) return false;
  // GIF delays count hundredths: above 50 frames a second some are 1/100 s.
  const RecordingRate& rate = plan.rate;
  // The rate is a fraction, compared by multiplying so that nothing is rounded. This is a note
  // only, and the recording goes ahead. Without --fps only --every 1 can get here: it gives 70
  // frames a second, while --every 2 gives 35.
  if (rate.numerator() > 50 * rate.denominator()) {
    messages.say(std::string("note: ") + (options.fps.empty() ? "--every 1" : "--fps above 50") +
                 " gives delays under 2/100 s, which most browsers play slower");
  }
  return true;
}

// False, with a message, when the recording would likely grow past max_bytes.
bool check_recording_size(const RecordPlan& plan, const std::optional<VideoSettings>& video,
                          std::uint64_t max_bytes, const Messages& messages) {
  // Counts the pictures kept, not the screens run: 700 screens at 35 frames a second come to about
  // 350.
  const long images = (video ? video->rate : plan.rate).frames_within(plan.frames);
  const RecordingKind kind = !video            ? RecordingKind::gif
                             : video->lossless ? RecordingKind::lossless_video
                                               : RecordingKind::lossy_video;
  const ImageScale& scale = video ? video->scale : plan.scale;
  // For example, 350 GIF images of 320 x 200 are put at 350 * (64000 / 8 + 64) = 2822400 bytes,
  // far below the default limit.
  const std::uint64_t estimate = estimated_recording_bytes(kind, images, scale);
  if (estimate <= max_bytes) return true;
  messages.say(
      std::to_string(images) + (images == 1 ? " picture" : " pictures") + " of " +
      std::to_string(scale.width()) + " x " + std::to_string(scale.height()) +
      " would take about " + size_text(estimate) + ", more than a recording may take (--max-size " +
      size_text(max_bytes) +
      "); give fewer --frames, a larger --every, a smaller --scale or a larger --max-size");
  return false;
}

// What a recording that did not end as planned left: none in a file, but
// what went out to a pipe or a device is out.
std::string what_was_left(const RecordResult& result, const std::string& out) {
  if (!written_directly(out)) return "no recording written";
  const std::string where = out == "-" ? "standard output" : "'" + out + "'";
  return std::to_string(result.images) + (result.images == 1 ? " picture" : " pictures") +
         " went to " + where + ", with no end";
}

}  // namespace

// Options are stored as text. The checks here only accept or refuse them, and make_recording
// parses them again for their values, so a check and its later parse must use the same function.
CLI::App& add_record_command(CommandLine& line, RecordOptions& options, ProgramList programs) {
  CLI::App& record = line.add_command(
      "record",
      "Run a program headless and save its screens as an animated GIF (320 x 200 unless --aspect "
      "or --scale) or as a video that every player shows at 4:3 (H.264 in .mp4 or .mkv, VP9 in "
      ".webm)");
  add_program_argument(line, record, options.program, programs);
  record
      .add_option("--frames", options.frames,
                  "Screens to record: the one right after start-up, then one after each "
                  "frame; 700 make 10 seconds")
      ->type_name("N")
      ->required()
      ->check(check_with(parse_recording_length));
  record
      .add_option("-o,--out", options.out,
                  "The file to write, its extension saying what it is: .gif for an animated "
                  "GIF, .mp4, .webm or .mkv for a video; - for a GIF on standard output")
      ->type_name("FILE")
      ->required()
      ->check(output_name_check({".gif", ".mp4", ".webm", ".mkv"}));
  add_clock_option(record, options.clock);
  add_key_options(record, options.keys);
  add_mouse_options(record, options.mouse);
  record
      .add_option("--every", options.every,
                  "Keep every K-th screen (default 2 for a GIF, as browsers slow down "
                  "shorter delays; 1 for a video): 70 / K frames a second")
      ->type_name("K")
      ->check(check_with(parse_every));
  // --every has to be added before this option, since get_option looks it up by name and throws
  // when it is not there.
  record
      .add_option("--fps", options.fps,
                  "The recording's frame rate, 1..70 frames a second, instead of --every: each "
                  "frame shows the screen as it stands when the frame begins, so 60 or 30 stay "
                  "smooth and the recording lasts exactly as long as the run (run's --fps is "
                  "another thing, the frame-rate counter)")
      ->type_name("N")
      ->check(check_with(parse_recording_fps))
      ->excludes(record.get_option("--every"));
  add_scale_options(record, options.scale);
  // Accepted here for either kind of file: check_gif_options refuses it for a GIF, and
  // video_settings_of refuses it beside --scale or --aspect.
  record
      .add_option("--size", options.size,
                  "Video only: frames of W x H pixels (320..4096 x 200..4096, even for the lossy "
                  "forms), the screen enlarged by nearest neighbour and shown at 4:3 whatever the "
                  "shape; instead of --scale and --aspect")
      ->type_name("WxH")
      ->check(check_with(parse_video_size));
  record.add_flag(
      "--lossless", options.lossless,
      "Video only: store the exact colours (RGB H.264 in .mp4, RGB VP9 in .webm, FFV1 in .mkv), "
      "at 320 x 200 with pixels shown 5:6 (so at 4:3) unless --scale, --aspect or --size say "
      "otherwise; not every player shows these");
  record
      .add_option(
          "--crf", options.crf,
          "Video only: the quality, lower is better: 0..51 for H.264 (default " +
              std::to_string(default_h264_crf) + "), 0..63 for VP9 (default " +
              std::to_string(default_vp9_crf) +
              "). Without --scale, --aspect or --size a lossy video is 1600 x 1200, as --aspect")
      ->type_name("N")
      ->check(check_with(parse_crf));
  // Needs no default here: RecordOptions starts with the default text, so make_recording has
  // something to parse even when the option is not given.
  record
      .add_option("--max-size", options.max_size,
                  std::string("The most the file may take, such as 500M or 20G (default ") +
                      default_max_recording_text +
                      "): a recording likely to be larger is refused before it starts, and "
                      "one that grows larger is stopped and not kept")
      ->type_name("SIZE")
      ->check(check_with(parse_size));
  return record;
}

int make_recording(ProgramList programs, const RecordOptions& options, const Messages& messages,
                   bool err_is_terminal) {
  // find_program gives nullptr for an unknown name, so options.program must already be known to be
  // in programs.
  const pc::Program& program = *find_program(programs, options.program);
  RecordPlan plan;
  plan.frames = *parse_recording_length(options.frames).value;
  // This rate and the scale below serve the GIF; record_video puts the video's own in their place.
  plan.rate = rate_of(options, default_every);
  plan.scale = scale_of(options.scale);
  plan.clock = clock_of(options.clock);
  if (!keys_of(options.keys, plan.keys, messages)) return exit_usage_error;
  if (!mouse_of(options.mouse, plan.mouse, messages)) return exit_usage_error;

  std::optional<VideoSettings> video;
  // The output name decides the kind. Whatever has no video container, such as .gif or -, is made
  // as a GIF, and video stays empty from here on.
  if (video_container_for(options.out)) {
    video = video_settings_of(options, messages);
    if (!video) return exit_usage_error;
  } else if (!check_gif_options(options, plan, messages)) {
    return exit_usage_error;
  }
  // A target that cannot be written is refused before the run.
  if (const auto error = output_target_error(options.out)) {
    messages.say(*error);
    return exit_failure;
  }
  const std::uint64_t max_bytes = *parse_size(options.max_size).value;
  if (!check_recording_size(plan, video, max_bytes, messages)) return exit_usage_error;

  const std::string name(program.name);
  const hosts::InterruptSignals signals;  // until the file is in place
  // Set once the estimate has passed, since an estimate can be too low. The limit covers files the
  // process writes, and its destructor puts the earlier limit back on return.
  const FileSizeLimit size_limit(max_bytes);
  RecordResult result;
  {
    // The inner block ends before anything is reported, so the destructor has blanked the line by
    // the time the messages below appear.
    ProgressLine progress(messages.stream(), err_is_terminal,
                          messages.name() + ": recording " + name);
    // What the program writes (ringdemo's credit line) takes the progress
    // line's place rather than running on from it.
    plan.standard_error = [&](std::string_view text) {
      // The text goes straight to the descriptor, past the stream's buffer. Without clearing and
      // flushing first, the blanking could come out after the program's text and wipe it.
      progress.clear();
      messages.stream() << std::flush;
      return pc::write_all(STDERR_FILENO, text);
    };
    const auto update = [&](long done, long total) { progress.update(done, total); };
    result = video ? record_video(program, plan, *video, options.out, update)
                   : record_gif(program, plan, options.out, update);
  }
  warn_about_keys(result, messages);
  // Comes before write_error is looked at: record_with leaves that unset for a failed run, so the
  // outcome is the only sign of the failure.
  if (!report_run(result, name, plan.frames - 1, what_was_left(result, options.out), messages)) {
    return exit_failure;
  }
  if (result.write_error) {
    messages.say(*result.write_error);
    // By now errno survives only as the text at the end of the message, so the size limit is
    // recognised by that ending. When a lower limit was in force before, binds() is false and
    // --max-size is not blamed.
    if (size_limit.binds() && result.write_error->ends_with(std::strerror(EFBIG))) {
      messages.say("a recording may take " + size_text(max_bytes) +
                   " (--max-size); nothing was kept");
    }
    return exit_failure;
  }
  // The recording is in place, yet the status can still be nonzero when the program itself ended
  // with one.
  return result.status;
}

}  // namespace mode13
