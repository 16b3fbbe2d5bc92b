/*
 * Turns option texts and list files into checked values, or into a message that says what is wrong
 * with them. Most numbers pass through parse_whole_number, which holds the range check and its
 * wording, and the parsers above it add what they were reading. Lists run one entry parser over
 * each word: parse_list splits a text, and read_list puts the file in front of it. A failure comes
 * back as an empty value with its error set, and the first one ends the parse. Input repeated in a
 * message goes through in_quotes, so control bytes in it are shown as escapes.
 */
#include "mode13/hosts/shared/arguments.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <utility>

#include "mode13/hosts/shared/keymap.hpp"
#include "mode13/images/image_scale.hpp"
#include "mode13/pc/clock.hpp"
#include "mode13/pc/mouse.hpp"
#include "mode13/pc/video.hpp"

namespace mode13 {
namespace {

void append_escaped(std::string& out, unsigned char c) {
  static constexpr char digits[] = "0123456789abcdef";
  switch (c) {
    case '\x1b':
      out += "\\e";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    default:
      out += "\\x";
      // Two hex digits, the high half first: byte 0x07 becomes \x07.
      out += digits[c >> 4];
      out += digits[c & 0xf];
  }
}

// The length of the well-formed UTF-8 sequence text starts with, other
// than a C1 control; 0: none.
std::size_t shown_sequence_length(std::string_view text) {
  // Plain char may be signed, and a lead byte would then compare as negative. The text must not be
  // empty, since byte 0 is read at once.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  // 0x80 to 0xc1 cannot lead: they are continuation bytes, or would start an overlong form of an
  // ASCII character. From 0xf5 on the code point would pass U+10FFFF.
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text counts as none; this also keeps the reads below
  // inside the text.
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0) != 0x80) return 0;
  }
  // Overlong forms, UTF-16 surrogates and code points past U+10FFFF.
  if ((lead == 0xe0 && byte(1) < 0xa0) || (lead == 0xed && byte(1) >= 0xa0) ||
      (lead == 0xf0 && byte(1) < 0x90) || (lead == 0xf4 && byte(1) >= 0x90)) {
    // For example e0 80 80 is an overlong zero, and ed a0 80 is the surrogate U+D800.
    return 0;
  }
  // Terminals may obey C1 controls: c2 9b is U+009B, which can start a control sequence just as
  // ESC [ does.
  if (lead == 0xc2 && byte(1) < 0xa0) return 0;  // U+0080..U+009F
  return length;
}

// A whole decimal number in [low, high]; what names the value in messages.
Parsed<long> parse_whole_number(std::string_view text, long low, long high,
                                const std::string& what) {
  long value = 0;
  const char* const end = text.data() + text.size();
  // from_chars takes no leading space or plus sign and ignores the locale. A number too big for
  // long still has all its digits consumed, so it passes the check below and is reported as out of
  // range, not as no number.
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || (error != std::errc{} && error != std::errc::result_out_of_range) ||
      stop != end) {
    return {std::nullopt, what + " " + in_quotes(text) + " is not a whole number"};
  }
  // "-0" too: a minus sign where no value below 0 is allowed is a mistake.
  const bool negative = text.front() == '-';
  if (negative && low >= 0) return {std::nullopt, what + " " + in_quotes(text) + " is negative"};
  // The error has to be tested as well as the value: on overflow from_chars leaves value at 0,
  // which would pass wherever low is 0.
  if (error == std::errc::result_out_of_range || value < low || value > high) {
    return {std::nullopt, what + " " + in_quotes(text) + " is out of range: " +
                              std::to_string(low) + ".." + std::to_string(high)};
  }
  return {value, {}};
}

