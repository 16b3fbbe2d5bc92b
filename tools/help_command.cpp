#include "mode13/tools/help_command.hpp"

#include "mode13/tools/cli.hpp"

namespace mode13 {

CLI::App& add_help_command(CommandLine& line, HelpOptions& options) {
  CLI::App& help = line.add_command(
      "help", "Describe the tool, or one of its commands (help COMMAND)", CommandLine::Words::own);
  // Hidden, as the description says what it takes. A command's name here
  // is the topic, not a command: with one command at a time on the line,
  // the parser takes it as a word.
  help.add_option_group("")->add_option("COMMAND", options.topics);
  return help;
}

int show_help(const CommandLine& line, const CLI::App& help, const HelpOptions& options,
              std::ostream& out, const Messages& messages) {
  const CLI::App& app = line.app();
  const bool only_topics = help.remaining().empty();
  if (options.topics.empty() && only_topics) {
    out << app.get_formatter()->make_help(&app, app.get_name(), CLI::AppFormatMode::Normal);
    return 0;
  }
  const CLI::App* topic = nullptr;
  if (options.topics.size() == 1 && only_topics) {
    for (const CLI::App* command : app.get_subcommands({})) {
      if (command->get_name() == options.topics.front()) topic = command;
    }
  }
  if (topic == nullptr) {
    messages.say("help takes one of list, shot, record, run");
    return exit_usage_error;
  }
  out << topic->help(app.get_name());
  return 0;
}

}  // namespace mode13
