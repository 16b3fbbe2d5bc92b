#include "tools/cli.hpp"

#include <sys/stat.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/headless/headless.hpp"
#include "hosts/screensaver/screensaver.hpp"
#include "hosts/shared/interrupt.hpp"
#include "hosts/terminal/terminal.hpp"
#include "hosts/terminal/terminal_session.hpp"
#include "hosts/window/window.hpp"
#include "images/image_scale.hpp"
#include "images/output_file.hpp"
#include "images/png_writer.hpp"
#include "pc/video.hpp"
#include "tools/arguments.hpp"
#include "tools/messages.hpp"
#include "tools/programs.hpp"
#include "tools/progress_line.hpp"
#include "tools/record.hpp"
#include "tools/recording_size.hpp"
#include "tools/shot.hpp"
#include "images/video_writer.hpp"

namespace mode13 {
namespace {

// A CLI11 check from one of the argument parsers: its message, or empty.
// No description: the option's type name already says what is expected.
template <typename Parse>
CLI::Validator check_with(Parse parse) {
  return CLI::Validator([parse](std::string& text) { return parse(text).error; }, "");
}

// CLI11's messages in plainer words where they are terse.
std::string plain_message(const CLI::App* failed, const CLI::Error& e) {
  const std::string what = e.what();
  std::smatch m;
  static const std::regex repeated("^(\\S+): At Most 1 required but received (\\d+)$");
  static const std::regex missing("^(\\S+): 1 required \\S* ?missing$");
  static const std::regex unexpected("^The following arguments? (?:was|were) not expected: (.*)$");
  if (std::regex_match(what, m, repeated)) {
    return m[1].str() + " was given " + m[2].str() + " times; give it once\n" +
           "Run with --help for more information.\n";
  }
  if (std::regex_match(what, m, missing)) {
    return m[1].str() + " needs a value\nRun with --help for more information.\n";
  }
  if (std::regex_match(what, m, unexpected)) {
    // The list names the extras; an option among them is the likelier slip.
    std::istringstream extras(m[1].str());
    std::string first, option, word;
    while (extras >> word) {
      if (first.empty()) first = word;
      if (option.empty() && word.size() > 1 && word.starts_with("-")) option = word;
    }
    const std::string where = failed->get_parent() != nullptr ? " for " + failed->get_name() : "";
    return (option.empty() ? "unexpected argument " + first : "unknown option " + option) + where +
           "\nRun with --help for more information.\n";
  }
  return CLI::FailureMessage::simple(failed, e);
}

// The output's name must say its format, so that a shot is never a PNG named
// .gif; - (standard output), a device or a FIFO (/dev/stdout, a pipe) has
// no name to check.
CLI::Validator output_name_check(std::vector<std::string> extensions) {
  return CLI::Validator(
      [extensions](std::string& name) -> std::string {
        if (name == "-") return {};
        struct stat st {};
        if (::stat(name.c_str(), &st) == 0 && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) {
          return {};
        }
        std::string extension = std::filesystem::path(name).extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        for (const auto& allowed : extensions) {
          if (extension == allowed) return {};
        }
        std::string names;
        for (const auto& allowed : extensions) names += (names.empty() ? "" : " or ") + allowed;
        return "'" + name + "' should end in " + names;
      },
      "");
}

struct Arguments {
  ProgramList programs;
  std::string program;
  std::string frames;
  std::string out;
  std::string clock;
  std::vector<std::string> keys;
  std::string key_list;
  std::string every;  // empty: the default for the kind of file
  std::string scale;  // empty: the default for the kind of file
  bool aspect = false;
  bool lossless = false;
  std::string crf;
  std::string max_size = default_max_recording_text;
  std::string fps = "70";
  bool fullscreen = false;
  bool square_pixels = false;
  bool report_startup = false;
  bool verbose = false;
  std::string capture_dir;
  std::string window_size;
  std::string window_scale;
  bool integer = false;
  std::string terminal;  // empty: a window; "auto", "symbols", "sixels" or "kitty"
  bool report_terminal = false;
  std::string window_id;
  bool root = false;
};

void add_program_argument(CLI::App& command, Arguments& args) {
  const ProgramList programs = args.programs;
  auto check_program_name = [programs](const std::string& name) -> std::string {
    if (find_program(programs, name) != nullptr) return {};
    return "unknown program '" + name + "'; known programs: " + program_names(programs);
  };
  command.add_option("PROGRAM", args.program, "The program to run (see mode13 list)")
      ->type_name("")
      ->required()
      ->check(CLI::Validator(check_program_name, ""));
}

const pc::Program& program_of(const Arguments& args) {
  return *find_program(args.programs, args.program);
}

void add_clock_option(CLI::App& command, Arguments& args) {
  command
      .add_option("--clock", args.clock,
                  "Fix the PC clock at this instant, read as UTC (so the program's random seed "
                  "is fixed too); default: the host clock")
      ->type_name("YYYY-MM-DDTHH:MM:SS")
      ->check(check_with(parse_clock_text));
}

std::optional<std::int64_t> clock_of(const Arguments& args) {
  if (args.clock.empty()) return std::nullopt;
  return parse_clock_text(args.clock).value;
}

// One command a line: "'shot' after 'record': give one command at a time"
// when a second command's name stands where no option takes it as a value
// (so --out list is still a file named list).
std::optional<std::string> second_command(int argc, const char* const* argv,
                                          const std::vector<const CLI::App*>& commands) {
  const CLI::App* first = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word == "--") break;
    if (word.starts_with("-")) {
      if (first == nullptr || word.find('=') != std::string_view::npos) continue;
      const CLI::Option* option = first->get_option_no_throw(std::string(word));
      if (option != nullptr && option->get_type_size_max() > 0) ++i;  // its value
      continue;
    }
    for (const CLI::App* command : commands) {
      if (command->get_name() != word) continue;
      if (first == nullptr) {
        first = command;
      } else {
        return "'" + std::string(word) + "' after '" + first->get_name() +
               "': give one command at a time";
      }
    }
  }
  return std::nullopt;
}

