#include "tools/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "hosts/shared/interrupt.hpp"

namespace mode13 {
namespace {

std::string cannot_write(const std::string& target, const std::string& reason) {
  return "cannot write '" + target + "': " + reason;
}

// mkstemp creates files readable by the owner only; an output file should
// get the usual permissions, as if created with open(2).
void give_default_permissions(int fd) {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
}

// "-": straight to standard output, which may be a pipe or a terminal and is
// never renamed over.
std::optional<std::string> write_to_standard_output(const FileContentWriter& write) {
  const int fd = ::dup(STDOUT_FILENO);
  std::FILE* file = fd < 0 ? nullptr : ::fdopen(fd, "wb");
  if (file == nullptr) {
    if (fd >= 0) ::close(fd);
    return cannot_write("standard output", std::strerror(errno));
  }
  std::string reason;
  errno = 0;
  bool ok = write(file, reason) && std::fflush(file) == 0;
  if (!ok && reason.empty()) reason = errno != 0 ? std::strerror(errno) : "write failed";
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    reason = std::strerror(errno);
  }
  if (!ok) return cannot_write("standard output", reason);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> write_file_atomically(const std::string& target,
                                                 const FileContentWriter& write) {
  if (target == "-") return write_to_standard_output(write);
  if (target.empty()) return cannot_write(target, "no file name given");
  const std::filesystem::path path(target);
  if (!path.has_filename()) return cannot_write(target, "names a directory, not a file");

  // A hidden name beside the target, so the rename stays within one file system.
  std::string temporary =
      (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return cannot_write(target, std::strerror(errno));
  // A run ended at once by a second signal removes it too.
  hosts::remove_on_forced_end(temporary.c_str());
  give_default_permissions(fd);

  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    const std::string reason = std::strerror(errno);
    ::close(fd);
    ::unlink(temporary.c_str());
    hosts::remove_on_forced_end(nullptr);
    return cannot_write(target, reason);
  }

  std::string reason;
  errno = 0;
  bool ok = write(file, reason);
  if (ok && std::fflush(file) != 0) ok = false;
  if (ok && ::fsync(fd) != 0) ok = false;
  if (!ok && reason.empty()) reason = errno != 0 ? std::strerror(errno) : "write failed";
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    reason = std::strerror(errno);
  }
  if (ok && std::rename(temporary.c_str(), target.c_str()) != 0) {
    ok = false;
    reason = std::strerror(errno);
  }
  if (!ok) ::unlink(temporary.c_str());
  hosts::remove_on_forced_end(nullptr);
  if (!ok) return cannot_write(target, reason);
  return std::nullopt;
}

}  // namespace mode13
