// A display that shows nothing: for tests, screenshots and recordings.
#pragma once

#include "mode13/pc/host/display.hpp"

namespace hosts {

class HeadlessDisplay final : public pc::Display {
 public:
  explicit HeadlessDisplay(bool available = true) : available_(available) {}
  bool open() override { return available_; }
  void close() override {}
  void present(const pc::FrameBuffer&, const pc::DacPalette&) override { ++presented_; }
  long presented() const { return presented_; }

 private:
  bool available_;
  long presented_ = 0;
};

}  // namespace hosts
