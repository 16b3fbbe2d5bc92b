// A directory of one's own under the temporary directory, removed with all
// it holds when done: where tests and test programs write their files.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace mode13_test {

class TempDir {
 public:
  // The name starts with prefix, so a directory a crash leaves behind says
  // who made it; mkdtemp makes it unique and creates it in base itself, so
  // no other directory is ever made that the removal would miss.
  explicit TempDir(std::string_view prefix = "mode13",
                   const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
    std::string name(prefix);
    std::replace_if(
        name.begin(), name.end(),
        [](char c) { return !std::isalnum(static_cast<unsigned char>(c)) && c != '-'; }, '_');
    std::string pattern = (base / (name + ".XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw std::system_error(errno, std::generic_category(),
                              "cannot make a temporary directory in " + base.string());
    }
    dir_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // The names in the directory, sorted: shows any temporary left behind.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path dir_;
};

}  // namespace mode13_test
