/*
 * Places recording frames among the screen's frames in integer ticks, so no rounding error builds
 * up over a long run. A rate is held as a fraction, and the timing methods divide by its
 * numerator, so error() should have passed first.
 */
#include "mode13/images/recording_rate.hpp"

#include <numeric>

namespace mode13 {
namespace {

constexpr std::int64_t seventy = screen_frames_per_second;

// The smallest whole k with k * step >= amount (amount >= 0, step > 0).
std::int64_t steps_to_reach(std::int64_t amount, std::int64_t step) {
  return (amount + step - 1) / step;
}

}  // namespace

// Keeping 70 as the numerator leaves a tick at one screen: with k = 3 a recording frame lasts 3
// ticks.
RecordingRate RecordingRate::every(long k) { return {screen_frames_per_second, k}; }

RecordingRate RecordingRate::per_second(long n) { return {n, 1}; }

bool RecordingRate::is_valid() const { return !error(); }

std::optional<std::string> RecordingRate::error() const {
  if (denominator_ < 1) return "a recording frame stands for one program frame or more";
  if (numerator_ < 1 || numerator_ > screen_frames_per_second * denominator_) {
    return "a recording takes 1 to " + std::to_string(screen_frames_per_second) +
           " frames a second, the screen's own rate at most";
  }
  return std::nullopt;
}

// At 60 frames a second this is 420: a screen lasts 6 ticks and a recording frame 7.
std::int64_t RecordingRate::ticks_per_second() const { return std::lcm(seventy, numerator_); }

std::int64_t RecordingRate::screen_start(long program_frame) const {
  return static_cast<std::int64_t>(program_frame) * (ticks_per_second() / seventy);
}

// Recording frame k starts at k * denominator / numerator seconds, that is
// at k * denominator * ticks / numerator ticks.
std::optional<std::int64_t> RecordingRate::frame_starting_at(long program_frame) const {
  const std::int64_t frame_ticks = denominator_ * (ticks_per_second() / numerator_);
  const std::int64_t start = screen_start(program_frame);
  const std::int64_t k = steps_to_reach(start, frame_ticks);
  const std::int64_t begins = k * frame_ticks;
  // A frame starting just as the next screen does belongs to that one. At 60 a second, screen 1
  // (ticks 6 to 12) gets the frame at 7, but screen 6 starts at 36 and the next frame at 42, so it
  // is skipped.
  if (begins >= screen_start(program_frame + 1)) return std::nullopt;
  return begins;
}

long RecordingRate::frames_within(long program_frames) const {
  if (program_frames <= 0) return 0;
  const std::int64_t frame_ticks = denominator_ * (ticks_per_second() / numerator_);
  // Rounding up counts a frame that has begun but not ended.
  return static_cast<long>(steps_to_reach(screen_start(program_frames), frame_ticks));
}

}  // namespace mode13
