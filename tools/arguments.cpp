/*
 * Turns the text of command-line arguments into checked values, or into an error message that
 * quotes what was typed. A parser here returns either a value with an empty error or no value with
 * a message, so callers test value first. Counts, scales, rates and window sides share
 * parse_whole_number, which keeps the range checks and their wording in one place. Key lists go
 * through layers: read_key_list loads a file, parse_key_list splits it into words and
 * parse_key_press checks each word, and each layer puts its own context in front of an error from
 * below.
 */
#include "tools/arguments.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>

#include "hosts/screensaver/window_id.hpp"
#include "hosts/shared/keymap.hpp"
#include "images/image_scale.hpp"
#include "pc/clock.hpp"
#include "pc/video.hpp"

namespace mode13 {
namespace {

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// A whole decimal number in [low, high]; what names the value in messages.
Parsed<long> parse_whole_number(std::string_view text, long low, long high,
                                const std::string& what) {
  long value = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars skips no blanks and takes no plus sign, and stopping before end means trailing
  // text, so "+5" and "12x" both fail here. An overflow is let through, so that a number too long
  // for a long is reported as out of range and not as malformed.
  if (text.empty() || (error != std::errc{} && error != std::errc::result_out_of_range) ||
      stop != end) {
    return {std::nullopt, what + " " + quoted(text) + " is not a whole number"};
  }
  // "-0" too: a minus sign where no value below 0 is allowed is a mistake.
  const bool negative = text.front() == '-';
  if (negative && low >= 0) return {std::nullopt, what + " " + quoted(text) + " is negative"};
  // On overflow from_chars leaves value at 0, which may lie inside the range, so the error has to
  // be tested as well.
  if (error == std::errc::result_out_of_range || value < low || value > high) {
    return {std::nullopt, what + " " + quoted(text) + " is out of range: " + std::to_string(low) +
                              ".." + std::to_string(high)};
  }
  return {value, {}};
}

// The key a name such as ctrl+alt+1 is pressed with: "1".
std::string_view without_modifiers(std::string_view name) {
  // Each pass strips one known modifier, in any order or case: Ctrl+alt+1 becomes alt+1, then 1. A
  // plus sign at the very end is the key itself, so ctrl++ gives "+".
  for (;;) {
    const auto plus = name.find('+');
    if (plus == std::string_view::npos || plus + 1 == name.size()) return name;
    std::string prefix(name.substr(0, plus));
    std::transform(prefix.begin(), prefix.end(), prefix.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (prefix != "shift" && prefix != "ctrl" && prefix != "alt") return name;
    name.remove_prefix(plus + 1);
  }
}

}  // namespace

// Zero is a valid count here, while a recording length must be at least 1.
Parsed<long> parse_frame_count(std::string_view text) {
  return parse_whole_number(text, 0, max_frames, "frame count");
}

Parsed<long> parse_recording_length(std::string_view text) {
  return parse_whole_number(text, 1, max_frames, "frame count");
}

Parsed<long> parse_every(std::string_view text) {
  return parse_whole_number(text, 1, max_frames, "frame step");
}

// The range check comes before the cast, so narrowing to int loses nothing as long as max_scale
// fits an int. The other int parsers below follow the same pattern.
Parsed<int> parse_scale(std::string_view text) {
  const auto scale = parse_whole_number(text, 1, max_scale, "scale");
  if (!scale.value) return {std::nullopt, scale.error};
  return {static_cast<int>(*scale.value), {}};
}

Parsed<int> parse_crf(std::string_view text) {
  const auto crf = parse_whole_number(text, 0, 63, "crf");
  if (!crf.value) return {std::nullopt, crf.error};
  return {static_cast<int>(*crf.value), {}};
}

Parsed<hosts::PlannedKey> parse_key_press(std::string_view text) {
  // Only the first colon splits, so 12:: names the key ":" at frame 12.
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) {
    return {std::nullopt, "key " + quoted(text) + " is not FRAME:KEY, e.g. 12:space"};
  }
  const auto frame_text = text.substr(0, colon);
  const auto name = text.substr(colon + 1);
  const auto frame = parse_whole_number(frame_text, 1, max_frames, "frame");
  if (!frame.value) {
    return {std::nullopt, "key " + quoted(text) + ": " + frame.error + " (frames count from 1)"};
  }
  const auto key_word = hosts::key_word_from_name(name);
  // A second lookup without the modifiers tells two mistakes apart: when the bare key is known,
  // the combination is at fault, otherwise the name itself is.
  if (!key_word && hosts::key_word_from_name(without_modifiers(name))) {
    return {std::nullopt, "key " + quoted(text) + ": " + quoted(name) +
                              " types nothing on a PC keyboard: the BIOS has no key for it"};
  }
  if (!key_word) {
    return {std::nullopt, "key " + quoted(text) + ": unknown key name " + quoted(name) +
                              " (names such as a, 7, esc, space, enter, tab, backspace, f1..f12, "
                              "up, down, left, right, home, end, pgup, pgdn, ins, del, "
                              "with shift+, ctrl+ or alt+ in front)"};
  }
  return {hosts::PlannedKey{*frame.value, *key_word, std::string(text)}, {}};
}

// Keys stay in the order of the text, neither sorted nor checked for duplicates, and an empty text
// gives an empty list. The first bad word ends the parse and drops the keys read before it.
Parsed<std::vector<hosts::PlannedKey>> parse_key_list(std::string_view text) {
  std::vector<hosts::PlannedKey> keys;
  long line = 1;
  std::size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (c == '#') {
      // This stops on the newline, not after it, so that the next branch counts the line. Without
      // a newline find returns npos, which min turns into the end of the text.
      at = std::min(text.find('\n', at), text.size());
    } else if (c == '\n' || c == ' ' || c == '\t' || c == '\r') {
      if (c == '\n') ++line;
      ++at;
    } else {
      // The character at this position is no separator, so end lies beyond it and the loop moves
      // on. A # ends a word too: "5:a#note" gives 5:a and a comment.
      const std::size_t end = std::min(text.find_first_of(" \t\r\n#", at), text.size());
      auto key = parse_key_press(text.substr(at, end - at));
      if (!key.value) return {std::nullopt, "line " + std::to_string(line) + ": " + key.error};
      keys.push_back(std::move(*key.value));
      at = end;
    }
  }
  return {std::move(keys), {}};
}

