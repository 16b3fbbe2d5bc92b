// What the window's own keys did, shown in the window for a few seconds as
// well as said on a stream: a stream that passes every line on and keeps
// the last one for the window.
#pragma once

#include <chrono>
#include <ostream>
#include <streambuf>
#include <string>

namespace hosts {

class WindowNotice {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds shown_for{3};

  // What is written to stream() goes on to target as it is.
  explicit WindowNotice(std::ostream& target);
  WindowNotice(const WindowNotice&) = delete;
  WindowNotice& operator=(const WindowNotice&) = delete;

  std::ostream& stream() { return stream_; }
  // The last whole line written, without the "mode13: " it begins with,
  // until shown_for has passed since; empty after that.
  std::string text(Clock::time_point now) const;

 private:
  class Tap final : public std::streambuf {
   public:
    Tap(std::streambuf* target, WindowNotice& notice) : target_(target), notice_(notice) {}

   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override { return target_->pubsync(); }

   private:
    void keep(char c);
    std::streambuf* target_;
    WindowNotice& notice_;
    std::string line_;
  };

  Tap tap_;
  std::ostream stream_;
  std::string last_;
  Clock::time_point said_at_{};
};

}  // namespace hosts
