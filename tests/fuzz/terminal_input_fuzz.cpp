// Whatever bytes a terminal (or anything writing to it) sends, in pieces
// that come apart in time: the decoder must neither crash nor hold on to
// them. Every key it gives is one the key map knows, every mouse report
// holds only the three buttons, and once nothing has come for the Esc wait
// it is back at the start: a plain key then types just that key.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_input.hpp"
#include "mode13/hosts/shared/keymap.hpp"
#include "mode13/hosts/terminal/input_decoder.hpp"
#include "mode13/pc/mouse.hpp"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "terminal input fuzz: %s\n", what);
  std::abort();
}

void check(const std::vector<hosts::TerminalInput>& inputs) {
  for (const auto& input : inputs) {
    if (input.kind == hosts::TerminalInput::Kind::key) {
      if (input.key.usage == 0 || input.key.usage > hosts::hid::right_alt) fail("unknown key");
      hosts::bios_key_word(input.key.usage, input.key.modifiers);
    } else if (input.kind == hosts::TerminalInput::Kind::mouse) {
      constexpr unsigned buttons = pc::mouse_left | pc::mouse_right | pc::mouse_middle;
      if ((input.mouse.held & ~buttons) != 0 || (input.mouse.pressed & ~buttons) != 0) {
        fail("a button that is not there");
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  hosts::InputDecoder decoder;
  auto now = hosts::InputDecoder::Clock::time_point{};
  std::vector<hosts::TerminalInput> inputs;
  while (!in.empty()) {
    const auto length = in.in_range<std::size_t>(0, 24);
    std::string piece;
    for (std::size_t i = 0; i < length && !in.empty(); ++i)
      piece.push_back(static_cast<char>(in.byte()));
    now += std::chrono::milliseconds(in.in_range(0, 60));
    inputs.clear();
    decoder.feed(piece, now, inputs);
    decoder.flush(now, inputs);
    check(inputs);
  }
  now += std::chrono::seconds(1);
  inputs.clear();
  decoder.flush(now, inputs);
  check(inputs);
  inputs.clear();
  decoder.feed("q", now, inputs);
  if (inputs.size() != 1 || inputs[0].kind != hosts::TerminalInput::Kind::key ||
      inputs[0].key.usage != hosts::hid::a + 16) {
    fail("the decoder held on to what came before");
  }
  return 0;
}
