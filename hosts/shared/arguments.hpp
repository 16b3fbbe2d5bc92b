// Turning the tool's option texts into values, with a message for the user
// when a text does not fit. The web page reads its parameters with the same
// parsers, so this needs no command line parser, window or encoder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mode13/hosts/shared/planned_key.hpp"
#include "mode13/hosts/shared/planned_mouse.hpp"

namespace mode13 {

// text as it may be shown on a terminal: control characters, invalid
// UTF-8 and C1 controls written out (\e, \x07, \n, \x9b), so that what a
// user or a file gave cannot move the cursor, retitle or clear the screen.
std::string printable(std::string_view text);
// printable(text) in single quotes, as messages name what they were given.
std::string in_quotes(std::string_view text);

// Either a value or the reason there is none.
template <typename T>
struct Parsed {
  std::optional<T> value;
  std::string error;
};

// Frame counts above this are taken as typing mistakes: at 70 frames per
// second it is well over a day and a half of the program's time.
inline constexpr long max_frames = 10'000'000;

// --frames: 0..max_frames.
Parsed<long> parse_frame_count(std::string_view text);

// --key FRAME:KEY, the frame 1..max_frames, the key a name such as
// esc, space, f1 or alt+x.
Parsed<hosts::PlannedKey> parse_key_press(std::string_view text);

// The text of a --keys file: FRAME:KEY entries as for --key, separated by
// spaces or line breaks; a # starts a comment to the end of its line.
Parsed<std::vector<hosts::PlannedKey>> parse_key_list(std::string_view text);

// --keys FILE: its keys, or why they cannot be had. Files larger than
// max_list_bytes are taken as a mistake.
inline constexpr std::size_t max_list_bytes = 1 << 20;
Parsed<std::vector<hosts::PlannedKey>> read_key_list(const std::string& path);

// --mouse FRAME:X,Y[:BUTTONS], the frame 1..max_frames, the pointer X
// 0..319 pixels from the left and Y 0..199 from the top, the buttons held
// left, right and middle, several joined by + (none without BUTTONS).
Parsed<hosts::PlannedMouse> parse_mouse_state(std::string_view text);

// The text of a --mouse-list file, as parse_key_list's with FRAME:X,Y[:BUTTONS]
// entries.
Parsed<std::vector<hosts::PlannedMouse>> parse_mouse_list(std::string_view text);

// --mouse-list FILE, as read_key_list.
Parsed<std::vector<hosts::PlannedMouse>> read_mouse_list(const std::string& path);

// --clock YYYY-MM-DDTHH:MM:SS, read as UTC.
Parsed<std::int64_t> parse_clock_text(std::string_view text);

// --frames of a recording: 1..max_frames screens.
Parsed<long> parse_recording_length(std::string_view text);

// --every K: keep every K-th screen, 1..max_frames.
Parsed<long> parse_every(std::string_view text);

// --crf N: 0..63, the widest range an encoder takes (VP9's).
Parsed<int> parse_crf(std::string_view text);

// --scale S: 1..max_scale.
Parsed<int> parse_scale(std::string_view text);

// --max-size: a number of bytes, or of K, M, G or T (powers of 1024),
// 1K..1024T.
Parsed<std::uint64_t> parse_size(std::string_view text);

// --fps: 1..max_fps.
inline constexpr int max_fps = 1000;
Parsed<int> parse_fps(std::string_view text);

// run --size WxH: a window of 320..16384 x 200..16384 pixels.
struct WindowSize {
  int width = 0;
  int height = 0;
};
inline constexpr int max_window_side = 16384;
Parsed<WindowSize> parse_window_size(std::string_view text);

// record --fps N: 1..70 video or GIF frames a second, the screen's own
// rate at most.
inline constexpr long max_recording_fps = 70;
Parsed<long> parse_recording_fps(std::string_view text);

// record --size WxH: a video of 320..4096 x 200..4096 pixels.
struct VideoSize {
  int width = 0;
  int height = 0;
};
inline constexpr int max_video_side = 4096;
Parsed<VideoSize> parse_video_size(std::string_view text);

// run --scale N: the window N times 320 x 240 (or 320 x 200), 1..16.
inline constexpr int max_window_scale = 16;
Parsed<int> parse_window_scale(std::string_view text);

}  // namespace mode13