// status, unless what went to out could not all be written (a full disk,
// a closed pipe): then a message and exit_failure.
int written_out(std::ostream& out, const Messages& messages, int status) {
  errno = 0;
  if (out.flush()) return status;
  const int error = errno;
  messages.say("cannot write to standard output" +
               (error != 0 ? std::string(": ") + std::strerror(error) : std::string()));
  return exit_failure;
}

int list_programs(ProgramList programs, std::ostream& out) {
  std::size_t width = 0;
  for (const auto* program : programs) width = std::max(width, program->name.size());
  for (const auto* program : programs) {
    out << program->name << std::string(width - program->name.size() + 2, ' ') << program->summary
        << '\n';
  }
  return 0;
}

std::string frames_text(long count) {
  return std::to_string(count) + (count == 1 ? " frame" : " frames");
}

void add_key_option(CLI::App& command, Arguments& args) {
  command
      .add_option("--key", args.keys,
                  "Type KEY just before frame FRAME's keyboard poll (frames count from 1); "
                  "may be given many times")
      ->type_name("FRAME:KEY")
      ->allow_extra_args(false)
      ->check(check_with(parse_key_press));
  command
      .add_option("--keys", args.key_list,
                  "Type the keys listed in FILE, FRAME:KEY as for --key, separated by spaces or "
                  "lines (# begins a comment); before the --key ones")
      ->type_name("FILE");
}

void add_scale_options(CLI::App& command, Arguments& args) {
  command
      .add_option("--scale", args.scale,
                  "Draw each pixel as a block of S x S (nearest neighbour; default 1)")
      ->type_name("S")
      ->check(check_with(parse_scale));
  command.add_flag("--aspect", args.aspect,
                   "Show the screen at 4:3 as a VGA monitor did: each pixel 5 x 6 "
                   "(1600 x 1200 at scale 1)");
}

