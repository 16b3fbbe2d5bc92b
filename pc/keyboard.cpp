/*
 * Hosts add key words at the tail of a ring and programs take them from the head, with equal
 * indices meaning empty. Direct console input draws on the same ring, while shift flags and held
 * keys are kept apart from it.
 */
#include "mode13/pc/keyboard.hpp"

#include "mode13/pc/host/keyboard.hpp"
#include "mode13/pc/machine_state.hpp"

namespace pc {
namespace {

detail::KeyboardState& keyboard() { return detail::machine().keyboard; }

bool is_make_code(std::uint8_t scan_code) { return scan_code < scan_code_count; }

std::size_t next(std::size_t i) { return (i + 1) % keyboard().ring.size(); }

}  // namespace

bool key_waiting() { return keyboard().head != keyboard().tail; }

std::uint16_t read_key() {
  auto& kb = keyboard();
  if (kb.head == kb.tail) return 0;
  const std::uint16_t word = kb.ring[kb.head];
  kb.head = next(kb.head);
  return word;
}

bool key_held(std::uint8_t scan_code) {
  return is_make_code(scan_code) && keyboard().held.test(scan_code);
}

std::uint8_t shift_flags() { return keyboard().shift_flags; }

ConsoleInput direct_console_input() {
  auto& kb = keyboard();
  // A scan code still owed comes before the ring: key word 4800h gives 0, then 48h, even if other
  // keys wait.
  if (kb.pending_scan_code) {
    const std::uint8_t scan = *kb.pending_scan_code;
    kb.pending_scan_code.reset();
    return {true, scan};
  }
  if (!key_waiting()) return {false, 0};
  const std::uint16_t word = read_key();
  const auto character = static_cast<std::uint8_t>(word & 0xFF);
  const auto scan = static_cast<std::uint8_t>(word >> 8);
  // Extended keys: 0 now, the scan code at the next call.
  if (character == 0) {
    kb.pending_scan_code = scan;
    return {true, 0};
  }
  return {true, character};
}

bool type_key(std::uint16_t word) {
  auto& kb = keyboard();
  // One slot stays free, since a full ring would look empty: with head 0 and tail 15 the key is
  // refused.
  if (next(kb.tail) == kb.head) return false;
  kb.ring[kb.tail] = word;
  kb.tail = next(kb.tail);
  return true;
}

void set_shift_flags(std::uint8_t flags) { keyboard().shift_flags = flags; }

std::size_t keys_waiting() {
  const auto& kb = keyboard();
  // Adding the size first keeps the difference from going below zero: head 14, tail 2 gives 4.
  return (kb.tail + kb.ring.size() - kb.head) % kb.ring.size();
}

void set_key_held(std::uint8_t scan_code, bool held) {
  if (is_make_code(scan_code)) keyboard().held.set(scan_code, held);
}

void release_held_keys() { keyboard().held.reset(); }

}  // namespace pc
