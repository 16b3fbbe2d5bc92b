/*
 * Turns the URL's texts into a program and its run options, stopping at the first one that cannot
 * be read, so the page shows one message even when several are wrong.
 */
#include "mode13/hosts/web/web_options.hpp"

#include "mode13/hosts/shared/arguments.hpp"

namespace hosts {
namespace {

// Built from a fresh result, so a refusal carries a null program and none of the options read
// before it.
ParsedWebOptions problem(std::string message) {
  ParsedWebOptions parsed;
  parsed.problem = std::move(message);
  return parsed;
}

}  // namespace

ParsedWebOptions parse_web_options(mode13::ProgramList programs, const std::string& program,
                                   const std::optional<std::string>& clock,
                                   const std::optional<std::string>& frames,
                                   const std::vector<std::string>& keys) {
  ParsedWebOptions parsed;
  parsed.program = mode13::find_program(programs, program);
  if (parsed.program == nullptr) {
    return problem(mode13::unknown_program(programs, program));
  }
  if (clock) {
    auto seconds = mode13::parse_clock_text(*clock);
    if (!seconds.value) return problem(std::move(seconds.error));
    parsed.options.clock = seconds.value;
  }
  // Left out, the default of -1 stays, which the run's frame count never equals.
  if (frames) {
    auto count = mode13::parse_frame_count(*frames);
    if (!count.value) return problem(std::move(count.error));
    parsed.options.stop_after_frames = *count.value;
  }
  // Keys keep the URL's order, and one bad key refuses the whole run.
  for (const std::string& text : keys) {
    auto key = mode13::parse_key_press(text);
    if (!key.value) return problem(std::move(key.error));
    parsed.options.keys.push_back(std::move(*key.value));
  }
  return parsed;
}

}  // namespace hosts
