#include "mode13/pc/process/output_file.hpp"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "mode13/pc/process/process_start.hpp"
#include "mode13/pc/process/signals.hpp"

namespace mode13 {
namespace {

namespace fs = std::filesystem;

std::string cannot_write(const std::string& target, const std::string& reason) {
  return "cannot write '" + target + "': " + reason;
}

std::string system_reason(int error) { return std::strerror(error); }

// What the bytes for a target go into.
struct Destination {
  enum class Kind { replaced, direct } kind = Kind::replaced;
  std::string
      path{};       // replaced: the regular file (links resolved) renamed over; direct: the target
  mode_t mode = 0;  // replaced: the permissions an existing file had; 0: none existed
  std::string error{};  // why the target cannot be written; empty: it can
};

// Where a target that does not exist would be made, following a dangling
// link's chain to the name it points at.
std::string follow_dangling_links(std::string path) {
  for (int hop = 0; hop < 40; ++hop) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), buffer, sizeof buffer - 1);
    if (length < 0) return path;
    const fs::path points_at(std::string(buffer, static_cast<std::size_t>(length)));
    path =
        (points_at.is_absolute() ? points_at : fs::path(path).parent_path() / points_at).string();
  }
  return path;
}

Destination look_at(const std::string& target) {
  Destination d;
  if (target.empty()) return {.error = "no file name given"};
  if (!fs::path(target).has_filename()) return {.error = "names a folder, not a file"};
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return {.error = "it is a folder"};
    // A device or a pipe is written as it is; replacing it would destroy it.
    if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) {
      return {.kind = Destination::Kind::direct, .path = target};
    }
    if (!S_ISREG(st.st_mode)) return {.error = "it is not a regular file, a device or a FIFO"};
    char real[PATH_MAX];
    if (::realpath(target.c_str(), real) == nullptr) return {.error = system_reason(errno)};
    // Root may write anything; a file made read-only is still kept.
    if ((st.st_mode & 0222) == 0 || ::access(real, W_OK) != 0) return {.error = "it is read-only"};
    d.path = real;
    d.mode = st.st_mode & 07777;
  } else if (errno == ENOENT) {
    d.path = follow_dangling_links(target);
  } else {
    return {.error = system_reason(errno)};
  }
  // The temporary file is made beside it, in a folder that must take it.
  std::string folder = fs::path(d.path).parent_path().string();
  if (folder.empty()) folder = ".";
  struct stat folder_st {};
  if (::stat(folder.c_str(), &folder_st) != 0) return {.error = system_reason(errno)};
  if (!S_ISDIR(folder_st.st_mode)) return {.error = system_reason(ENOTDIR)};
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return {.error = system_reason(errno)};
  return d;
}

// A hidden name beside the file, so the rename stays within one file
// system, and no longer than the file's own name when that is long, so it
// fits wherever that fits.
std::string temporary_pattern(const std::string& path) {
  const fs::path p(path);
  const std::string name = p.filename().string();
  constexpr std::size_t added = 8;  // "." in front, ".XXXXXX" behind
  const std::string kept = name.size() > 2 * added ? name.substr(0, name.size() - added) : name;
  return (p.parent_path() / ("." + kept + ".XXXXXX")).string();
}

// mkstemp creates files readable by the owner only; an output file gets the
// permissions of the file it replaces, or the usual ones, as if created
// with open(2).
void give_permissions(int fd, mode_t replaced) {
  if (replaced != 0) {
    ::fchmod(fd, replaced);
    return;
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
}

// Writes through file (fd's), closes it; the reason on failure.
std::optional<std::string> write_and_close(std::FILE* file, bool sync,
                                           const FileContentWriter& write) {
  std::string reason;
  errno = 0;
  bool ok = write(file, reason);
  if (ok && std::fflush(file) != 0) ok = false;
  if (ok && sync && ::fsync(::fileno(file)) != 0) ok = false;
  if (!ok && reason.empty()) reason = errno != 0 ? system_reason(errno) : "write failed";
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    reason = system_reason(errno);
  }
  if (ok) return std::nullopt;
  return reason;
}

std::FILE* open_stream(int fd) {
  std::FILE* file = fd < 0 ? nullptr : ::fdopen(fd, "wb");
  if (file == nullptr && fd >= 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
  }
  return file;
}

std::string closed_standard_output() {
  return cannot_write("standard output", "it was closed when the program started");
}