// The key a name such as ctrl+alt+1 is pressed with: "1".
std::string_view without_modifiers(std::string_view name) {
  for (;;) {
    const auto plus = name.find('+');
    // A plus at the very end is the key itself, not a separator: ctrl++ loses ctrl+ and then
    // returns "+".
    if (plus == std::string_view::npos || plus + 1 == name.size()) return name;
    std::string prefix(name.substr(0, plus));
    std::transform(prefix.begin(), prefix.end(), prefix.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // An unknown prefix stops the stripping, so the rest of the name comes back as it was written.
    if (prefix != "shift" && prefix != "ctrl" && prefix != "alt") return name;
    name.remove_prefix(plus + 1);
  }
}

// Entries parse_entry takes, separated by spaces or line breaks; a #
// starts a comment to the end of its line.
template <typename Parse>
auto parse_list(std::string_view text, Parse parse_entry)
    -> Parsed<std::vector<typename decltype(parse_entry(text).value)::value_type>> {
  using Entry = typename decltype(parse_entry(text).value)::value_type;
  std::vector<Entry> entries;
  long line = 1;
  std::size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (c == '#') {
      // Stops on the line break, not after it, so that the next round counts the line.
      at = std::min(text.find('\n', at), text.size());
    } else if (c == '\n' || c == ' ' || c == '\t' || c == '\r') {
      if (c == '\n') ++line;
      ++at;
    } else {
      // A # ends an entry even without a space before it, so no entry can contain one. The
      // character at this position is no separator, so the entry has at least one character and
      // the loop moves on.
      const std::size_t end = std::min(text.find_first_of(" \t\r\n#", at), text.size());
      auto entry = parse_entry(text.substr(at, end - at));
      // One bad entry discards the whole list, including the good entries before it.
      if (!entry.value) return {std::nullopt, "line " + std::to_string(line) + ": " + entry.error};
      // Entries stay in the order of the text; they are neither sorted by frame nor checked for
      // repeats.
      entries.push_back(std::move(*entry.value));
      at = end;
    }
  }
  // A text that is empty or holds only comments is a valid, empty list.
  return {std::move(entries), {}};
}

// A file of entries as parse_list takes them; what names the kind of list
// in messages.
template <typename Parse>
auto read_list(const std::string& path, const std::string& what, Parse parse_entry) {
  using Result = decltype(parse_list(std::string_view{}, parse_entry));
  const std::string named = what + " " + in_quotes(path);
  std::ifstream in(path, std::ios::binary);
  if (!in) return Result{std::nullopt, "cannot read " + named + ": " + std::strerror(errno)};
  // One byte more than allowed: if that byte gets filled, the file is too large, and no more of it
  // has to be read to know.
  std::string text(max_list_bytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer sets the end and fail flags, which is the normal case here;
  // only bad means a real read error.
  if (in.bad()) return Result{std::nullopt, "cannot read " + named + ": " + std::strerror(errno)};
  // Drops the zero bytes after what was read, which parse_list would otherwise take for an entry.
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > max_list_bytes) {
    return Result{std::nullopt,
                  named + " is larger than " + std::to_string(max_list_bytes >> 20) + " MiB"};
  }
  auto entries = parse_list(text, parse_entry);
  if (!entries.value) return Result{std::nullopt, named + ", " + entries.error};
  return entries;
}

// BUTTONS of --mouse: left, right and middle, several joined by +.
Parsed<std::uint8_t> parse_buttons(std::string_view text) {
  std::uint8_t buttons = 0;
  std::size_t at = 0;
  for (;;) {
    // With left+right the first name ends at 4, the next starts at 5 and ends at the text's end,
    // 10. After a trailing plus, or in an empty text, the name is empty and is refused as unknown.
    const std::size_t plus = std::min(text.find('+', at), text.size());
    std::string name(text.substr(at, plus - at));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (name == "left") {
      // Buttons are or-ed together, so naming one twice changes nothing.
      buttons |= pc::mouse_left;
    } else if (name == "right") {
      buttons |= pc::mouse_right;
    } else if (name == "middle") {
      buttons |= pc::mouse_middle;
    } else {
      // The whole text is quoted as well only if the bad name is just a part of it.
      const std::string in = name.size() == text.size() ? "" : " in " + in_quotes(text);
      return {std::nullopt, "unknown button " + in_quotes(name) + in +
                                " (left, right or middle, several joined by +, e.g. left+right)"};
    }
    if (plus == text.size()) return {buttons, {}};
    at = plus + 1;
  }
}

}  // namespace

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto c = static_cast<unsigned char>(text.front());
    std::size_t taken = 1;
    if (c >= 0x80) {
      taken = shown_sequence_length(text);
      // Only this one byte is escaped, and the next is judged afresh: e2 28 becomes \xe2 followed
      // by a plain parenthesis. At least one byte is taken each round, so the loop ends.
      if (taken == 0) {
        append_escaped(out, c);
        taken = 1;
      } else {
        out += text.substr(0, taken);
      }
    } else if (c < 0x20 || c == 0x7f) {
      append_escaped(out, c);
    } else {
      out += static_cast<char>(c);
    }
    text.remove_prefix(taken);
  }
  return out;
}

std::string in_quotes(std::string_view text) { return "'" + printable(text) + "'"; }

Parsed<long> parse_frame_count(std::string_view text) {
  return parse_whole_number(text, 0, max_frames, "frame count");
}

