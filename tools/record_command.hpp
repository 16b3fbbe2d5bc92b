// mode13 record: a program run headless, and its screens saved as an
// animated GIF or a video.
#pragma once

#include <string>

#include "mode13/hosts/shared/programs.hpp"
#include "mode13/tools/command_line.hpp"
#include "mode13/tools/common_options.hpp"
#include "mode13/tools/messages.hpp"
#include "mode13/tools/recording_size.hpp"

namespace mode13 {

struct RecordOptions {
  std::string program;
  std::string frames;
  std::string out;
  std::string clock;
  KeyOptions keys;
  MouseOptions mouse;
  std::string every;  // empty: the default for the kind of file
  std::string fps;    // --fps N, the recording's frame rate; empty: by --every
  ScaleOptions scale;
  std::string size;  // --size WxH, videos only; empty: by the scale options
  bool lossless = false;
  std::string crf;  // empty: the encoder's default
  std::string max_size = default_max_recording_text;
};

CLI::App& add_record_command(CommandLine& line, RecordOptions& options, ProgramList programs);

// The exit status: the program's own when the recording was written. A
// progress line is drawn on the messages' stream when it is a terminal.
int make_recording(ProgramList programs, const RecordOptions& options, const Messages& messages,
                   bool err_is_terminal);

}  // namespace mode13
