/*
 * Wraps hosts::parse_window_id for the command line: the caller gets either the window id or a
 * message that quotes the refused text.
 */
#include "mode13/tools/window_id_argument.hpp"

#include <string>

#include "mode13/hosts/screensaver/window_id.hpp"
#include "mode13/hosts/shared/arguments.hpp"

namespace mode13 {

Parsed<unsigned long> parse_window_id_text(std::string_view text) {
  if (const auto window = hosts::parse_window_id(text)) return {*window, {}};
  return {std::nullopt,
          "window id " + in_quotes(text) + " is no X window id (decimal, or hexadecimal after 0x)"};
}

}  // namespace mode13