// Starts at 1, where parse_frame_count also takes 0.
Parsed<long> parse_recording_length(std::string_view text) {
  return parse_whole_number(text, 1, max_frames, "frame count");
}

Parsed<long> parse_every(std::string_view text) {
  return parse_whole_number(text, 1, max_frames, "frame step");
}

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
  // The first colon splits, so a key name containing a colon stays whole: 5:: gives frame 5 and
  // the name ":".
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) {
    return {std::nullopt, "key " + in_quotes(text) + " is not FRAME:KEY, e.g. 12:space"};
  }
  const auto frame_text = text.substr(0, colon);
  const auto name = text.substr(colon + 1);
  const auto frame = parse_whole_number(frame_text, 1, max_frames, "frame");
  if (!frame.value) {
    return {std::nullopt, "key " + in_quotes(text) + ": " + frame.error + " (frames count from 1)"};
  }
  const auto key_word = hosts::key_word_from_name(name);
  // This second lookup only chooses the message: the bare key is known, so it is the combination
  // with its modifiers that has no key word.
  if (!key_word && hosts::key_word_from_name(without_modifiers(name))) {
    return {std::nullopt, "key " + in_quotes(text) + ": " + in_quotes(name) +
                              " types nothing on a PC keyboard: the BIOS has no key for it"};
  }
  if (!key_word) {
    return {std::nullopt, "key " + in_quotes(text) + ": unknown key name " + in_quotes(name) +
                              " (names such as a, 7, esc, space, enter, tab, backspace, f1..f12, "
                              "up, down, left, right, home, end, pgup, pgdn, ins, del, "
                              "with shift+, ctrl+ or alt+ in front)"};
  }
  // A name without a scan code is still accepted and carries 0.
  const std::uint8_t scan_code = hosts::scan_code_from_name(name).value_or(0);
  return {hosts::PlannedKey{*frame.value, *key_word, std::string(text), scan_code}, {}};
}

Parsed<std::vector<hosts::PlannedKey>> parse_key_list(std::string_view text) {
  return parse_list(text, parse_key_press);
}

Parsed<std::vector<hosts::PlannedKey>> read_key_list(const std::string& path) {
  return read_list(path, "key list", parse_key_press);
}

Parsed<hosts::PlannedMouse> parse_mouse_state(std::string_view text) {
  const auto bad = [&](const std::string& why) {
    return Parsed<hosts::PlannedMouse>{std::nullopt, "mouse " + in_quotes(text) + ": " + why};
  };
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) {
    return {std::nullopt, "mouse " + in_quotes(text) +
                              " is not FRAME:X,Y or FRAME:X,Y:BUTTONS, e.g. 12:160,100:left"};
  }
  const auto frame = parse_whole_number(text.substr(0, colon), 1, max_frames, "frame");
  if (!frame.value) return bad(frame.error + " (frames count from 1)");
  auto position = text.substr(colon + 1);
  std::string_view buttons_text;
  // In 12:160,100:left the rest after the frame is 160,100:left, cut here into position and
  // buttons. A third colon would land in the button text and be refused there.
  const auto second_colon = position.find(':');
  if (second_colon != std::string_view::npos) {
    buttons_text = position.substr(second_colon + 1);
    position = position.substr(0, second_colon);
  }
  const auto comma = position.find(',');
  if (comma == std::string_view::npos) {
    return bad("position " + in_quotes(position) + " is not X,Y, e.g. 160,100");
  }
  // The limits are the last column and row of the emulated screen, not of the host's window.
  const auto x = parse_whole_number(position.substr(0, comma), 0, pc::screen_width - 1, "x");
  if (!x.value) return bad(x.error + " (pixels from the left)");
  const auto y = parse_whole_number(position.substr(comma + 1), 0, pc::screen_height - 1, "y");
  if (!y.value) return bad(y.error + " (pixels from the top)");
  Parsed<std::uint8_t> buttons{std::uint8_t{0}, {}};
  // Without a second colon no button is held. With one, a button must follow: 12:160,100: is an
  // error.
  if (second_colon != std::string_view::npos) buttons = parse_buttons(buttons_text);
  if (!buttons.value) return bad(buttons.error);
  return {hosts::PlannedMouse{*frame.value, static_cast<int>(*x.value), static_cast<int>(*y.value),
                              *buttons.value, std::string(text)},
          {}};
}

Parsed<std::vector<hosts::PlannedMouse>> parse_mouse_list(std::string_view text) {
  return parse_list(text, parse_mouse_state);
}