Parsed<std::vector<hosts::PlannedKey>> read_key_list(const std::string& path) {
  const std::string named = "key list " + quoted(path);
  std::ifstream in(path, std::ios::binary);
  if (!in) return {std::nullopt, "cannot read " + named + ": " + std::strerror(errno)};
  // One byte more than the limit is asked for: a file of exactly the limit passes, and a larger
  // one shows itself without being read whole.
  std::string text(max_key_list_bytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // Reaching the end of the file before the buffer is full sets failbit, which is the usual case
  // here, so only badbit counts as a read error.
  if (in.bad()) return {std::nullopt, "cannot read " + named + ": " + std::strerror(errno)};
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > max_key_list_bytes) {
    return {std::nullopt,
            named + " is larger than " + std::to_string(max_key_list_bytes >> 20) + " MiB"};
  }
  auto keys = parse_key_list(text);
  if (!keys.value) return {std::nullopt, named + ", " + keys.error};
  return keys;
}

Parsed<std::int64_t> parse_clock_text(std::string_view text) {
  // A string_view need not end in a null character, so the C string for parse_clock comes from a
  // copy.
  const std::string copy(text);
  if (const auto seconds = pc::parse_clock(copy.c_str())) return {*seconds, {}};
  return {std::nullopt, "clock " + quoted(text) +
                            " is not a date and time YYYY-MM-DDTHH:MM:SS from 1970 on (UTC)"};
}

Parsed<std::uint64_t> parse_size(std::string_view text) {
  const auto bad = [&] {
    return Parsed<std::uint64_t>{std::nullopt,
                                 "size " + quoted(text) + " is not a size such as 500M, 4G or 1T"};
  };
  std::string_view digits = text;
  int shift = 0;
  if (!digits.empty()) {
    static constexpr std::string_view suffixes = "KMGT";
    const auto unit = suffixes.find(static_cast<char>(std::toupper(digits.back())));
    if (unit != std::string_view::npos) {
      // The place in KMGT gives the shift: K is 10, M 20, G 30 and T 40, so 4G becomes 4 << 30.
      // Without a suffix the shift stays 0 and the number is taken as it is.
      shift = 10 * static_cast<int>(unit + 1);
      digits.remove_suffix(1);
    }
  }
  std::uint64_t count = 0;
  const char* const end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, count);
  if (digits.empty() || error != std::errc{} || stop != end) return bad();
  constexpr std::uint64_t smallest = std::uint64_t{1} << 10;
  constexpr std::uint64_t largest = std::uint64_t{1} << 50;
  // Comparing with largest >> shift first keeps count << shift from overflowing: for T that bound
  // is 1024, so 1025T is refused before it is shifted.
  if (count > (largest >> shift) || (count << shift) < smallest) {
    return {std::nullopt, "size " + quoted(text) + " is out of range: 1K..1024T"};
  }
  return {count << shift, {}};
}

Parsed<int> parse_fps(std::string_view text) {
  const auto fps = parse_whole_number(text, 1, max_fps, "frame rate");
  if (!fps.value) return {std::nullopt, fps.error};
  return {static_cast<int>(*fps.value), {}};
}

Parsed<unsigned long> parse_window_id_text(std::string_view text) {
  if (const auto window = hosts::parse_window_id(text)) return {*window, {}};
  return {std::nullopt,
          "window id " + quoted(text) + " is no X window id (decimal, or hexadecimal after 0x)"};
}

Parsed<WindowSize> parse_window_size(std::string_view text) {
  const std::size_t cross = text.find('x');
  if (cross == std::string_view::npos) {
    return {std::nullopt, "window size " + quoted(text) + " is not WIDTHxHEIGHT"};
  }
  // The smallest sides allowed are those of the PC screen. A second x lands in the height text, so
  // 640x480x2 fails there as not a whole number.
  const auto width =
      parse_whole_number(text.substr(0, cross), pc::screen_width, max_window_side, "window width");
  if (!width.value) return {std::nullopt, width.error};
  const auto height = parse_whole_number(text.substr(cross + 1), pc::screen_height, max_window_side,
                                         "window height");
  if (!height.value) return {std::nullopt, height.error};
  return {WindowSize{static_cast<int>(*width.value), static_cast<int>(*height.value)}, {}};
}

Parsed<int> parse_window_scale(std::string_view text) {
  const auto scale = parse_whole_number(text, 1, max_window_scale, "window scale");
  if (!scale.value) return {std::nullopt, scale.error};
  return {static_cast<int>(*scale.value), {}};
}

}  // namespace mode13
