#include "mode13/tools/command_line.hpp"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <utility>

#include "mode13/hosts/shared/arguments.hpp"
#include "mode13/tools/cli.hpp"

namespace mode13 {
namespace {

bool is_whole_number(std::string_view word) {
  return !word.empty() && std::all_of(word.begin(), word.end(),
                                      [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::string lower(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return result;
}

// Letters to insert, remove or change to turn a into b.
std::size_t edit_distance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The name a slip of a letter or two away from word, beginning with the
// same letter (a slip seldom changes the first); none when nothing is that
// close.
std::optional<std::string> closest_name(std::string_view word,
                                        const std::vector<std::string>& names) {
  const auto first_letter = [](std::string_view name) {
    const auto at = name.find_first_not_of('-');
    return at == std::string_view::npos ? '\0' : name[at];
  };
  const std::string typed = lower(word);
  std::optional<std::string> best;
  std::size_t best_distance = 3;
  for (const auto& name : names) {
    const std::string candidate = lower(name);
    if (first_letter(candidate) != first_letter(typed)) continue;
    const std::size_t distance = edit_distance(typed, candidate);
    if (distance < best_distance) {
      best = name;
      best_distance = distance;
    }
  }
  return best;
}

std::vector<std::string> long_option_names(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::Option* option : app.get_options()) {
    for (const auto& name : option->get_lnames()) names.push_back("--" + name);
  }
  return names;
}

std::vector<std::string> command_names_of(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::App* command : app.get_subcommands({})) {
    if (!command->get_name().empty()) names.push_back(command->get_name());
  }
  return names;
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

bool is_option_word(const std::string& word) { return word.size() > 1 && word.front() == '-'; }

// The words app had no place for, but the "--" that ends its options.
std::vector<std::string> unplaced_words(const CLI::App& app) {
  std::vector<std::string> words = app.remaining();
  words.erase(std::remove(words.begin(), words.end(), "--"), words.end());
  return words;
}

// CLI11 lists the options one excludes in the order of their addresses;
// these are listed by name, the same on every run.
class ToolFormatter : public CLI::Formatter {
 public:
  // A program binary's help: how it runs with no command, the options of
  // run (which it then takes), and the commands.
  bool program_binary = false;

  std::string make_help(const CLI::App* app, std::string name,
                        CLI::AppFormatMode mode) const override {
    const CLI::App* run = nullptr;
    for (const CLI::App* command : app->get_subcommands({})) {
      if (command->get_name() == "run") run = command;
    }
    if (!program_binary || app->get_parent() != nullptr || run == nullptr ||
        mode != CLI::AppFormatMode::Normal) {
      return CLI::Formatter::make_help(app, std::move(name), mode);
    }
    std::string text = make_description(app);
    text += "Usage: " + name + " [OPTIONS]\n       " + name + " COMMAND [OPTIONS]\n";
    text += make_groups(app, mode);
    // run's options under the heading above, but for its --help, which is
    // the one already there.
    std::istringstream lines(make_groups(run, mode));
    bool heading = true;
    for (std::string line; std::getline(lines, line);) {
      if (line.empty() || line.find("-h,--help") != std::string::npos) continue;
      if (heading && line.back() == ':') {
        heading = false;
        continue;
      }
      text.erase(text.find_last_not_of('\n') + 1);
      text += "\n" + line + "\n";
    }
    text += "\n";
    text += make_subcommands(app, mode);
    text += make_footer(run);
    text += make_footer(app);
    return text;
  }

  std::string make_option_opts(const CLI::Option* option) const override {
    std::string text = CLI::Formatter::make_option_opts(option);
    if (!option->get_option_text().empty() || option->get_excludes().empty()) return text;
    const std::string excludes = " " + get_label("Excludes") + ":";
    std::string listed = excludes;
    std::vector<std::string> names;
    for (const CLI::Option* other : option->get_excludes()) {
      listed += " " + other->get_name();
      names.push_back(other->get_name());
    }
    if (!text.ends_with(listed)) return text;
    std::sort(names.begin(), names.end());
    text.resize(text.size() - listed.size());
    text += excludes;
    for (const auto& name : names) text += " " + name;
    return text;
  }
};

// Why the words app had no place for are wrong: an unknown option among
// them is the likelier slip, else the first word is. At the top with no
// command given, a word can only be a misspelt command.
std::optional<std::string> stray_words_message(const CLI::App& app,
                                               const std::vector<std::string>& words,
                                               bool names_commands) {
  if (words.empty()) return std::nullopt;
  const auto option = std::find_if(words.begin(), words.end(), is_option_word);
  if (option != words.end()) {
    const auto close = closest_name(*option, long_option_names(app));
    return "unknown option " + printable(*option) + (close ? "; did you mean " + *close + "?" : "");
  }
  if (!names_commands) return "unexpected argument " + printable(words.front());
  const std::vector<std::string> commands = command_names_of(app);
  const auto close = closest_name(words.front(), commands);
  return "unknown command " + in_quotes(words.front()) +
         (close ? "; did you mean '" + *close + "'?" : "; known commands: " + joined(commands));
}

// The option word names when it is given without the value it takes
// (--frames, --fps=); nullptr otherwise.
const CLI::Option* option_without_value(const CLI::App& app, const std::string& word) {
  if (!is_option_word(word)) return nullptr;
  const auto equals = word.find('=');
  if (equals != std::string::npos && equals + 1 < word.size()) return nullptr;
  const CLI::Option* option = app.get_option_no_throw(word.substr(0, equals));
  return option != nullptr && option->get_type_size_max() > 0 ? option : nullptr;
}

std::string second_command_message(const std::string& second, const CLI::App& first) {
  return in_quotes(second) + " after '" + first.get_name() + "': give one command at a time";
}

}  // namespace

CommandLine::CommandLine(std::string tool_name, std::string description)
    : tool_name_(std::move(tool_name)), app_(std::move(description), tool_name_) {
  // Stray words are refused by the tool, in its own words, after parsing.
  app_.allow_extras();
  formatter_ = std::make_shared<ToolFormatter>();
  app_.formatter(formatter_);
  app_.failure_message([this](const CLI::App* app, const CLI::Error& e) {
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr) {
      if (const auto message = mismatch_message()) {
        return tool_name_ + ": " +
               CLI::FailureMessage::simple(app, UsageError(printable(*message)));
      }
    }
    // CLI11's own words may hold what was typed.
    return tool_name_ + ": " + CLI::FailureMessage::simple(app, UsageError(printable(e.what())));
  });
}

void CommandLine::set_own_program(std::string name) {
  own_program_ = std::move(name);
  std::static_pointer_cast<ToolFormatter>(formatter_)->program_binary = !own_program_.empty();
}

CLI::App& CommandLine::add_command(std::string name, std::string description, Words words) {
  CLI::App& command = *app_.add_subcommand(name, std::move(description));
  command.preparse_callback([this, &command](std::size_t) { begin_command(command); });
  if (words == Words::own) return command;
  command_names_.push_back(std::move(name));
  // Past its own arguments, a command's words go to a hidden group of its
  // own, checked as they are met.
  CLI::App& rest = *command.add_option_group("");
  rest.validate_positionals();
  rest.add_option("WORDS", strays_[&command])
      ->allow_extra_args()
      ->each([this, &command](const std::string& word) { refuse_second_command(word, command); });
  return command;
}

void CommandLine::refuse_command_names(CLI::Option& option, const CLI::App& command) {
  option.each([this, &command](const std::string& word) { refuse_second_command(word, command); });
}

void CommandLine::refuse_second_command(const std::string& word, const CLI::App& command) const {
  if (std::find(command_names_.begin(), command_names_.end(), word) == command_names_.end()) return;
  throw UsageError(second_command_message(word, command));
}

// A command that begins while another is given is a second one: past "--"
// CLI11 starts any command named, one at a time or not.
void CommandLine::begin_command(const CLI::App& command) {
  if (given_ != nullptr) throw UsageError(second_command_message(command.get_name(), *given_));
  given_ = &command;
}

std::optional<int> CommandLine::parse(int argc, const char* const* argv, std::ostream& out,
                                      std::ostream& err) {
  // CLI11 takes the words last first.
  std::vector<std::string> words;
  for (int i = argc - 1; i > 0; --i) {
    // "--fps N" was the speed before --fps became the frame-rate counter,
    // and screensaver settings keep it in their saved command lines; no
    // program or other word is a bare number, so it is still the speed.
    if (i > 1 && std::string_view(argv[i - 1]) == "--fps" && is_whole_number(argv[i])) {
      words.emplace_back(std::string("--fps=") + argv[i]);
      --i;
      continue;
    }
    words.emplace_back(argv[i]);
  }
  last_word_ = words.empty() ? std::string() : words.front();
  // Set only now: the commands would take it over, and a second command
  // would be parsed as one rather than refused.
  app_.require_subcommand(0, 1);
  try {
    try {
      app_.parse(std::move(words));
    } catch (const CLI::RequiredError&) {
      // A misspelt option is likelier the mistake than a missing one
      // ("--frame 3" for "--frames 3").
      refuse_stray_words();
      throw;
    }
    refuse_stray_words();
  } catch (const CLI::ParseError& e) {
    return app_.exit(e, out, err) == 0 ? 0 : exit_usage_error;
  }
  return std::nullopt;
}

const CLI::App* CommandLine::command() const { return given_; }

void CommandLine::refuse_stray_words() const {
  const CLI::App* given = command();
  if (const auto message = stray_words_message(app_, unplaced_words(app_), given == nullptr)) {
    throw UsageError(*message);
  }
  const auto rest = strays_.find(given);
  if (rest == strays_.end()) return;
  std::vector<std::string> words = unplaced_words(*given);
  words.insert(words.end(), rest->second.begin(), rest->second.end());
  if (const auto message = stray_words_message(*given, words, false)) throw UsageError(*message);
}

// CLI11 tells an option without its value and an option given twice alike;
// which it was shows in what the parser holds. An option lacks its value
// only at the end of the line, as it takes the next word whatever it is.
std::optional<std::string> CommandLine::mismatch_message() const {
  const CLI::App& app = command() != nullptr ? *command() : app_;
  if (const CLI::Option* option = option_without_value(app, last_word_)) {
    return option->get_name() + " needs a value";
  }
  for (const CLI::Option* option : app.get_options()) {
    const int given = static_cast<int>(option->count());
    if (option->get_type_size_max() > 0 && given > option->get_items_expected_max()) {
      return option->get_name() + " was given " + std::to_string(given) + " times; give it once";
    }
  }
  return std::nullopt;
}

}  // namespace mode13