Parsed<std::vector<hosts::PlannedMouse>> read_mouse_list(const std::string& path) {
  return read_list(path, "mouse list", parse_mouse_state);
}

Parsed<std::int64_t> parse_clock_text(std::string_view text) {
  // parse_clock wants a string ending in a zero byte, which a string_view does not promise.
  const std::string copy(text);
  if (const auto seconds = pc::parse_clock(copy.c_str())) return {*seconds, {}};
  return {std::nullopt, "clock " + in_quotes(text) +
                            " is not a date and time YYYY-MM-DDTHH:MM:SS from 1970 on (UTC)"};
}

Parsed<std::uint64_t> parse_size(std::string_view text) {
  const auto bad = [&] {
    return Parsed<std::uint64_t>{
        std::nullopt, "size " + in_quotes(text) + " is not a size such as 500M, 4G or 1T"};
  };
  std::string_view digits = text;
  int shift = 0;
  if (!digits.empty()) {
    static constexpr std::string_view suffixes = "KMGT";
    const auto unit = suffixes.find(static_cast<char>(std::toupper(digits.back())));
    if (unit != std::string_view::npos) {
      // K, M, G and T stand at 0 to 3 and give shifts of 10, 20, 30 and 40; 4G becomes 4 << 30, or
      // 4294967296 bytes. Without a suffix the number counts bytes.
      shift = 10 * static_cast<int>(unit + 1);
      digits.remove_suffix(1);
    }
  }
  std::uint64_t count = 0;
  const char* const end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, count);
  // A suffix alone leaves no digits and is refused here. The count is unsigned, so from_chars
  // rejects a minus sign too.
  if (digits.empty() || error != std::errc{} || stop != end) return bad();
  constexpr std::uint64_t smallest = std::uint64_t{1} << 10;
  constexpr std::uint64_t largest = std::uint64_t{1} << 50;
  // The limit is shifted down before the count is shifted up, so the shift cannot overflow: for T
  // the limit is 1024, and 1025T is refused before it is shifted. A plain 1023 falls below the
  // smallest size.
  if (count > (largest >> shift) || (count << shift) < smallest) {
    return {std::nullopt, "size " + in_quotes(text) + " is out of range: 1K..1024T"};
  }
  return {count << shift, {}};
}

Parsed<int> parse_fps(std::string_view text) {
  const auto fps = parse_whole_number(text, 1, max_fps, "frame rate");
  if (!fps.value) return {std::nullopt, fps.error};
  return {static_cast<int>(*fps.value), {}};
}

namespace {

// WIDTHxHEIGHT, each side from the screen's up to max_side; what names it
// in messages ("window", "video").
Parsed<std::pair<int, int>> parse_picture_size(std::string_view text, long max_side,
                                               const std::string& what) {
  // Only a small x separates the sides. A second one ends up in the height, which is then no whole
  // number.
  const std::size_t cross = text.find('x');
  if (cross == std::string_view::npos) {
    return {std::nullopt, what + " size " + in_quotes(text) + " is not WIDTHxHEIGHT"};
  }
  // The width is checked first, so if both sides are wrong only the width is reported.
  const auto width =
      parse_whole_number(text.substr(0, cross), pc::screen_width, max_side, what + " width");
  if (!width.value) return {std::nullopt, width.error};
  const auto height =
      parse_whole_number(text.substr(cross + 1), pc::screen_height, max_side, what + " height");
  if (!height.value) return {std::nullopt, height.error};
  return {std::pair{static_cast<int>(*width.value), static_cast<int>(*height.value)}, {}};
}

}  // namespace

Parsed<WindowSize> parse_window_size(std::string_view text) {
  // Not const, so that the error text can be moved out.
  auto size = parse_picture_size(text, max_window_side, "window");
  if (!size.value) return {std::nullopt, std::move(size.error)};
  return {WindowSize{size.value->first, size.value->second}, {}};
}

Parsed<long> parse_recording_fps(std::string_view text) {
  return parse_whole_number(text, 1, max_recording_fps, "frame rate");
}

Parsed<VideoSize> parse_video_size(std::string_view text) {
  auto size = parse_picture_size(text, max_video_side, "video");
  if (!size.value) return {std::nullopt, std::move(size.error)};
  return {VideoSize{size.value->first, size.value->second}, {}};
}

Parsed<int> parse_window_scale(std::string_view text) {
  const auto scale = parse_whole_number(text, 1, max_window_scale, "window scale");
  if (!scale.value) return {std::nullopt, scale.error};
  return {static_cast<int>(*scale.value), {}};
}

}  // namespace mode13
