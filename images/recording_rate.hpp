// How often a recording takes a new picture of the screen, which changes 70
// times a second. A recording frame shows the screen as it stands when the
// frame begins, so any rate up to 70 samples the program evenly: at 60
// frames/s one screen in seven is skipped, at 30 about every second one, and
// the recording lasts exactly as long as the program ran.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace mode13 {

// The VGA 320 x 200 mode refreshes 70 times a second.
inline constexpr long screen_frames_per_second = 70;

class RecordingRate {
 public:
  // Every k-th screen: 70 / k frames per second, timed in seventieths.
  static RecordingRate every(long k);
  // n frames per second, 1..70.
  static RecordingRate per_second(long n);

  // Frames per second as a fraction: numerator / denominator.
  long numerator() const { return numerator_; }
  long denominator() const { return denominator_; }
  bool is_valid() const;
  // Why this rate cannot be recorded; nullopt when it can.
  std::optional<std::string> error() const;

  // The unit of time of the recording, in ticks per second: one in which
  // both the screens' and the recording's frames start on whole ticks.
  std::int64_t ticks_per_second() const;
  // When the screen of this program frame (counted from 0) starts, in ticks.
  std::int64_t screen_start(long program_frame) const;
  // When the recording frame that begins while this screen shows starts, in
  // ticks; nullopt when none does (the screen is skipped).
  std::optional<std::int64_t> frame_starting_at(long program_frame) const;
  // How many recording frames begin within so many program frames.
  long frames_within(long program_frames) const;

 private:
  RecordingRate(long numerator, long denominator)
      : numerator_(numerator), denominator_(denominator) {}
  long numerator_;
  long denominator_;
};

}  // namespace mode13
