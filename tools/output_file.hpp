// Writing an output file so that it is either complete or not there at all.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace mode13 {

// Writes the contents of a file: true on success; on failure sets error to
// a short reason.
using FileContentWriter = std::function<bool(std::FILE* file, std::string& error)>;

// Writes through a temporary file in the target's directory and renames it
// over the target only when every byte is on disk; on any failure the
// temporary is removed and the target left as it was. nullopt on success,
// else a message naming the file and the reason. The target "-" is standard
// output, written directly.
std::optional<std::string> write_file_atomically(const std::string& target,
                                                 const FileContentWriter& write);

}  // namespace mode13
