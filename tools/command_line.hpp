// The tool's command line over CLI11: one command at a time, and every
// mistake worded by the tool itself, on a line after the tool's name.
#pragma once

#include <CLI/CLI.hpp>

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace mode13 {

// A mistake on the command line, in the words the user is shown.
class UsageError : public CLI::ParseError {
 public:
  explicit UsageError(std::string message)
      : CLI::ParseError(std::move(message), CLI::ExitCodes::ExtrasError) {}
};

class CommandLine {
 public:
  CommandLine(std::string tool_name, std::string description);
  CommandLine(const CommandLine&) = delete;
  CommandLine& operator=(const CommandLine&) = delete;

  CLI::App& app() { return app_; }
  const CLI::App& app() const { return app_; }
  const std::string& tool_name() const { return tool_name_; }

  // For a program binary: the one program its commands run, which they
  // then take no PROGRAM for, and whose help (--help, help) is the run's
  // options and the commands. Before any command is added.
  void set_own_program(std::string name);
  // Empty: the commands take PROGRAM.
  const std::string& own_program() const { return own_program_; }

  // What a command does with the words that none of its arguments takes.
  enum class Words {
    // Refused once the line is parsed, except another command's name,
    // refused as soon as it is met: the options after it are that
    // command's, not this one's.
    refused,
    own,  // the command has an argument that takes them all
  };
  CLI::App& add_command(std::string name, std::string description, Words words = Words::refused);

  // Refuses a value of option that names another command ("shot list").
  void refuse_command_names(CLI::Option& option, const CLI::App& command);

  // Parses the line; nullopt when the command given is to run, else the
  // exit status once the help, the version or the mistake was written.
  std::optional<int> parse(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

  // The command given; nullptr when none was.
  const CLI::App* command() const;

 private:
  void refuse_second_command(const std::string& word, const CLI::App& command) const;
  void begin_command(const CLI::App& command);
  void refuse_stray_words() const;
  std::optional<std::string> mismatch_message() const;

  std::string tool_name_;
  std::string own_program_;
  std::shared_ptr<CLI::Formatter> formatter_;
  CLI::App app_;
  std::vector<std::string> command_names_;
  // Each command's words that none of its arguments took, in order.
  std::map<const CLI::App*, std::vector<std::string>> strays_;
  const CLI::App* given_ = nullptr;
  std::string last_word_;
};

}  // namespace mode13
