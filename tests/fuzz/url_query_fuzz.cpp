// The page's URL query as any visitor's link may hold it, read as the page
// reads it: once, into parameters, then into the run's options. A query
// taken must hold no control character in any name or value (what the
// program would read is not what the URL shows), every parameter must come
// from the text given, and reading must stay within the text.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "mode13/hosts/web/url_query.hpp"
#include "mode13/hosts/web/web_options.hpp"
#include "mode13/tools/builtin_programs.hpp"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "url query fuzz: %s\n", what);
  std::abort();
}

bool has_control(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view search(reinterpret_cast<const char*>(data), size);
  const hosts::ParsedUrlQuery parsed = hosts::parse_url_query(search);
  if (parsed.problem) {
    if (parsed.problem->empty()) fail("a refusal with no message");
    return 0;
  }
  const hosts::UrlQuery& query = parsed.query;
  // Each parameter takes at least its '&' or the start; decoding only shrinks.
  if (query.parameters.size() > size + 1) fail("more parameters than the text can hold");
  std::size_t decoded = 0;
  for (const auto& [name, value] : query.parameters) {
    if (has_control(name) || has_control(value)) fail("a control character was taken");
    decoded += name.size() + value.size();
  }
  if (decoded > size) fail("decoding made the text longer");

  static const mode13::ProgramList programs = mode13::builtin_programs();
  const auto options =
      hosts::parse_web_options(programs, query.first("program").value_or("ringdemo"),
                               query.first("clock"), query.first("frames"), query.all("key"));
  if (!options.problem && options.program == nullptr) fail("options taken without a program");
  if (options.problem && options.problem->empty()) fail("a refusal with no message");
  return 0;
}