// The --keys file's keys, then the --key ones; false, with a message, when
// the file cannot be read or has a mistake.
bool keys_of(const Arguments& args, std::vector<hosts::PlannedKey>& keys,
             const Messages& messages) {
  if (!args.key_list.empty()) {
    auto listed = read_key_list(args.key_list);
    if (!listed.value) {
      messages.say(listed.error);
      return false;
    }
    keys = std::move(*listed.value);
  }
  for (const auto& key : args.keys) keys.push_back(*parse_key_press(key).value);
  return true;
}

ImageScale scale_of(const Arguments& args) {
  return ImageScale{args.scale.empty() ? 1 : *parse_scale(args.scale).value, args.aspect};
}

// One line for each kind of key that was not taken, however many there were.
void warn_about_keys(const hosts::HeadlessRun& result, const Messages& messages) {
  const auto warn = [&](const std::vector<hosts::PlannedKey>& keys, const char* one,
                        const char* many) {
    if (keys.size() == 1) messages.say("key " + keys.front().text + one);
    if (keys.size() > 1) {
      messages.say(std::to_string(keys.size()) + " keys" + many +
                   " (the first: " + keys.front().text + ")");
    }
  };
  warn(result.dropped_keys, " was dropped: the keyboard buffer was full",
       " were dropped: the keyboard buffer was full");
  warn(result.unused_keys, " comes after the last frame and was not typed",
       " come after the last frame and were not typed");
}

// Says why a run gave no file; true when it ran as planned. last_frame is
// the frame the run had to complete.
bool report_run(const hosts::HeadlessRun& result, const std::string& name, long last_frame,
                const char* output, const Messages& messages) {
  const std::string none = std::string("; no ") + output + " written";
  switch (result.outcome) {
    case hosts::HeadlessRun::Outcome::ended_during_start:
      messages.say(name + " ended during start-up with status " + std::to_string(result.status) +
                   none);
      return false;
    case hosts::HeadlessRun::Outcome::ended_early:
      messages.say(name + " ended after " + frames_text(result.frames_completed) +
                   ", before frame " + std::to_string(last_frame) + none);
      return false;
    case hosts::HeadlessRun::Outcome::did_not_quit:
      messages.say(name + " did not end within " + std::to_string(hosts::quit_grace_frames) +
                   " frames after Esc" + none);
      return false;
    case hosts::HeadlessRun::Outcome::interrupted:
      messages.say("interrupted after " + frames_text(result.frames_completed) + "; " + name +
                   " was ended with Esc" + none);
      return false;
    case hosts::HeadlessRun::Outcome::completed:
      break;
  }
  return true;
}

// False, with a message, when images at the scale asked for are too large.
bool check_image_scale(const ImageScale& scale, const Messages& messages) {
  if (const auto error = image_scale_error(scale)) {
    messages.say(*error);
    return false;
  }
  return true;
}

