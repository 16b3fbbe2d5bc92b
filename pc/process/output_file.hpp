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
// Standard output closed when the process started is refused: what went
// there would be lost.
std::optional<std::string> output_target_error(const std::string& target);

// A file written over a while, as write_file_atomically writes one, for
// writing that goes on until someone says stop (a recording made from a
// window): complete once committed, or not there at all.
class PendingOutputFile {
 public:
  // Opens what the bytes for target go into; file() is null and error()
  // says why when it cannot be had.
  explicit PendingOutputFile(const std::string& target);
  // Not committed: what was written goes.
  ~PendingOutputFile();
  PendingOutputFile(const PendingOutputFile&) = delete;
  PendingOutputFile& operator=(const PendingOutputFile&) = delete;

  std::FILE* file() const { return file_; }
  const std::string& error() const { return error_; }
  // Puts the file in place with all that was written to file(); nullopt on
  // success, else a message naming the file and the reason. Either way
  // file() is null after.
  std::optional<std::string> commit();

 private:
  void discard();

  std::string target_;
  std::string path_;       // the file renamed over; empty: written directly
  std::string temporary_;  // written, then renamed over path_
  int removal_ = -1;       // its place in the forced end's list
  std::FILE* file_ = nullptr;
  std::string error_;
};

// Whether write_file_atomically writes target as it goes (standard output,
// a device, a FIFO), so that what an unfinished write wrote stays written.
bool written_directly(const std::string& target);

}  // namespace mode13
