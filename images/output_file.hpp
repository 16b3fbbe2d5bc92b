// Writing an output file so that it is either complete or not there at all.
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace mode13 {

// Writes the contents of a file: true on success; on failure sets error to
// a short reason.
using FileContentWriter = std::function<bool(std::FILE* file, std::string& error)>;

// How long a FIFO may go without a reader before it is given up on.
inline constexpr std::chrono::seconds fifo_reader_wait{2};

// Writes the file so that it is complete or not there at all. A regular
// file (or none) is written through a temporary file beside it and renamed
// over it only when every byte is on disk; a link is followed, so the file
// it names is replaced and the link kept. A character device or a FIFO (a
// pipe, /dev/stdout) is written directly, never replaced (a FIFO with no
// reader after fifo_reader_wait is refused); a folder, a
// read-only file, a missing folder or anything else is refused. On failure
// no temporary is left and the target is as it was. nullopt on success,
// else a message naming the file and the reason. The target "-" is
// standard output, written directly.
std::optional<std::string> write_file_atomically(const std::string& target,
                                                 const FileContentWriter& write);

// The message write_file_atomically would refuse target with before writing
// anything, for a check before a long run; nullopt when it would try.
std::optional<std::string> output_target_error(const std::string& target);

}  // namespace mode13
