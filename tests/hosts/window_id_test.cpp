/*
 * Checks the parsing of a window id from text, decimal or 0x-prefixed, with no value returned for
 * text that is not wholly a nonzero id.
 */
#include "mode13/hosts/screensaver/window_id.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace {

// Ids stop at 32 bits even where unsigned long is wider: 0xFFFFFFFF passes, 0x100000000 does not.
TEST(WindowId, DecimalAndHexadecimalIdsAndWhatIsNoId) {
  const struct {
    std::string_view text;
    std::optional<unsigned long> id;
  } cases[] = {
      {"4194311", 4194311ul},
      {"0x400007", 0x400007ul},
      {"0X1a", 0x1Aul},
      {"0xFFFFFFFF", 0xFFFFFFFFul},
      {"", std::nullopt},
      {"0", std::nullopt},
      {"0x", std::nullopt},
      {"0x0", std::nullopt},
      {"-5", std::nullopt},
      {"+5", std::nullopt},
      {"12ab", std::nullopt},
      {" 12", std::nullopt},
      {"0x100000000", std::nullopt},
      {"99999999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(hosts::parse_window_id(c.text), c.id) << c.text;
}

}  // namespace
