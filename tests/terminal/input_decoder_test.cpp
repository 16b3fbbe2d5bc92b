/*
 * Feeds InputDecoder raw terminal bytes and checks the keys, answers, signals and mouse reports
 * that it appends to a vector. Time is passed in by hand: feed and flush both take a time point
 * counted from t0, so the tests run without sleeping. The key tests compare BIOS key words, with
 * typed() decoding the bytes and named() looking up the expected key. Tests of split sequences and
 * of mouse state keep one decoder across several calls or reports, because that memory is what
 * they check.
 */
#include "mode13/hosts/terminal/input_decoder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mode13/hosts/shared/keymap.hpp"
#include "mode13/pc/mouse.hpp"

namespace hosts {
namespace {

using namespace std::chrono_literals;
using Clock = InputDecoder::Clock;

const Clock::time_point t0{};

// The BIOS key words the bytes type when they come at once and nothing follows.
std::vector<std::uint16_t> typed(const std::string& bytes) {
  // The decoder is new on each call, so no half-read sequence carries over from one case to the
  // next.
  InputDecoder decoder;
  std::vector<TerminalInput> inputs;
  decoder.feed(bytes, t0, inputs);
  decoder.flush(t0 + 1s, inputs);
  std::vector<std::uint16_t> words;
  for (const auto& input : inputs) {
    if (input.kind != TerminalInput::Kind::key) continue;
    // A key without a BIOS word is left out, so it shows up as a shorter list than expected.
    if (const auto word = bios_key_word(input.key.usage, input.key.modifiers))
      words.push_back(*word);
  }
  return words;
}

// The lookup is dereferenced unchecked, so name must be one that key_word_from_name knows.
std::uint16_t named(const char* name) { return *key_word_from_name(name); }

TEST(InputDecoder, SequencesBecomeTheKeysAWindowWouldGive) {
  // The Alt+1 row splits its literal because a hex escape takes in every hex digit that follows:
  // written in one piece, the 1 would become part of the escape.
  const struct {
    const char* bytes;
    const char* key;
  } cases[] = {
      {"a", "a"},
      {"Z", "Z"},
      {"?", "?"},
      {" ", "space"},
      {"\r", "enter"},
      {"\t", "tab"},
      {"\x7f", "backspace"},
      {"\x01", "ctrl+a"},
      {"\x1b[A", "up"},
      {"\x1b[B", "down"},
      {"\x1b[C", "right"},
      {"\x1b[D", "left"},
      {"\x1bOA", "up"},
      {"\x1b[1;5A", "ctrl+up"},
      {"\x1b[1;3D", "alt+left"},
      {"\x1b[H", "home"},
      {"\x1b[F", "end"},
      {"\x1b[1~", "home"},
      {"\x1b[4~", "end"},
      {"\x1b[2~", "ins"},
      {"\x1b[3~", "del"},
      {"\x1b[5~", "pgup"},
      {"\x1b[6~", "pgdn"},
      {"\x1b[5;5~", "ctrl+pgup"},
      {"\x1bOP", "f1"},
      {"\x1bOS", "f4"},
      {"\x1b[1;2P", "shift+f1"},
      {"\x1b[15~", "f5"},
      {"\x1b[21~", "f10"},
      {"\x1b[24~", "f12"},
      {"\x1b[[A", "f1"},
      {"\x1b[Z", "shift+tab"},
      {"\x1bx", "alt+x"},
      {"\x1b"
       "1",
       "alt+1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(typed(c.bytes), std::vector{named(c.key)}) << c.key;
  }
}

TEST(InputDecoder, WhatIsNoKeyIsDroppedAndWhatFollowsStillCounts) {
  EXPECT_EQ(typed("\x1b[99~q"), std::vector{named("q")});  // an unknown sequence
  EXPECT_EQ(typed("\xc3\xa9q"), std::vector{named("q")});  // a character beyond ASCII
  // A sequence that never ends is dropped once it is longer than any key's
  // or answer's.
  InputDecoder decoder;
  std::vector<TerminalInput> inputs;
  // These 72 bytes hold no final letter. Were they still pending, the q fed next would end the
  // sequence instead of arriving as a key.
  decoder.feed(std::string("\x1b[") + std::string(70, '1'), t0, inputs);
  decoder.feed("q", t0, inputs);
  ASSERT_EQ(inputs.size(), 1u);
  // Letter usages run in alphabetical order, and q is 16 places after a.
  EXPECT_EQ(inputs[0].key.usage, hid::a + 16);
}

TEST(InputDecoder, ALoneEscIsTheKeyOnlyOnceNothingFollowsForAWhile) {
  InputDecoder decoder;
  std::vector<TerminalInput> inputs;
  decoder.feed("\x1b", t0, inputs);
  decoder.flush(t0 + InputDecoder::escape_wait / 2, inputs);
  EXPECT_TRUE(inputs.empty());
  // The rest of a sequence split between reads.
  decoder.feed("[A", t0 + InputDecoder::escape_wait / 2, inputs);
  ASSERT_EQ(inputs.size(), 1u);
  EXPECT_EQ(inputs[0].key.usage, hid::up);

  inputs.clear();
  decoder.feed("\x1b", t0 + 1s, inputs);
  // Exactly escape_wait after the Esc is already long enough.
  decoder.flush(t0 + 1s + InputDecoder::escape_wait, inputs);
  ASSERT_EQ(inputs.size(), 1u);
  EXPECT_EQ(inputs[0].key.usage, hid::escape);
  EXPECT_FALSE(inputs[0].key.modifiers.alt);
  // Two Escs typed at once are two.
  EXPECT_EQ(typed("\x1b\x1b"), (std::vector{named("esc"), named("esc")}));
}

TEST(InputDecoder, TheTerminalsAnswersAreNoKeys) {
  // tmux's and xterm's answers to ESC [ c, between keys, one split between reads.
  InputDecoder decoder;
  std::vector<TerminalInput> inputs;
  // The read ends inside the number 22. In the next one the first c closes the answer and the
  // second is a typed key.
  decoder.feed("a\x1b[?1;2cb\x1b[?64;1;2;6;9;15;16;17;18;21;2", t0, inputs);
  decoder.feed("2;28cc", t0, inputs);
  using K = TerminalInput::Kind;
  std::vector<K> kinds;
  for (const auto& input : inputs) kinds.push_back(input.kind);
  EXPECT_EQ(kinds, (std::vector{K::key, K::answer, K::key, K::answer, K::key}));
  EXPECT_EQ(typed("a\x1b[?1;2cb"), (std::vector{named("a"), named("b")}));
  // Other answers are dropped.
  EXPECT_EQ(typed("\x1b[?2004$yq"), std::vector{named("q")});
}

// The keys a shell's terminal turns into signals: Ctrl+C ends, Ctrl+Z stops.
TEST(InputDecoder, ShellKeysAreNoPcKeys) {
  using K = TerminalInput::Kind;
  const std::pair<std::string_view, K> cases[] = {{"\x03", K::interrupt}, {"\x1a", K::suspend}};
  for (const auto& [bytes, kind] : cases) {
    InputDecoder decoder;
    std::vector<TerminalInput> inputs;
    decoder.feed(bytes, t0, inputs);
    // Adding 0 turns the char into an int, so a failure prints 3 or 26 and not a control
    // character.
    ASSERT_EQ(inputs.size(), 1u) << bytes[0] + 0;
    EXPECT_EQ(inputs[0].kind, kind) << bytes[0] + 0;
  }
}

TEST(InputDecoder, MouseReportsTrackTheCellAndTheButtons) {
  InputDecoder decoder;
  std::vector<TerminalInput> inputs;
  // Each report is button;column;row, ending in M for a press or motion and m for a release.
  // Adding 32 marks motion, so 32 is a drag with the left button and 35 a motion that names no
  // button. Cells count from 1 in the report and from 0 in the result: 10;5 becomes column 9, row
  // 4.
  decoder.feed("\x1b[<0;10;5M\x1b[<32;12;6M\x1b[<2;12;6M\x1b[<0;12;6m\x1b[<35;1;1M", t0, inputs);
  ASSERT_EQ(inputs.size(), 5u);
  for (const auto& input : inputs) EXPECT_EQ(input.kind, TerminalInput::Kind::mouse);
  EXPECT_EQ(inputs[0].mouse.column, 9);
  EXPECT_EQ(inputs[0].mouse.row, 4);
  EXPECT_EQ(inputs[0].mouse.pressed, pc::mouse_left);
  EXPECT_EQ(inputs[0].mouse.held, pc::mouse_left);
  EXPECT_EQ(inputs[1].mouse.column, 11);  // a drag
  EXPECT_EQ(inputs[1].mouse.pressed, 0);
  EXPECT_EQ(inputs[1].mouse.held, pc::mouse_left);
  EXPECT_EQ(inputs[2].mouse.held, pc::mouse_left | pc::mouse_right);
  EXPECT_EQ(inputs[3].mouse.held, pc::mouse_right);  // the left one let go
  EXPECT_EQ(inputs[4].mouse.held, pc::mouse_right);  // a motion changes no button
  EXPECT_EQ(inputs[4].mouse.column, 0);
}

}  // namespace
}  // namespace hosts
