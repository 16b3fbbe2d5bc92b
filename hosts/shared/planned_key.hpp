// Keys typed on a plan instead of by a person: each into the BIOS buffer
// just before a given frame's poll, for screenshots, recordings, tests and
// the web page's parameters. A planned key is pressed and let go: it is
// held (pc::key_held) for the frame it is typed in.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace hosts {

struct PlannedKey {
  long frame = 1;  // frames count from 1
  std::uint16_t key_word = 0;
  std::string text{};          // as the user wrote it, for messages
  std::uint8_t scan_code = 0;  // the key it is typed on (pc::key_held); 0: none
};

// Planned keys in frame order, the order given kept among those of one
// frame, typed as their frames come.
class KeySchedule {
 public:
  explicit KeySchedule(std::vector<PlannedKey> keys = {});

  // Lets go of the keys typed for an earlier frame, then types every key
  // planned for frame, or for one before it, not typed yet, holding each
  // down. Those a full buffer dropped are added to dropped when it is
  // given; they were pressed all the same.
  void type_due(long frame, std::vector<PlannedKey>* dropped = nullptr);
  // The keys not typed yet, in frame order.
  std::span<const PlannedKey> untyped() const;
  // Every key is to be typed again, for a new run.
  void rewind() {
    next_ = 0;
    held_.clear();
  }

 private:
  std::vector<PlannedKey> keys_;
  std::size_t next_ = 0;
  std::vector<std::uint8_t> held_;  // typed for the last frame, to be let go
};

}  // namespace hosts
