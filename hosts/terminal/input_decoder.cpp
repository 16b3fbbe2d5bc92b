/*
 * Turns the raw bytes of a terminal into key, mouse, interrupt, suspend and answer inputs. feed
 * appends to pending_, and decode walks it from the front, picking a parser by the first byte. The
 * parser returns a Step: the bytes it used and what they mean, or that it needs more. In that case
 * the rest stays in pending_ until a later feed completes it or flush, after escape_wait, has it
 * read as it stands. So flush must be called while no bytes arrive, or a lone Esc would wait and
 * join the next key.
 */
#include "mode13/hosts/terminal/input_decoder.hpp"

#include <array>
#include <optional>

#include "mode13/pc/mouse.hpp"

namespace hosts {
namespace {

constexpr char esc = '\x1b';
// A control sequence longer than this is no key nor answer: it is dropped.
constexpr std::size_t longest_sequence = 64;

// What a parser made of the front of the bytes. With need_more nothing is consumed; otherwise used
// is at least 1, so decode moves on even when input is empty because the bytes are dropped.
struct Step {
  bool need_more = false;  // the bytes so far begin a sequence that is not complete
  std::size_t used = 0;
  std::optional<TerminalInput> input;
};

Step need_more() { return {true, 0, std::nullopt}; }
Step skip(std::size_t used) { return {false, used, std::nullopt}; }

Step key(std::size_t used, int usage, KeyModifiers modifiers = {}) {
  TerminalInput input;
  input.key = {static_cast<std::uint16_t>(usage), modifiers};
  return {false, used, input};
}

KeyModifiers shifted() { return {.shift = true}; }
KeyModifiers with_ctrl() { return {.ctrl = true}; }

// The US-layout key and Shift state that type each printable character.
struct Typed {
  // 0 marks an entry the table leaves unset; plain_byte drops such a byte.
  std::uint16_t usage = 0;
  bool shift = false;
};

constexpr std::array<Typed, 128> build_typed_table() {
  std::array<Typed, 128> t{};
  for (int i = 0; i < 26; ++i) {
    t['a' + i] = {static_cast<std::uint16_t>(hid::a + i), false};
    t['A' + i] = {static_cast<std::uint16_t>(hid::a + i), true};
  }
  for (int i = 0; i < 9; ++i) t['1' + i] = {static_cast<std::uint16_t>(hid::digit_1 + i), false};
  t['0'] = {hid::digit_0, false};
  constexpr std::string_view shifted_digits = "!@#$%^&*()";
  // HID numbers the digits 1 to 9 and then 0, so ')' at i = 9 gets digit_1 + 9, the 0 key.
  for (int i = 0; i < 10; ++i) {
    t[static_cast<unsigned char>(shifted_digits[i])] = {
        static_cast<std::uint16_t>(hid::digit_1 + i), true};
  }
  struct Pair {
    char normal;
    char shifted;
    std::uint16_t usage;
  };
  constexpr std::array pairs{
      Pair{'-', '_', hid::minus},        Pair{'=', '+', hid::equals},
      Pair{'[', '{', hid::left_bracket}, Pair{']', '}', hid::right_bracket},
      Pair{'\\', '|', hid::backslash},   Pair{';', ':', hid::semicolon},
      Pair{'\'', '"', hid::apostrophe},  Pair{'`', '~', hid::grave},
      Pair{',', '<', hid::comma},        Pair{'.', '>', hid::period},
      Pair{'/', '?', hid::slash},
  };
  for (const auto& p : pairs) {
    t[static_cast<unsigned char>(p.normal)] = {p.usage, false};
    t[static_cast<unsigned char>(p.shifted)] = {p.usage, true};
  }
  t[' '] = {hid::space, false};
  return t;
}

constexpr auto typed_table = build_typed_table();

// One byte that is not Esc: a character, or a control character as the
// terminal sends Ctrl with a key.
Step plain_byte(unsigned char c) {
  switch (c) {
    case 0x03:
      return {false, 1, TerminalInput{TerminalInput::Kind::interrupt, {}, {}}};
    case 0x1A:
      return {false, 1, TerminalInput{TerminalInput::Kind::suspend, {}, {}}};
    case 0x0D:
      return key(1, hid::enter);
    case 0x0A:
      return key(1, hid::enter, with_ctrl());
    case 0x09:
      return key(1, hid::tab);
    case 0x7F:
    case 0x08:
      return key(1, hid::backspace);
    case 0x00:
      return key(1, hid::digit_1 + 1, with_ctrl());
    case 0x1C:
      return key(1, hid::backslash, with_ctrl());
    case 0x1D:
      return key(1, hid::right_bracket, with_ctrl());
    case 0x1E:
      return key(1, hid::digit_1 + 5, with_ctrl());
    case 0x1F:
      return key(1, hid::minus, with_ctrl());
    default:
      break;
  }
  // Ctrl with a letter arrives as the letter's place in the alphabet: 0x18 gives hid::a + 23, the
  // X key. Tab, Enter, Backspace, Ctrl+C and Ctrl+Z lie in this range too, so the switch has to
  // take them first.
  if (c >= 0x01 && c <= 0x1A)
    return key(1, static_cast<std::uint16_t>(hid::a + c - 1), with_ctrl());
  if (c < 0x80) {
    const Typed typed = typed_table[c];
    if (typed.usage == 0) return skip(1);
    return key(1, typed.usage, {.shift = typed.shift});
  }
  return skip(1);  // the lead byte of a character beyond ASCII: no PC key
}

// A UTF-8 character beyond ASCII is skipped whole.
Step non_ascii(std::string_view s) {
  const auto lead = static_cast<unsigned char>(s[0]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  std::size_t used = 1;
  // Stops at the first byte that is no continuation byte (10xxxxxx), so a broken character costs
  // only its own bytes: 0xE2 followed by 'a' skips one byte and 'a' is still read as a key.
  while (used < length && used < s.size() && (static_cast<unsigned char>(s[used]) & 0xC0) == 0x80) {
    ++used;
  }
  // Only running out of bytes means waiting; a character broken off by another byte will not be
  // completed.
  if (used < length && used == s.size()) return need_more();
  return skip(used);
}

// The modifier parameter of xterm's sequences: 1 + Shift 1, Alt 2, Ctrl 4 (Meta 8 as Alt).
KeyModifiers modifiers_from(int parameter) {
  // ESC [ 1 ; 5 C has parameter 5, so bits is 4: Ctrl alone. A missing parameter reads as 0 and,
  // like 1, means no modifiers.
  const int bits = parameter > 1 ? parameter - 1 : 0;
  return {.shift = (bits & 1) != 0, .ctrl = (bits & 4) != 0, .alt = (bits & 10) != 0};
}

// The final letters are shared by ESC [ and ESC O, so both parsers look them up here.
std::optional<std::uint16_t> cursor_block_key(char final) {
  switch (final) {
    case 'A':
      return hid::up;
    case 'B':
      return hid::down;
    case 'C':
      return hid::right;
    case 'D':
      return hid::left;
    case 'H':
      return hid::home;
    case 'F':
      return hid::end;
    case 'P':
      return hid::f1;
    case 'Q':
      return static_cast<std::uint16_t>(hid::f1 + 1);
    case 'R':
      return static_cast<std::uint16_t>(hid::f1 + 2);
    case 'S':
      return static_cast<std::uint16_t>(hid::f1 + 3);
    default:
      return std::nullopt;
  }
}

// ESC [ n ~ keys.
std::optional<std::uint16_t> tilde_key(int n) {
  switch (n) {
    case 1:
    case 7:
      return hid::home;
    case 2:
      return hid::insert;
    case 3:
      return hid::delete_key;
    case 4:
    case 8:
      return hid::end;
    case 5:
      return hid::page_up;
    case 6:
      return hid::page_down;
    default:
      break;
  }
  // F1..F5 are 11..15, F6..F10 17..21, F11 and F12 23 and 24.
  constexpr std::array<int, 12> function_codes{11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
  // The place in the list is the distance from F1: 17 is at index 5 and gives F6. The codes 16 and
  // 22 are gaps and give no key.
  for (std::size_t i = 0; i < function_codes.size(); ++i) {
    if (function_codes[i] == n) return static_cast<std::uint16_t>(hid::f1 + i);
  }
  return std::nullopt;
}

// Up to three numeric parameters separated by ';'; missing ones are 0.
std::array<int, 3> parameters_of(std::string_view text) {
  std::array<int, 3> values{};
  std::size_t index = 0;
  for (const char c : text) {
    if (c == ';') {
      // A third ';' ends the reading before index can pass the end of values.
      if (++index == values.size()) break;
    } else if (c >= '0' && c <= '9' && values[index] < 100000) {
      // The limit is tested before a digit is added, so a value stays at or below 999999 and a
      // long run of digits cannot overflow; the digits beyond are ignored.
      values[index] = values[index] * 10 + (c - '0');
    }
  }
  return values;
}

// held is the decoder's own mouse_held_, updated in place. That happens once per report, as
// control_sequence gets here only when the final byte has arrived. For ESC [ < 18 ; 10 ; 5 M the
// code is 2 + 16, so the right button is pressed with Ctrl at column 9, row 4.
Step mouse_report(std::size_t used, std::string_view parameters, char final, std::uint8_t& held) {
  const auto [code, column, row] = parameters_of(parameters);
  TerminalInput input;
  input.kind = TerminalInput::Kind::mouse;
  input.mouse.column = column - 1;
  input.mouse.row = row - 1;
  input.mouse.modifiers = {
      .shift = (code & 4) != 0, .ctrl = (code & 16) != 0, .alt = (code & 8) != 0};
  const bool motion = (code & 32) != 0;
  const bool wheel = (code & 64) != 0;
  std::uint8_t button = 0;
  switch (code & 3) {
    case 0:
      button = pc::mouse_left;
      break;
    case 1:
      button = pc::mouse_middle;
      break;
    case 2:
      button = pc::mouse_right;
      break;
    default:
      break;
  }
  // Wheel and motion reports use the low two bits as well: wheel code 64 would pass for the left
  // button. They must leave held alone, and still go out as mouse input with nothing pressed.
  if (!wheel && !motion && button != 0) {
    if (final == 'M') {
      held = static_cast<std::uint8_t>(held | button);
      input.mouse.pressed = button;
    } else {
      held = static_cast<std::uint8_t>(held & ~button);
    }
  }
  input.mouse.held = held;
  return {false, used, input};
}

// ESC [ ...: s starts with ESC '['.
Step control_sequence(std::string_view s, std::uint8_t& mouse_held) {
  // The Linux console's F1..F5: ESC [ [ A..E.
  if (s.size() >= 3 && s[2] == '[') {
    if (s.size() < 4) return need_more();
    if (s[3] >= 'A' && s[3] <= 'E') return key(4, static_cast<std::uint16_t>(hid::f1 + s[3] - 'A'));
    return skip(4);
  }
  std::size_t end = 2;
  while (end < s.size() && static_cast<unsigned char>(s[end]) >= 0x20 &&
         static_cast<unsigned char>(s[end]) < 0x40) {
    ++end;
  }
  // No final byte yet. Waiting is bounded by longest_sequence, so a sequence without an end cannot
  // hold back the keys for as long as bytes keep coming.
  if (end == s.size()) return end >= longest_sequence ? skip(end) : need_more();
  const char final = s[end];
  const std::size_t used = end + 1;
  // For ESC [ 1 ESC [ A, the second Esc stops the scan: three bytes are dropped and the Up key
  // after them is still decoded.
  if (static_cast<unsigned char>(final) < 0x40 || static_cast<unsigned char>(final) > 0x7E) {
    return skip(end);  // not a sequence after all: the stray byte is read afresh
  }
  std::string_view parameters = s.substr(2, end - 2);
  if (!parameters.empty() && parameters[0] == '<') {
    if (final == 'M' || final == 'm')
      return mouse_report(used, parameters.substr(1), final, mouse_held);
    return skip(used);
  }
  if (!parameters.empty() && parameters[0] == '?') {
    if (final != 'c') return skip(used);
    TerminalInput input;
    input.kind = TerminalInput::Kind::answer;
    return {false, used, input};
  }
  const auto values = parameters_of(parameters);
  if (final == '~') {
    const auto usage = tilde_key(values[0]);
    return usage ? key(used, *usage, modifiers_from(values[1])) : skip(used);
  }
  if (final == 'Z') return key(used, hid::tab, shifted());
  if (const auto usage = cursor_block_key(final)) {
    return key(used, *usage, modifiers_from(values[1]));
  }
  return skip(used);
}

// ESC O x: cursor keys in application mode and F1..F4.
Step single_shift(std::string_view s) {
  if (s.size() < 3) return need_more();
  if (s[2] == 'M') return key(3, hid::keypad_enter);
  if (const auto usage = cursor_block_key(s[2])) return key(3, *usage);
  return skip(3);
}

// With complete set the result never asks for more, which lets flush empty pending_.
Step escape_sequence(std::string_view s, bool complete, std::uint8_t& mouse_held) {
  if (s.size() == 1) return complete ? key(1, hid::escape) : need_more();
  Step step;
  if (s[1] == '[') {
    step = control_sequence(s, mouse_held);
  } else if (s[1] == 'O') {
    step = single_shift(s);
  } else if (s[1] == esc) {
    // Only the first Esc is used. The second stays at the front, as it may begin a sequence of its
    // own: ESC ESC [ A gives Esc and then Up.
    return key(1, hid::escape);
  } else {
    // Alt+key: Esc, then what the key alone sends.
    Step inner = static_cast<unsigned char>(s[1]) < 0x80
                     ? plain_byte(static_cast<unsigned char>(s[1]))
                     : non_ascii(s.substr(1));
    if (inner.need_more) return complete ? key(1, hid::escape) : need_more();
    // Counts the Esc in front, which the inner parser did not see.
    inner.used += 1;
    // Interrupt and suspend carry no key, so Esc before Ctrl+C still comes out as a plain
    // interrupt.
    if (inner.input && inner.input->kind == TerminalInput::Kind::key) {
      inner.input->key.modifiers.alt = true;
    }
    return inner;
  }
  // A sequence still cut short when no more is coming was Esc and then keys.
  if (step.need_more && complete) return key(1, hid::escape);
  return step;
}

}  // namespace

void InputDecoder::feed(std::string_view bytes, Clock::time_point now,
                        std::vector<TerminalInput>& out) {
  // An empty read must not restart the wait below, or frequent polling would keep a lone Esc from
  // ever being due.
  if (bytes.empty()) return;
  pending_.append(bytes);
  decode(false, out);
  // The wait counts from the latest bytes, so a sequence arriving in pieces gets the full
  // escape_wait after each piece.
  if (!pending_.empty()) pending_since_ = now;
}

void InputDecoder::flush(Clock::time_point now, std::vector<TerminalInput>& out) {
  if (pending_.empty() || now - pending_since_ < escape_wait) return;
  decode(true, out);
}

void InputDecoder::decode(bool complete, std::vector<TerminalInput>& out) {
  std::size_t at = 0;
  while (at < pending_.size()) {
    // A view into pending_, which is why the used bytes are erased only after the loop.
    const std::string_view s = std::string_view(pending_).substr(at);
    const auto first = static_cast<unsigned char>(s[0]);
    Step step;
    if (first == static_cast<unsigned char>(esc)) {
      step = escape_sequence(s, complete, mouse_held_);
    } else if (first >= 0x80) {
      step = non_ascii(s);
      // A character cut short types no key, so its bytes are dropped once no more are coming.
      if (step.need_more && complete) step = skip(s.size());
    } else {
      step = plain_byte(first);
    }
    if (step.need_more) break;
    if (step.input) out.push_back(*step.input);
    at += step.used;
  }
  pending_.erase(0, at);
}

}  // namespace hosts
