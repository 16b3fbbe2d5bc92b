/*
 * Passes everything written to stream() on to the target's buffer while gathering it into a line.
 * A newline publishes that line with the time, and text() returns it until shown_for has passed.
 */
#include "mode13/hosts/window/window_notice.hpp"

namespace hosts {
namespace {

constexpr std::string_view tool_prefix = "mode13: ";

}  // namespace

WindowNotice::WindowNotice(std::ostream& target) : tap_(target.rdbuf(), *this), stream_(&tap_) {}

std::string WindowNotice::text(Clock::time_point now) const {
  if (last_.empty() || now - said_at_ >= shown_for) return {};
  return last_;
}

WindowNotice::Tap::int_type WindowNotice::Tap::overflow(int_type c) {
  // An eof argument carries no character, so nothing is kept or forwarded and the answer is
  // success.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  keep(traits_type::to_char_type(c));
  return target_->sputc(traits_type::to_char_type(c));
}

std::streamsize WindowNotice::Tap::xsputn(const char* text, std::streamsize count) {
  for (std::streamsize i = 0; i < count; ++i) keep(text[i]);
  return target_->sputn(text, count);
}

void WindowNotice::Tap::keep(char c) {
  if (c != '\n') {
    line_ += c;
    return;
  }
  std::string_view line(line_);
  if (line.starts_with(tool_prefix)) line.remove_prefix(tool_prefix.size());
  notice_.last_ = line;
  notice_.said_at_ = Clock::now();
  line_.clear();
}

}  // namespace hosts