int take_shot(const Arguments& args, const Messages& messages) {
  const pc::Program& program = program_of(args);
  const ImageScale scale = scale_of(args);
  if (!check_image_scale(scale, messages)) return exit_usage_error;
  ShotPlan plan;
  plan.frames = *parse_frame_count(args.frames).value;
  plan.clock = clock_of(args);
  if (!keys_of(args, plan.keys, messages)) return exit_usage_error;

  // A target that cannot be written is refused before the run.
  if (const auto error = output_target_error(args.out)) {
    messages.say(*error);
    return exit_failure;
  }
  // Held until the file is in place: a signal after the run still leaves
  // no temporary file behind.
  const hosts::InterruptSignals signals;
  const ShotResult result = run_shot(program, plan);
  warn_about_keys(result, messages);
  if (!report_run(result, std::string(program.name), plan.frames, "image", messages)) {
    return exit_failure;
  }
  bool interrupted = false;
  const auto error = write_file_atomically(args.out, [&](std::FILE* file, std::string& reason) {
    if (!write_png(*result.capture, file, reason, scale)) return false;
    interrupted = hosts::interrupt_requested();
    return !interrupted;
  });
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

// The video a recording to args.out makes, from the options given; nullopt,
// with a message, when it cannot be made.
std::optional<VideoSettings> video_settings_of(const Arguments& args, const Messages& messages) {
  VideoSettings video;
  video.container = *video_container_for(args.out);
  video.lossless = args.lossless;
  if (!args.crf.empty()) video.crf = *parse_crf(args.crf).value;
  video.every = args.every.empty() ? 1 : *parse_every(args.every).value;
  video.scale =
      args.scale.empty() && !args.aspect ? default_video_scale(args.lossless) : scale_of(args);
  if (const auto error = video_settings_error(video)) {
    messages.say(*error);
    return std::nullopt;
  }
  return video;
}

// False, with a message, when a GIF cannot be made with the options given.
bool check_gif_options(const Arguments& args, const RecordPlan& plan, const Messages& messages) {
  if (args.lossless || !args.crf.empty()) {
    messages.say(std::string(args.lossless ? "--lossless" : "--crf") +
                 " is for video files; a GIF is always exact");
    return false;
  }
  if (!check_image_scale(plan.scale, messages)) return false;
  if (plan.every == 1) {
    messages.say("note: --every 1 gives delays under 2/100 s, which most browsers play slower");
  }
  return true;
}

// The whole of text to descriptor 2, as a program writes it.
bool write_standard_error_directly(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// False, with a message, when the recording would likely grow past max_bytes.
bool check_recording_size(const RecordPlan& plan, const std::optional<VideoSettings>& video,
                          std::uint64_t max_bytes, const Messages& messages) {
  const long every = video ? video->every : plan.every;
  const long images = (plan.frames + every - 1) / every;
  const RecordingKind kind = !video            ? RecordingKind::gif
                             : video->lossless ? RecordingKind::lossless_video
                                               : RecordingKind::lossy_video;
  const ImageScale& scale = video ? video->scale : plan.scale;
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

int record(const Arguments& args, const Messages& messages, bool err_is_terminal) {
  const pc::Program& program = program_of(args);
  RecordPlan plan;
  plan.frames = *parse_recording_length(args.frames).value;
  plan.every = args.every.empty() ? default_every : *parse_every(args.every).value;
  plan.scale = scale_of(args);
  plan.clock = clock_of(args);
  if (!keys_of(args, plan.keys, messages)) return exit_usage_error;

  std::optional<VideoSettings> video;
  if (video_container_for(args.out)) {
    video = video_settings_of(args, messages);
    if (!video) return exit_usage_error;
  } else if (!check_gif_options(args, plan, messages)) {
    return exit_usage_error;
  }
  // A target that cannot be written is refused before the run.
  if (const auto error = output_target_error(args.out)) {
    messages.say(*error);
    return exit_failure;
  }
  const std::uint64_t max_bytes = *parse_size(args.max_size).value;
  if (!check_recording_size(plan, video, max_bytes, messages)) return exit_usage_error;

  const std::string name(program.name);
  const hosts::InterruptSignals signals;  // until the file is in place
  const FileSizeLimit size_limit(max_bytes);
  RecordResult result;
  {
    ProgressLine progress(messages.stream(), err_is_terminal,
                          messages.name() + ": recording " + name);
    // What the program writes (ringdemo's credit line) takes the progress
    // line's place rather than running on from it.
    plan.standard_error = [&](std::string_view text) {
      progress.clear();
      messages.stream() << std::flush;
      return write_standard_error_directly(text);
    };
    const auto update = [&](long done, long total) { progress.update(done, total); };
    result = video ? record_video(program, plan, *video, args.out, update)
                   : record_gif(program, plan, args.out, update);
  }
  warn_about_keys(result, messages);
  if (!report_run(result, name, plan.frames - 1, "recording", messages)) return exit_failure;
  if (result.write_error) {
    messages.say(*result.write_error);
    if (size_limit.binds() && result.write_error->ends_with(std::strerror(EFBIG))) {
      messages.say("a recording may take " + size_text(max_bytes) +
                   " (--max-size); nothing was kept");
    }
    return exit_failure;
  }
  return result.status;
}

int run_in_terminal(const Arguments& args, const Messages& messages) {
  if (const auto reason = hosts::terminal_unavailable()) {
    messages.say("--terminal needs a terminal, and " + *reason);
    return exit_failure;
  }
  hosts::TerminalOptions options;
  options.pixels = hosts::terminal_pixels_from_name(args.terminal);
  options.frames_per_second = *parse_fps(args.fps).value;
  options.clock = clock_of(args);
  options.report = args.report_terminal;
  return hosts::run_in_terminal(program_of(args), options);
}

// In a window of someone else's (a screensaver daemon's): the one named by
// --window-id, else by XSCREENSAVER_WINDOW, else with --root the root
// window. nullopt: none was asked for.
std::optional<int> run_in_foreign_window(const Arguments& args, const Messages& messages) {
  std::optional<unsigned long> window;
  if (!args.window_id.empty()) {
    window = parse_window_id_text(args.window_id).value;
  } else {
    std::string error;
    window = hosts::window_from_environment(error);
    if (!error.empty()) {
      messages.say(error);
      return exit_usage_error;
    }
  }
  if (!window && !args.root) return std::nullopt;
  hosts::ScreensaverOptions options;
  options.window = window.value_or(0);
  options.frames_per_second = *parse_fps(args.fps).value;
  options.square_pixels = args.square_pixels;
  options.integer_scaling = args.integer;
  options.clock = clock_of(args);
  return hosts::run_in_x_window(program_of(args), options);
}

// After the program's own words (such as "VGA Required!"), the tool says
// why no window could be opened.
int run_windowed(const Arguments& args, const Messages& messages, Invocation invocation) {
  if (const auto status = run_in_foreign_window(args, messages)) return *status;
  hosts::WindowOptions options;
  options.frames_per_second = *parse_fps(args.fps).value;
  options.fullscreen = args.fullscreen;
  options.square_pixels = args.square_pixels;
  options.report_startup = args.report_startup;
  options.verbose = args.verbose;
  options.capture_folder = args.capture_dir;
  options.integer_scaling = args.integer;
  if (!args.window_size.empty()) {
    const WindowSize size = *parse_window_size(args.window_size).value;
    options.width = size.width;
    options.height = size.height;
  } else if (!args.window_scale.empty()) {
    const int scale = *parse_window_scale(args.window_scale).value;
    options.width = scale * pc::screen_width;
    options.height = scale * (args.square_pixels ? pc::screen_height : 240);
  }
  options.clock = clock_of(args);
  const int status = hosts::run_in_window(program_of(args), options);
  const std::string failure = hosts::last_window_failure();
  if (!failure.empty() && invocation == Invocation::command) {
    messages.say("no window could be opened: " + failure);
  }
  return status;
}

}  // namespace

int tool_main(ProgramList programs, int argc, const char* const* argv, std::ostream& out,
              std::ostream& err, bool err_is_terminal, Invocation invocation) {
  const std::string tool_name = argc > 0 && argv[0][0] != '\0'
                                    ? std::filesystem::path(argv[0]).filename().string()
                                    : "mode13";
  const Messages messages(err, tool_name);
  CLI::App app(
      "Runs the 320 x 200 programs on this machine: in a window, or headless to a "
      "screenshot or a recording.",
      tool_name);
  app.set_version_flag("-V,--version", tool_name + " " MODE13_VERSION);
  app.footer(
      "Exit status: the program's own, or 1 when the run or the output failed, 2 when the "
      "command line was not understood.\n");
  app.failure_message([tool_name](const CLI::App* failed, const CLI::Error& e) {
    return tool_name + ": " + plain_message(failed, e);
  });
  Arguments args;
  args.programs = programs;

  CLI::App* list = app.add_subcommand("list", "Name the programs with a line on each");

  CLI::App* shot = app.add_subcommand("shot",
                                      "Run a program headless and save the screen after N frames "
                                      "as an indexed PNG");
  add_program_argument(*shot, args);
  shot->add_option("--frames", args.frames,
                   "Complete frames before the capture (0: right after start-up)")
      ->type_name("N")
      ->required()
      ->check(check_with(parse_frame_count));
  shot->add_option("-o,--out", args.out, "The PNG file to write; - for standard output")
      ->type_name("FILE.png")
      ->required()
      ->check(output_name_check({".png"}));
  add_clock_option(*shot, args);
  add_key_option(*shot, args);
  add_scale_options(*shot, args);

  CLI::App* record_command = app.add_subcommand(
      "record",
      "Run a program headless and save its screens at 70 frames/s as an animated GIF or a video "
      "(H.264 in .mp4 or .mkv, VP9 in .webm)");
  add_program_argument(*record_command, args);
  record_command
      ->add_option("--frames", args.frames,
                   "Screens to record: the one right after start-up, then one after each "
                   "frame; 700 make 10 seconds")
      ->type_name("N")
      ->required()
      ->check(check_with(parse_recording_length));
  record_command
      ->add_option("-o,--out", args.out,
                   "The file to write, its extension saying what it is: .gif for an animated "
                   "GIF, .mp4, .webm or .mkv for a video; - for a GIF on standard output")
      ->type_name("FILE")
      ->required()
      ->check(output_name_check({".gif", ".mp4", ".webm", ".mkv"}));
  add_clock_option(*record_command, args);
  add_key_option(*record_command, args);
  record_command
      ->add_option("--every", args.every,
                   "Keep every K-th screen (default 2 for a GIF, as browsers slow down "
                   "shorter delays; 1 for a video)")
      ->type_name("K")
      ->check(check_with(parse_every));
  add_scale_options(*record_command, args);
  record_command->add_flag(
      "--lossless", args.lossless,
      "Video only: store the exact colours (RGB H.264 in .mp4, RGB VP9 in .webm, FFV1 in .mkv), "
      "at 320 x 200 unless --scale or --aspect say otherwise; not every player shows these");
  record_command
      ->add_option("--crf", args.crf,
                   "Video only: the quality, lower is better: 0..51 for H.264 (default " +
                       std::to_string(default_h264_crf) + "), 0..63 for VP9 (default " +
                       std::to_string(default_vp9_crf) +
                       "). Without --scale or --aspect a lossy video is 1600 x 1200, as --aspect")
      ->type_name("N")
      ->check(check_with(parse_crf));

  record_command
      ->add_option("--max-size", args.max_size,
                   std::string("The most the file may take, such as 500M or 20G (default ") +
                       default_max_recording_text +
                       "): a recording likely to be larger is refused before it starts, and "
                       "one that grows larger is stopped and not kept")
      ->type_name("SIZE")
      ->check(check_with(parse_size));

  CLI::App* run = app.add_subcommand("run", "Run a program in a window");
  add_program_argument(*run, args);
  run->footer(
      "Keys of the window itself, never passed to the program: Alt+Enter fullscreen on and "
      "off; Ctrl+F5 a screenshot (an indexed PNG at 4:3, 1600 x 1200, as shot --aspect "
      "makes); Ctrl+F7 starts and stops a GIF recording (as record makes); Alt+Pause "
      "pauses and resumes. Files are named PROGRAM-YYYYMMDD-HHMMSS.png or .gif, in the "
      "current folder or the one --capture-dir names; each key says what it did in one line "
      "on standard output.");
  CLI::Option* size =
      run->add_option("--size", args.window_size, "Open the window at this size in pixels")
          ->type_name("WxH")
          ->check(check_with(parse_window_size));
  run->add_option("--scale", args.window_scale,
                  "Open the window at N times 320 x 240 (320 x 200 with --square-pixels)")
      ->type_name("N")
      ->check(check_with(parse_window_scale))
      ->excludes(size);
  run->add_flag("--integer", args.integer,
                "Scale by whole numbers only: every pixel the same size, black borders "
                "(default: sharp scaling to the largest 4:3 that fits)");
  run->add_option("--capture-dir", args.capture_dir,
                  "Where Ctrl+F5 and Ctrl+F7 write their files (default: the current folder)")
      ->type_name("DIR");
  run->add_option("--fps", args.fps, "Frames per second (default 70, the VGA refresh)")
      ->type_name("N")
      ->check(check_with(parse_fps));
  run->add_flag("--fullscreen", args.fullscreen, "Start in fullscreen (Alt+Enter toggles)");
  run->add_flag("--verbose", args.verbose,
                "Let SDL's log, and what the libraries under it print, reach stderr");
  run->add_flag("--report-startup", args.report_startup,
                "Say on stderr how long after start the first frame was shown");
  run->add_flag("--square-pixels", args.square_pixels,
                "Show 320 x 200 as 8:5 instead of the monitor's 4:3");
  CLI::Option* window_id =
      run->add_option("--window-id", args.window_id,
                      "Draw into this existing X window (decimal, or hexadecimal after 0x), "
                      "as a screensaver daemon asks; XSCREENSAVER_WINDOW does the same")
          ->type_name("ID")
          ->check(check_with(parse_window_id_text));
  CLI::Option* root =
      run->add_flag("--root", args.root, "Draw into the X root window (the desktop's background)")
          ->excludes(window_id);
  add_clock_option(*run, args);
  run->add_flag("--terminal{auto}", args.terminal,
                "Run in this terminal instead of a window (over SSH too): symbols in the "
                "terminal's colours, or sixel or kitty graphics where it is known to have them; "
                "=symbols, =sixels or =kitty picks one")
      ->type_name("")
      ->check(CLI::IsMember({"auto", "symbols", "sixels", "kitty"}))
      ->excludes(window_id)
      ->excludes(root);
  run->add_flag("--report-terminal", args.report_terminal,
                "With --terminal: say on stderr at the end how many frames were painted, with "
                "the bytes and CPU time each took");

  // help [COMMAND] is answered before parsing: COMMAND names a subcommand,
  // which the parser would otherwise start.
  app.add_subcommand("help", "Describe the tool, or one of its commands (help COMMAND)");
  if (argc >= 2 && std::string_view(argv[1]) == "help") {
    if (argc == 2) {
      out << app.help();
      return 0;
    }
    const CLI::App* topic = nullptr;
    for (const CLI::App* command : app.get_subcommands({})) {
      if (command->get_name() == argv[2]) topic = command;
    }
    if (argc > 3 || topic == nullptr) {
      messages.say("help takes one of list, shot, record, run");
      return exit_usage_error;
    }
    out << topic->help(tool_name);
    return 0;
  }

  app.require_subcommand(0, 1);
  if (const auto second = second_command(argc, argv, {list, shot, record_command, run})) {
    messages.say(*second);
    err << "Run with --help for more information.\n";
    return exit_usage_error;
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e, out, err);
    return written_out(out, messages, code == 0 ? 0 : exit_usage_error);
  }
  if (list->parsed()) return written_out(out, messages, list_programs(programs, out));
  if (shot->parsed()) return take_shot(args, messages);
  if (record_command->parsed()) return record(args, messages, err_is_terminal);
  if (run->parsed()) {
    return args.terminal.empty() ? run_windowed(args, messages, invocation)
                                 : run_in_terminal(args, messages);
  }
  err << app.help();
  return exit_usage_error;
}

int tool_main(ProgramList programs, int argc, const char* const* argv, Invocation invocation) {
  return tool_main(programs, argc, argv, std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1,
                   invocation);
}

}  // namespace mode13
