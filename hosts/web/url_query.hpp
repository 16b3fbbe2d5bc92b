// The page's URL query (location.search) read once, in one pass over it:
// its parameters in order, names and values percent-decoded as the browser
// decodes them, except that '+' stays '+' (key names are written ctrl+c,
// and no parameter of the page takes a space).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hosts {

struct UrlQuery {
  std::vector<std::pair<std::string, std::string>> parameters;  // name, value

  // The first value of name; nullopt when it is absent.
  std::optional<std::string> first(std::string_view name) const;
  // Every value of a name given several times, in order.
  std::vector<std::string> all(std::string_view name) const;
};

struct ParsedUrlQuery {
  UrlQuery query;
  std::optional<std::string> problem;  // why the page refuses the URL
};

// search with or without its leading '?'. A parameter holding a control
// character (a NUL, a line break, Del...) is refused: no value of the page
// has one, and what the program would read is not what the URL shows.
ParsedUrlQuery parse_url_query(std::string_view search);

}  // namespace hosts
