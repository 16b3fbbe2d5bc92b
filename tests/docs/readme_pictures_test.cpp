// The pictures the README shows stay what its own commands make: the
// commands are read out of README.md (indented `mode13 shot` and `mode13
// record` lines writing into docs/), run through the tool in-process, and
// what they write is compared with docs/ as decoded pictures. When this
// fails, the report names the pictures showing what differs and the command
// that makes the picture again (scripts/record-docs.sh makes them all).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "docs/golden_picture.hpp"
#include "mode13/tools/cli.hpp"
#include "shared/temp_dir_fixture.hpp"

namespace {

const std::filesystem::path source_dir = MODE13_SOURCE_DIR;
// Where a picture that differs is written with one marking the difference.
const std::filesystem::path differences_dir = MODE13_DIFFERENCES_DIR;

std::string contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::string readme = contents(source_dir / "README.md");

struct Command {
  std::vector<std::string> args;  // after "mode13"
  std::string out;                // the picture it writes, as docs/NAME
};

std::vector<Command> readme_commands() {
  static const std::regex line(R"(^    mode13 ((shot|record) .* --out (docs/\S+))$)");
  std::vector<Command> commands;
  std::istringstream lines(readme);
  for (std::string text; std::getline(lines, text);) {
    std::smatch match;
    if (!std::regex_match(text, match, line)) continue;
    Command command;
    std::istringstream words(match[1].str());
    for (std::string word; words >> word;) command.args.push_back(word);
    command.out = match[3].str();
    commands.push_back(command);
  }
  return commands;
}

// The images the README shows from docs/.
std::set<std::string> readme_pictures() {
  static const std::regex image(R"(!\[[^\]]*\]\((docs/[^)\s]+\.(png|gif))\))");
  std::set<std::string> pictures;
  for (std::sregex_iterator it(readme.begin(), readme.end(), image), end; it != end; ++it) {
    pictures.insert((*it)[1].str());
  }
  return pictures;
}

// Pictures of the screen a program draws have their mode13 command in the
// README. Photographs of a real terminal or browser showing a program cannot
// be made in-process; scripts/terminal-docs.sh and scripts/record-docs.sh
// (through the web page test) take them.
TEST(ReadmePictures, EachPictureShownHasACommandOrAScriptThatMakesIt) {
  std::set<std::string> made;
  for (const Command& command : readme_commands()) made.insert(command.out);
  const std::string photographer = contents(source_dir / "scripts/terminal-docs.sh") +
                                   contents(source_dir / "scripts/record-docs.sh");
  EXPECT_FALSE(made.empty());
  for (const std::string& picture : readme_pictures()) {
    EXPECT_TRUE(made.contains(picture) ||
                photographer.find(" " + picture + " ") != std::string::npos)
        << picture << " is shown in README.md, but nothing there or in scripts/ makes it";
  }
  for (const std::string& picture : made)
    EXPECT_TRUE(readme_pictures().contains(picture)) << picture;
}

void PrintTo(const Command& command, std::ostream* out) { *out << command.out; }

class ReadmePicture : public mode13_test::TempDirTest,
                      public ::testing::WithParamInterface<Command> {};

TEST_P(ReadmePicture, IsWhatItsCommandMakesNow) {
  const Command& command = GetParam();
  std::vector<std::string> args{"mode13"};
  for (std::size_t i = 0; i < command.args.size(); ++i) {
    const std::string& arg = command.args[i];
    if (i > 0 && command.args[i - 1] == "--out") {
      args.push_back(path(std::filesystem::path(arg).filename().string()));
    } else if (arg.starts_with("docs/")) {
      args.push_back((source_dir / arg).string());  // an input such as a list of keys
    } else {
      args.push_back(arg);
    }
  }
  std::vector<const char*> argv;
  for (const auto& arg : args) argv.push_back(arg.c_str());
  std::ostringstream out, err;
  ASSERT_EQ(mode13::mode13_main(static_cast<int>(argv.size()), argv.data(), out, err), 0)
      << err.str();

  const std::filesystem::path picture = command.out;
  const std::string remake =
      std::accumulate(command.args.begin(), command.args.end(), std::string("mode13"),
                      [](std::string line, const std::string& arg) { return line + " " + arg; }) +
      " (scripts/record-docs.sh makes them all)";
  const std::string differences =
      mode13_test::compare_with_golden({source_dir / picture, path(picture.filename().string()),
                                        differences_dir / picture.parent_path(), remake});
  EXPECT_TRUE(differences.empty()) << differences;
}

INSTANTIATE_TEST_SUITE_P(Readme, ReadmePicture, ::testing::ValuesIn(readme_commands()),
                         [](const auto& info) {
                           std::string name = info.param.out.substr(5);
                           std::replace(name.begin(), name.end(), '.', '_');
                           return name;
                         });

}  // namespace
