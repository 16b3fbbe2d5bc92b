// The mode13 command line with arbitrary arguments, run in-process. The
// harness keeps it harmless: it works in a scratch directory of its own,
// turns away arguments that could name a file anywhere else (any '/', "."
// and ".."), takes care that no window can open, and skips runs of more
// than a few frames or pictures many times the screen's size. Every run
// must end with a status of 0..255 and leave behind no file but the ones
// its arguments named.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "mode13/hosts/shared/arguments.hpp"
#include "mode13/images/video_writer.hpp"
#include "mode13/tools/cli.hpp"
#include "shared/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t max_arguments = 16;
constexpr long max_frames_run = 100;
constexpr int max_scale_run = 2;
// Video encoders take far longer a frame than the GIF writer.
constexpr long max_video_frames_run = 10;
constexpr int max_video_scale_run = 1;

// Removed with all it holds when the fuzzer exits.
std::optional<mode13_test::TempDir> scratch;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "cli fuzz: %s\n", what.c_str());
  std::abort();
}

// NUL-separated arguments.
std::vector<std::string> split_arguments(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      if (args.size() == max_arguments) break;
      args.emplace_back();
    } else {
      args.back().push_back(static_cast<char>(data[i]));
    }
  }
  return args;
}

// The argument, what follows its first '=' (--out=FILE), and what follows
// a short option's letter (-oFILE).
std::vector<std::string_view> values_in(const std::string& arg) {
  std::vector<std::string_view> values{arg};
  if (const auto eq = arg.find('='); eq != std::string::npos) {
    values.push_back(std::string_view(arg).substr(eq + 1));
  }
  if (arg.size() > 2 && arg[0] == '-' && arg[1] != '-') {
    values.push_back(std::string_view(arg).substr(2));
  }
  return values;
}

bool could_leave_scratch(std::string_view value) {
  return value.find('/') != std::string_view::npos || value == "." || value == "..";
}

// Frame counts (and --every) past a few frames, and pictures scaled past
// twice the size (for videos: past a few frames, or scaled at all), only
// make runs slow.
bool runs_long(std::string_view value, bool video) {
  const auto frames = mode13::parse_frame_count(value);
  const auto scale = mode13::parse_scale(value);
  return (frames.value && *frames.value > (video ? max_video_frames_run : max_frames_run)) ||
         (scale.value && *scale.value > (video ? max_video_scale_run : max_scale_run));
}

bool harmless(const std::vector<std::string>& args) {
  bool video = false;
  for (const auto& arg : args) {
    for (const auto value : values_in(arg)) {
      video = video || mode13::video_container_for(std::string(value)).has_value();
    }
  }
  for (const auto& arg : args) {
    for (const auto value : values_in(arg)) {
      if (could_leave_scratch(value) || runs_long(value, video)) return false;
    }
  }
  return true;
}

// Files in the scratch directory that no argument named, and removes all.
std::vector<std::string> sweep_scratch(const std::vector<std::string>& args) {
  std::set<std::string_view> named;
  for (const auto& arg : args) {
    for (const auto value : values_in(arg)) named.insert(value);
  }
  std::vector<std::string> strays;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(scratch->dir(), error)) {
    const std::string name = entry.path().filename().string();
    if (named.count(name) == 0) strays.push_back(name);
    fs::remove_all(entry.path(), error);
  }
  return strays;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // No window may open: with no desktop session and no video driver asked
  // for, `run` finds no display and the program ends at its start.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  // In memory where there is room: the tool syncs each file it writes, and
  // on a busy disk that alone can outlast the fuzzer's time limit.
  std::error_code error;
  const fs::path base = fs::is_directory("/dev/shm", error) && access("/dev/shm", W_OK) == 0
                            ? fs::path("/dev/shm")
                            : fs::temp_directory_path();
  try {
    scratch.emplace("mode13-cli-fuzz", base);
  } catch (const std::system_error& e) {
    fail(e.what());
  }
  if (chdir(scratch->dir().c_str()) != 0) fail("cannot work in " + scratch->dir().string());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args = split_arguments(data, size);
  if (!harmless(args)) return -1;
  args.insert(args.begin(), "mode13");
  std::vector<const char*> argv;
  for (const auto& arg : args) argv.push_back(arg.c_str());
  argv.push_back(nullptr);

  std::ostringstream out, err;
  const int status = mode13::mode13_main(static_cast<int>(args.size()), argv.data(), out, err);
  if (status < 0 || status > 255) fail("exit status " + std::to_string(status));
  const auto strays = sweep_scratch(args);
  if (!strays.empty()) fail("a file no argument named was left behind: " + strays.front());
  return 0;
}
