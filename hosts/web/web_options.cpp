#include "hosts/web/web_options.hpp"

#include <array>
#include <charconv>

#include "hosts/shared/keymap.hpp"
#include "pc/clock.hpp"
#include "rastertour/program.hpp"
#include "ringdemo/program.hpp"
#include "seascape/program.hpp"

namespace hosts {
namespace {

// Larger frame numbers are typing mistakes: well over a day at 70 a second.
constexpr long max_frames = 10'000'000;

std::optional<long> frame_number(std::string_view text, long low) {
  long value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
  if (value < low || value > max_frames) return std::nullopt;
  return value;
}

std::string program_names() {
  std::string names;
  for (const pc::Program* p : web_programs())
    names += (names.empty() ? "" : ", ") + std::string(p->name);
  return names;
}

ParsedWebOptions problem(std::string message) {
  ParsedWebOptions parsed;
  parsed.problem = std::move(message);
  return parsed;
}

}  // namespace

std::span<const pc::Program* const> web_programs() {
  static const std::array all{&ringdemo::program(), &seascape::program(), &rastertour::program()};
  return all;
}

const pc::Program* default_program() { return web_programs().front(); }

ParsedWebOptions parse_web_options(const std::string& program,
                                   const std::optional<std::string>& clock,
                                   const std::optional<std::string>& frames,
                                   const std::vector<std::string>& keys) {
  ParsedWebOptions parsed;
  for (const pc::Program* p : web_programs()) {
    if (p->name == program) parsed.program = p;
  }
  if (parsed.program == nullptr) {
    return problem("There is no program \"" + program + "\"; the programs are " + program_names() +
                   ".");
  }
  if (clock) {
    parsed.options.clock = pc::parse_clock(clock->c_str());
    if (!parsed.options.clock) {
      return problem("The clock \"" + *clock +
                     "\" is not a date and time YYYY-MM-DDTHH:MM:SS from 1970 on (UTC).");
    }
  }
  if (frames) {
    const auto n = frame_number(*frames, 0);
    if (!n)
      return problem("The frame count \"" + *frames + "\" is not a whole number 0..10000000.");
    parsed.options.stop_after_frames = *n;
  }
  for (const std::string& key : keys) {
    const auto colon = key.find(':');
    const auto frame = frame_number(std::string_view(key).substr(0, colon), 1);
    const auto word = colon == std::string::npos
                          ? std::nullopt
                          : key_word_from_name(std::string_view(key).substr(colon + 1));
    if (!frame || !word) {
      return problem("The key \"" + key +
                     "\" is not FRAME:KEY, such as 12:space (frames count from 1).");
    }
    parsed.options.keys.push_back({*frame, *word});
  }
  return parsed;
}

}  // namespace hosts
