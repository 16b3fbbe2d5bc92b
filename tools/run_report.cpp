/*
 * Turns the result of a headless run into lines for the user: which planned keys and mouse states
 * were not taken, and why the run fell short. The result is only read; the bools tell the caller
 * whether to go on. Warnings and verdict are separate calls, so dropped keys can be named even
 * when the run itself then fails.
 */
#include "mode13/tools/run_report.hpp"

#include <vector>

#include "mode13/hosts/shared/interrupt.hpp"

namespace mode13 {

std::string frames_text(long count) {
  return std::to_string(count) + (count == 1 ? " frame" : " frames");
}

void warn_about_keys(const hosts::HeadlessRun& result, const Messages& messages) {
  // An empty list says nothing. One entry is quoted by its text; with more, the count leads and
  // only the first is quoted, as in "3 keys were dropped: ... (the first: ...)".
  const auto warn = [&](const auto& entries, const char* noun, const char* nouns, const char* one,
                        const char* many) {
    if (entries.size() == 1) messages.say(noun + (" " + entries.front().text) + one);
    if (entries.size() > 1) {
      messages.say(std::to_string(entries.size()) + " " + nouns + many +
                   " (the first: " + entries.front().text + ")");
    }
  };
  warn(result.dropped_keys, "key", "keys", " was dropped: the keyboard buffer was full",
       " were dropped: the keyboard buffer was full");
  warn(result.unused_keys, "key", "keys", " comes after the last frame and was not typed",
       " come after the last frame and were not typed");
  warn(result.unused_mouse, "mouse", "mouse states",
       " comes after the last frame and was not given",
       " come after the last frame and were not given");
}

// Judges only the outcome: a completed run returns true without a message, even when the program's
// own status is not zero.
bool report_run(const hosts::HeadlessRun& result, const std::string& name, long last_frame,
                const std::string& left, const Messages& messages) {
  // Ends each of the messages below, so the user learns what became of the output along with the
  // reason.
  const std::string none = "; " + left;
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

bool check_image_scale(const ImageScale& scale, const Messages& messages) {
  if (const auto error = image_scale_error(scale)) {
    messages.say(*error);
    return false;
  }
  return true;
}

}  // namespace mode13
