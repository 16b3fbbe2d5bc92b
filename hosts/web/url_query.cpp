/*
 * Splits a URL's query into decoded name and value pairs, kept in the order they stand, which
 * first and all then search by name. parse_url_query cuts at each '&', then at the first '=',
 * decodes both sides and checks them for control characters. The first one found ends the parse
 * with a problem text; parameters read before it stay in the result.
 */
#include "mode13/hosts/web/url_query.hpp"

#include <cstdio>

namespace hosts {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX as its byte; a '%' not followed by two hex digits stays as it is, as
// the browser keeps it.
std::string percent_decoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text, so a "%4" at the end is copied as it is.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hex_digit(text[i + 1]), low = hex_digit(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        // With the loop's own step this passes the whole escape, so the output is never decoded
        // twice: "%2541" becomes "%41".
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7f; }

std::optional<unsigned char> first_control(std::string_view text) {
  for (const char c : text) {
    if (is_control(static_cast<unsigned char>(c))) return static_cast<unsigned char>(c);
  }
  return std::nullopt;
}

std::string escaped_byte(unsigned char c) {
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02x", c);
  return text;
}

// The name as the message shows it, its control characters escaped.
std::string shown(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (is_control(static_cast<unsigned char>(c))) {
      out += escaped_byte(static_cast<unsigned char>(c));
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> UrlQuery::first(std::string_view name) const {
  for (const auto& [n, value] : parameters) {
    if (n == name) return value;
  }
  return std::nullopt;
}

std::vector<std::string> UrlQuery::all(std::string_view name) const {
  std::vector<std::string> values;
  for (const auto& [n, value] : parameters) {
    if (n == name) values.push_back(value);
  }
  return values;
}

ParsedUrlQuery parse_url_query(std::string_view search) {
  ParsedUrlQuery parsed;
  if (!search.empty() && search.front() == '?') search.remove_prefix(1);
  while (!search.empty()) {
    const auto amp = search.find('&');
    const std::string_view piece = search.substr(0, amp);
    search = amp == std::string_view::npos ? std::string_view{} : search.substr(amp + 1);
    if (piece.empty()) continue;
    const auto equals = piece.find('=');
    // Decoded only after the split, so an escaped '&' or '=' stays part of the name or value. With
    // no '=', equals is npos and the whole piece is the name.
    std::string name = percent_decoded(piece.substr(0, equals));
    std::string value = equals == std::string_view::npos
                            ? std::string()
                            : percent_decoded(piece.substr(equals + 1));
    // Checked after decoding, so that an escaped one such as "%0A" is caught.
    const auto control = first_control(name + value);
    if (control) {
      parsed.problem = "URL parameter '" + shown(name) + "' holds the control character " +
                       escaped_byte(*control) + ", which no parameter of the page takes";
      return parsed;
    }
    parsed.query.parameters.emplace_back(std::move(name), std::move(value));
  }
  return parsed;
}

}  // namespace hosts
