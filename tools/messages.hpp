// How the tools tell their user something: one line on the error stream,
// after the name the tool was started as ("mode13: ...", "ringdemo: ..."),
// so that the command line parser's messages and the tool's own read alike.
// Code below the command line does not print: what can fail returns its
// message (a std::optional<std::string>, a Parsed<T>, a writer's error())
// and the command says it here.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "mode13/hosts/shared/arguments.hpp"

namespace mode13 {

class Messages {
 public:
  Messages(std::ostream& stream, std::string name) : stream_(stream), name_(std::move(name)) {}

  // One line: the name, a colon, the text, which may echo what a user or
  // a file gave and so is shown with its control characters written out.
  void say(std::string_view text) const { stream_ << name_ << ": " << printable(text) << '\n'; }

  std::ostream& stream() const { return stream_; }
  const std::string& name() const { return name_; }

 private:
  std::ostream& stream_;
  std::string name_;
};

}  // namespace mode13
