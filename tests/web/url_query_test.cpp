/*
 * Checks that a URL's query is split and decoded into name and value pairs in their order, that
 * control characters in it are refused, and that values can be looked up by name.
 */
#include "mode13/hosts/web/url_query.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using hosts::parse_url_query;

// The leading '?' is optional, empty pieces between '&' are dropped, and only the first '=' splits
// name from value. An empty name or value is kept.
TEST(WebUrlQuery, ParametersDecodedInOrder) {
  const struct {
    const char* search;
    std::vector<std::pair<std::string, std::string>> parameters;
  } cases[] = {
      {"", {}},
      {"?", {}},
      {"?program=seascape", {{"program", "seascape"}}},
      {"program=seascape", {{"program", "seascape"}}},
      // '+' is a '+': key names as the tool writes them.
      {"?key=200:ctrl+c&key=3:shift%2Ba", {{"key", "200:ctrl+c"}, {"key", "3:shift+a"}}},
      {"?clock=2024-12-25T13%3A45%3A00", {{"clock", "2024-12-25T13:45:00"}}},
      {"?a&&b=&=c", {{"a", ""}, {"b", ""}, {"", "c"}}},
      {"?k=a=b", {{"k", "a=b"}}},
      // A '%' without two hex digits after it stays, as the browser keeps it.
      {"?k=%&j=%4&i=%zz&h=%4a", {{"k", "%"}, {"j", "%4"}, {"i", "%zz"}, {"h", "J"}}},
      {"?p=%C3%A9", {{"p", "\xc3\xa9"}}},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_url_query(c.search);
    // The message is built only when the check fails, so problem is not dereferenced while empty.
    EXPECT_FALSE(parsed.problem) << c.search << ": " << *parsed.problem;
    EXPECT_EQ(parsed.query.parameters, c.parameters) << c.search;
  }
}

// Refused in names as well as in values, and written as an escape in the message so that it stays
// readable.
TEST(WebUrlQuery, ControlCharactersRefusedWithTheirName) {
  const struct {
    const char* search;
    const char* message;
  } cases[] = {
      {"?program=ringdemo%00x",
       "URL parameter 'program' holds the control character \\x00, which no parameter of the page "
       "takes"},
      {"?frames=1&key=1:a%0A", "URL parameter 'key' holds the control character \\x0a"},
      {"?clock=%7F", "URL parameter 'clock' holds the control character \\x7f"},
      {"?a%1Bb=1", "URL parameter 'a\\x1bb' holds the control character \\x1b"},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_url_query(c.search);
    ASSERT_TRUE(parsed.problem) << c.search;
    // rfind from position 0 gives 0 only if the text starts with the message, so a row may leave
    // out the ending.
    EXPECT_EQ(parsed.problem->rfind(c.message, 0), 0u) << *parsed.problem;
  }
}

// A name may be repeated: first takes its earliest value, and all keeps every value in order.
TEST(WebUrlQuery, FirstAndAllValues) {
  const auto query = parse_url_query("?key=1:a&program=seascape&key=2:b&program=ringdemo").query;
  EXPECT_EQ(query.first("program"), "seascape");
  EXPECT_EQ(query.first("clock"), std::nullopt);
  // The parentheses keep the macro from splitting the list at its comma.
  EXPECT_EQ(query.all("key"), (std::vector<std::string>{"1:a", "2:b"}));
  EXPECT_TRUE(query.all("frames").empty());
}

}  // namespace