// "-": straight to standard output, which may be a pipe or a terminal and is
// never renamed over.
std::optional<std::string> write_to_standard_output(const FileContentWriter& write) {
  if (standard_stream_was_closed(STDOUT_FILENO)) return closed_standard_output();
  std::FILE* file = open_stream(::dup(STDOUT_FILENO));
  if (file == nullptr) return cannot_write("standard output", system_reason(errno));
  if (const auto reason = write_and_close(file, false, write)) {
    return cannot_write("standard output", *reason);
  }
  return std::nullopt;
}

// Opens a device or a FIFO for writing. A FIFO whose reader is still
// starting gets a moment; one nobody reads would block the open for ever.
int open_directly(const std::string& target) {
  const auto give_up = std::chrono::steady_clock::now() + fifo_reader_wait;
  for (;;) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0 || errno != ENXIO || std::chrono::steady_clock::now() >= give_up ||
        interrupt_requested()) {
      return fd;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::optional<std::string> write_directly(const std::string& target,
                                          const FileContentWriter& write) {
  const int fd = open_directly(target);
  if (fd < 0) {
    return cannot_write(target, errno == ENXIO ? "no program reads from it" : system_reason(errno));
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* file = open_stream(fd);
  if (file == nullptr) return cannot_write(target, system_reason(errno));
  if (const auto reason = write_and_close(file, false, write)) return cannot_write(target, *reason);
  return std::nullopt;
}

std::optional<std::string> replace_file(const std::string& target, const Destination& d,
                                        const FileContentWriter& write) {
  std::string temporary = temporary_pattern(d.path);
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return cannot_write(target, system_reason(errno));
  // A run ended at once by a second signal removes it too.
  const int removal = remove_on_forced_end(temporary.c_str());
  give_permissions(fd, d.mode);
  std::FILE* file = open_stream(fd);
  std::optional<std::string> reason;
  if (file == nullptr) {
    reason = system_reason(errno);
  } else {
    reason = write_and_close(file, true, write);
  }
  if (!reason && std::rename(temporary.c_str(), d.path.c_str()) != 0) {
    reason = system_reason(errno);
  }
  if (reason) ::unlink(temporary.c_str());
  keep_on_forced_end(removal);
  if (reason) return cannot_write(target, *reason);
  return std::nullopt;
}

}  // namespace

PendingOutputFile::PendingOutputFile(const std::string& target) : target_(target) {
  const Destination d = look_at(target);
  if (!d.error.empty()) {
    error_ = cannot_write(target, d.error);
    return;
  }
  int fd = -1;
  if (d.kind == Destination::Kind::direct) {
    fd = open_directly(target);
    if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  } else {
    temporary_ = temporary_pattern(d.path);
    fd = ::mkostemp(temporary_.data(), O_CLOEXEC);
    if (fd >= 0) {
      path_ = d.path;
      removal_ = remove_on_forced_end(temporary_.c_str());
      give_permissions(fd, d.mode);
    }
  }
  file_ = open_stream(fd);
  if (file_ == nullptr) {
    error_ =
        cannot_write(target, errno == ENXIO ? "no program reads from it" : system_reason(errno));
    discard();
  }
}

PendingOutputFile::~PendingOutputFile() { discard(); }

void PendingOutputFile::discard() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  if (!path_.empty()) ::unlink(temporary_.c_str());
  path_.clear();
  keep_on_forced_end(removal_);
  removal_ = -1;
}

std::optional<std::string> PendingOutputFile::commit() {
  if (file_ == nullptr) return error_;
  const bool replaced = !path_.empty();
  std::optional<std::string> failed =
      write_and_close(file_, replaced, [](std::FILE*, std::string&) { return true; });
  file_ = nullptr;
  if (!failed && replaced && std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    failed = system_reason(errno);
  }
  if (!failed) path_.clear();  // in place: nothing to remove
  discard();
  if (failed) return cannot_write(target_, *failed);
  return std::nullopt;
}

std::optional<std::string> output_target_error(const std::string& target) {
  if (target == "-") {
    if (standard_stream_was_closed(STDOUT_FILENO)) return closed_standard_output();
    return std::nullopt;
  }
  const Destination d = look_at(target);
  if (!d.error.empty()) return cannot_write(target, d.error);
  return std::nullopt;
}

bool written_directly(const std::string& target) {
  return target == "-" || look_at(target).kind == Destination::Kind::direct;
}

std::optional<std::string> write_file_atomically(const std::string& target,
                                                 const FileContentWriter& write) {
  if (target == "-") return write_to_standard_output(write);
  const Destination d = look_at(target);
  if (!d.error.empty()) return cannot_write(target, d.error);
  if (d.kind == Destination::Kind::direct) return write_directly(target, write);
  return replace_file(target, d, write);
}

}  // namespace mode13
