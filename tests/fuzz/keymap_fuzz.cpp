// Host key events through the US key map into the BIOS keyboard buffer and
// the held-keys map, and key names as the tool reads them. The buffer must
// behave as a 15-key queue that drops keys typed into it when full, and the
// map as one bit per make code, whatever arrives; no translation may give
// the map's own "types nothing" marker.
#include <bitset>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_input.hpp"
#include "mode13/hosts/shared/keymap.hpp"
#include "mode13/pc/host/keyboard.hpp"
#include "mode13/pc/host/machine.hpp"
#include "mode13/pc/keyboard.hpp"

namespace {

constexpr std::uint16_t types_nothing = 0xFFFF;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "keymap fuzz: %s\n", what);
  std::abort();
}

hosts::KeyModifiers modifiers(std::uint8_t bits) {
  return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0, (bits & 16) != 0};
}

std::string ascii_case(std::string_view text, bool upper) {
  std::string out(text);
  for (char& c : out) {
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The key part of a name once the modifier prefixes are taken off, as the
// map reads them: case-insensitive, each followed by at least one character.
std::string_view key_part(std::string_view name) {
  for (bool more = true; more;) {
    more = false;
    for (std::string_view prefix : {"shift+", "ctrl+", "alt+"}) {
      if (name.size() > prefix.size() &&
          ascii_case(name.substr(0, prefix.size()), false) == prefix) {
        name.remove_prefix(prefix.size());
        more = true;
      }
    }
  }
  return name;
}

void check_name(std::string_view name) {
  const auto word = hosts::key_word_from_name(name);
  if (word && *word == types_nothing) fail("a name gave the marker of no key");
  const auto scan_code = hosts::scan_code_from_name(name);
  if (scan_code && (!word || *scan_code == 0 || *scan_code >= pc::scan_code_count)) {
    fail("a name gave a scan code that is no key's");
  }
  // Only a single-character key part may depend on case ("Z" is Shift+Z).
  if (key_part(name).size() == 1) return;
  if (hosts::key_word_from_name(ascii_case(name, true)) != word ||
      hosts::key_word_from_name(ascii_case(name, false)) != word) {
    fail("a key name's meaning depends on its case");
  }
}

// The BIOS buffer as a plain queue, with the second half of an extended key
// that direct console input hands out at the next call.
struct Model {
  std::deque<std::uint16_t> keys;
  std::optional<std::uint8_t> pending_scan;
  std::bitset<pc::scan_code_count> held;
};

// A key going down or up, by its usage or by any code at all.
void hold(fuzz::Input& in, Model& model) {
  const bool down = in.flag();
  if (in.flag()) {
    const std::uint8_t code = in.byte();
    pc::set_key_held(code, down);
    if (code < pc::scan_code_count) model.held.set(code, down);
    return;
  }
  const auto scan_code =
      hosts::scan_code_of(in.flag() ? in.in_range<std::uint16_t>(0, 0xE7) : in.any_u16());
  if (!scan_code) return;
  if (*scan_code == 0 || *scan_code >= pc::scan_code_count) fail("a key has no make code");
  pc::set_key_held(*scan_code, down);
  model.held.set(*scan_code, down);
}

void check_held(const Model& model) {
  for (int code = 0; code <= 0xFF; ++code) {
    const bool expected = code < static_cast<int>(pc::scan_code_count) && model.held.test(code);
    if (pc::key_held(static_cast<std::uint8_t>(code)) != expected) {
      fail("the held-keys map differs from the downs and ups");
    }
  }
}

void type(Model& model, std::uint16_t word) {
  const bool taken = pc::type_key(word);
  if (taken != (model.keys.size() < pc::keyboard_buffer_capacity)) {
    fail("the buffer took or dropped a key against the 15-key rule");
  }
  if (taken) model.keys.push_back(word);
}

void read(Model& model) {
  const std::uint16_t expected = model.keys.empty() ? 0 : model.keys.front();
  if (!model.keys.empty()) model.keys.pop_front();
  if (pc::read_key() != expected) fail("read_key gave another key than the oldest");
}

void console_read(Model& model) {
  pc::ConsoleInput expected{};
  if (model.pending_scan) {
    expected = {true, *model.pending_scan};
    model.pending_scan.reset();
  } else if (!model.keys.empty()) {
    const std::uint16_t word = model.keys.front();
    model.keys.pop_front();
    expected = {true, static_cast<std::uint8_t>(word & 0xFF)};
    if (expected.character == 0) model.pending_scan = static_cast<std::uint8_t>(word >> 8);
  }
  const pc::ConsoleInput got = pc::direct_console_input();
  if (got.waiting != expected.waiting || got.character != expected.character) {
    fail("direct console input broke the extended-key rule");
  }
}

void host_key(fuzz::Input& in, Model& model) {
  const std::uint16_t usage = in.flag() ? in.in_range<std::uint16_t>(0, 0xE7) : in.any_u16();
  const auto word = hosts::bios_key_word(usage, modifiers(in.byte()));
  if (!word) return;
  if (*word == types_nothing) fail("a key event gave the marker of no key");
  // A held key or a flood: the same key many times in one frame.
  const int repeats = in.flag() ? 1 : in.in_range(1, 400);
  for (int i = 0; i < repeats; ++i) type(model, *word);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  pc::reset_machine();
  Model model;
  while (!in.empty()) {
    switch (in.in_range(0, 7)) {
      case 0: {
        const auto bytes = in.bytes(in.in_range<std::size_t>(0, 24));
        check_name({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
        break;
      }
      case 1:
        read(model);
        break;
      case 2:
        console_read(model);
        break;
      case 3:
        hold(in, model);
        break;
      case 4:
        pc::release_held_keys();
        model.held.reset();
        break;
      default:
        host_key(in, model);
        break;
    }
    if (pc::keys_waiting() != model.keys.size() || pc::key_waiting() != !model.keys.empty()) {
      fail("the buffer's count differs from the keys typed and read");
    }
    check_held(model);
  }
  return 0;
}
