/*
 * Works out how many colours the terminal can show, from environment variables, the compiled
 * terminfo entry for TERM and, inside tmux, an answer from the tmux command. Clues are gathered
 * first and judged afterwards by a function that does no I/O, so the order of precedence stands in
 * one place. Terminfo bytes go through a bounds-checked reader whose position only moves forward,
 * so each section must be read or skipped in file order. Throughout, nullopt means "could not
 * tell" and is kept apart from a definite no.
 */
#include "mode13/hosts/terminal/terminal_colours.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace hosts {
namespace {

// Terminfo entries are small; anything larger is not one.
constexpr std::size_t largest_entry = 1 << 20;
// How long tmux may take to say what its terminal has.
constexpr auto tmux_wait = std::chrono::milliseconds(500);
constexpr int colors_number = 13;          // "colors" among the standard numbers
constexpr int cursor_address_string = 10;  // "cup" among the standard strings
constexpr long direct_colours = 1L << 24;

// Little-endian 16-bit words of a terminfo file, read within bounds.
class EntryReader {
 public:
  explicit EntryReader(std::string_view bytes) : bytes_(bytes) {}
  bool fits(std::size_t count) const { return at_ + count <= bytes_.size(); }
  // A failed read leaves the position where it was, so after one word fails the following ones
  // fail too. The result is signed because terminfo marks missing values with negatives: bytes FF
  // FF give -1, and 1A 01 give 0x011A, which is 282 or octal 0432.
  std::optional<int> word() {
    if (!fits(2)) return std::nullopt;
    const auto low = static_cast<unsigned char>(bytes_[at_]);
    const auto high = static_cast<unsigned char>(bytes_[at_ + 1]);
    at_ += 2;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
  }
  // Width is 2 or 4, as the entry's magic number decides. The wide form is built from the highest
  // byte down, then made signed so that -1 still means absent.
  std::optional<long> number(int width) {
    if (width == 2) return word();
    if (!fits(4)) return std::nullopt;
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes_[at_ + i]);
    at_ += 4;
    return static_cast<std::int32_t>(v);
  }
  std::optional<std::string_view> take(std::size_t count) {
    if (!fits(count)) return std::nullopt;
    const std::string_view part = bytes_.substr(at_, count);
    at_ += count;
    return part;
  }
  // Rounds an odd position up to the next even one, counted from the start of the entry: 69
  // becomes 70, 70 stays.
  void align() { at_ += at_ & 1; }
  bool at_end() const { return at_ >= bytes_.size(); }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// Run before counts are cast to size_t, where a negative one would become a huge length.
bool counts_valid(std::initializer_list<std::optional<int>> counts) {
  for (const auto& c : counts) {
    if (!c || *c < 0) return false;
  }
  return true;
}

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  // The last read normally falls short and sets the stream's fail state, yet its bytes still
  // count, hence the gcount test: a 5000-byte file arrives as 4096, then 904, then 0. An empty
  // file gives an empty string, not nullopt.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > largest_entry) return std::nullopt;
  }
  return bytes;
}

// The places ncurses looks for an entry, in its order.
std::vector<std::string> terminfo_directories(const char* const* environment) {
  std::vector<std::string> dirs;
  if (const auto dir = environment_value(environment, "TERMINFO")) dirs.emplace_back(*dir);
  if (const auto home = environment_value(environment, "HOME")) {
    dirs.push_back(std::string(*home) + "/.terminfo");
  }
  const std::vector<std::string> system{"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};
  if (const auto list = environment_value(environment, "TERMINFO_DIRS")) {
    std::string_view rest = *list;
    while (true) {
      const std::size_t colon = rest.find(':');
      const std::string_view part = rest.substr(0, colon);
      // An empty item stands for the system directories, so ":/opt/ti" searches those first and
      // /opt/ti after them. They are added again at the end whatever the list says; a repeat only
      // costs another failed open.
      if (part.empty()) {
        dirs.insert(dirs.end(), system.begin(), system.end());
      } else {
        dirs.emplace_back(part);
      }
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  dirs.insert(dirs.end(), system.begin(), system.end());
  return dirs;
}

}  // namespace

std::optional<std::string> terminfo_entry(std::string_view term, const char* const* environment) {
  // The name becomes the last part of a path, so one with a slash or a leading dot is refused, as
  // it could lead out of the terminfo directories.
  if (term.empty() || term.find('/') != std::string_view::npos || term[0] == '.') {
    return std::nullopt;
  }
  static constexpr char hex[] = "0123456789abcdef";
  const auto first = static_cast<unsigned char>(term[0]);
  const std::string letter(1, term[0]);
  const std::string hex_letter{hex[first >> 4], hex[first & 15]};
  for (const std::string& dir : terminfo_directories(environment)) {
    // Entries are filed under the name's first character or under its code in hex: "xterm" is
    // tried as x/xterm, then 78/xterm. The first file that can be read wins, even if it later
    // turns out not to parse.
    for (const std::string& sub : {letter, hex_letter}) {
      if (auto entry = read_file(dir + "/" + sub + "/" + std::string(term))) return entry;
    }
  }
  return std::nullopt;
}

namespace {

// What `tmux display -p FORMAT` prints, or nullopt when tmux does not
// answer in time.
std::optional<std::string> ask_tmux(const char* format, const char* const* environment) {
  int pipe_fds[2];
  // Close-on-exec keeps both pipe ends out of the child, apart from the copy that dup2 makes as
  // its standard output.
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const char* argv[] = {"tmux", "display", "-p", format, nullptr};
  pid_t pid = -1;
  const int spawned = ::posix_spawnp(&pid, "tmux", &actions, nullptr, const_cast<char**>(argv),
                                     const_cast<char**>(environment));
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  if (spawned != 0) {
    ::close(pipe_fds[0]);
    return std::nullopt;
  }
  std::string out;
  const auto deadline = std::chrono::steady_clock::now() + tmux_wait;
  bool ended = false;
  // Only a read that returns nothing more counts as ended. Running out of time, a failed poll or
  // 4096 bytes or more of output leaves the loop with ended false, and the answer is thrown away.
  while (out.size() < 4096) {
    // The time left is worked out anew each round, so output that trickles in cannot stretch the
    // total wait.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{pipe_fds[0], POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[1024];
    const ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
    if (n <= 0) {
      ended = true;
      break;
    }
    out.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipe_fds[0]);
  // Killed before the wait, which could otherwise block on a tmux that hangs. The wait is needed
  // in either case, so that no zombie is left.
  if (!ended) ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

// Compares whole items, so "RGB" does not match inside a longer name. Newline separates too
// because the printed line ends in one: in "256,RGB\n" the item is still "RGB".
bool has_feature(std::string_view list, std::string_view feature) {
  while (!list.empty()) {
    const std::size_t comma = list.find_first_of(",\n");
    if (list.substr(0, comma) == feature) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

}  // namespace

std::optional<std::string_view> environment_value(const char* const* environment,
                                                  std::string_view name) {
  if (environment == nullptr) return std::nullopt;
  for (const char* const* entry = environment; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    // The '=' must follow the name directly, otherwise TERM would match TERMINFO=. "NAME=" yields
    // an empty value rather than nullopt, and the view points into the environment's own text.
    if (text.size() > name.size() && text.substr(0, name.size()) == name &&
        text[name.size()] == '=') {
      return text.substr(name.size() + 1);
    }
  }
  return std::nullopt;
}

TerminalColours colours_from_clues(const ColourClues& clues, TerminalColours fallback) {
  if (clues.colorterm == "truecolor" || clues.colorterm == "24bit") {
    return TerminalColours::true_colour;
  }
  // Inside tmux the terminfo clue and the fallback are not consulted: without a yes from tmux, a
  // missing answer included, the result is 256 colours.
  if (clues.inside_tmux) {
    return clues.tmux_client_rgb.value_or(false) ? TerminalColours::true_colour
                                                 : TerminalColours::indexed_256;
  }
  if (clues.terminfo_direct.value_or(false)) return TerminalColours::true_colour;
  return fallback;
}

ColourClues gather_colour_clues(const char* const* environment) {
  ColourClues clues;
  if (const auto value = environment_value(environment, "COLORTERM")) clues.colorterm = *value;
  clues.inside_tmux = environment_value(environment, "TMUX").has_value();
  // Asking starts a process and may take up to tmux_wait, so it is done only when COLORTERM is
  // unset.
  if (clues.inside_tmux && !clues.colorterm) {
    if (const auto features = ask_tmux("#{client_termfeatures}", environment)) {
      clues.tmux_client_rgb = has_feature(*features, "RGB");
    }
  }
  if (const auto term = environment_value(environment, "TERM")) {
    if (const auto entry = terminfo_entry(*term, environment)) {
      clues.terminfo_direct = terminfo_has_direct_colour(*entry);
    }
  }
  return clues;
}

// The counts a compiled terminfo entry starts with, read past its names and
// booleans (the reader left at its numbers); nullopt for no such entry.
struct EntryCounts {
  int number_width = 2;  // bytes a number (4 in the extended format)
  int numbers = 0;
  int strings = 0;
  int table = 0;  // bytes of the string table
};

// The head is six words: magic, then the sizes of the five sections. Octal 0432 marks 16-bit
// numbers and 01036 marks 32-bit ones.
std::optional<EntryCounts> read_entry_head(EntryReader& in) {
  const auto magic = in.word();
  if (!magic || (*magic != 0432 && *magic != 01036)) return std::nullopt;
  const auto names_size = in.word();
  const auto bool_count = in.word();
  const auto number_count = in.word();
  const auto string_count = in.word();
  const auto table_size = in.word();
  if (!counts_valid({names_size, bool_count, number_count, string_count, table_size})) {
    return std::nullopt;
  }
  if (!in.take(static_cast<std::size_t>(*names_size + *bool_count))) return std::nullopt;
  // Numbers start at an even offset, so a padding byte follows when names and booleans together
  // have an odd length.
  in.align();
  return EntryCounts{*magic == 01036 ? 4 : 2, *number_count, *string_count, *table_size};
}

std::optional<bool> terminfo_can_move_cursor(std::string_view entry) {
  EntryReader in(entry);
  const auto counts = read_entry_head(in);
  if (!counts) return std::nullopt;
  const int number_width = counts->number_width;
  const int number_count = counts->numbers;
  if (!in.take(static_cast<std::size_t>(number_count) * static_cast<std::size_t>(number_width))) {
    return std::nullopt;
  }
  std::optional<int> cup;
  // Offsets can only be read in sequence, so the ten before "cup" are read and overwritten.
  for (int i = 0; i <= cursor_address_string && i < counts->strings; ++i) cup = in.word();
  if (counts->strings > cursor_address_string && !cup) return std::nullopt;
  // Absent (-1) and cancelled (-2) strings have no offset.
  return cup.value_or(-1) >= 0;
}

std::optional<bool> terminfo_has_direct_colour(std::string_view entry) {
  EntryReader in(entry);
  const auto counts = read_entry_head(in);
  if (!counts) return std::nullopt;
  const int number_width = counts->number_width;
  const int number_count = counts->numbers;
  bool direct = false;
  // All the numbers are read even after a match, to leave the reader at the string offsets. A
  // 16-bit number ends at 32767, so only the 32-bit format can reach direct_colours here; other
  // entries depend on the extended flags below.
  for (int i = 0; i < number_count; ++i) {
    const auto value = in.number(number_width);
    if (!value) return std::nullopt;
    if (i == colors_number && *value >= direct_colours) direct = true;
  }
  if (!in.take(static_cast<std::size_t>(counts->strings) * 2 +
               static_cast<std::size_t>(counts->table))) {
    return std::nullopt;
  }
  // Answered only now, so that an entry cut short in its standard part gives nullopt rather than
  // true.
  if (direct) return true;
  in.align();
  if (in.at_end()) return false;  // no extended capabilities

  const auto ext_bools = in.word();
  const auto ext_numbers = in.word();
  const auto ext_strings = in.word();
  const auto ext_items = in.word();
  const auto ext_table_size = in.word();
  if (!counts_valid({ext_bools, ext_numbers, ext_strings, ext_items, ext_table_size})) {
    return std::nullopt;
  }
  const auto flags = in.take(static_cast<std::size_t>(*ext_bools));
  if (!flags) return std::nullopt;
  in.align();
  // Every extended capability has a name, whichever of the three kinds it is.
  const std::size_t names = static_cast<std::size_t>(*ext_bools + *ext_numbers + *ext_strings);
  // Skips the numbers, then one 2-byte offset for each string value and each name. With 1 flag, 2
  // numbers and 3 strings there are 6 names, so at width 4 this is 8 + (3 + 6) * 2 = 26 bytes.
  if (!in.take(static_cast<std::size_t>(*ext_numbers) * static_cast<std::size_t>(number_width) +
               static_cast<std::size_t>(*ext_strings + static_cast<int>(names)) * 2)) {
    return std::nullopt;
  }
  const auto table = in.take(static_cast<std::size_t>(*ext_table_size));
  if (!table) return std::nullopt;
  // The table holds the string values, then the names: the last `names`
  // strings, the flags' first.
  std::vector<std::string_view> strings;
  std::string_view rest = *table;
  while (!rest.empty()) {
    const std::size_t nul = rest.find('\0');
    strings.push_back(rest.substr(0, nul));
    if (nul == std::string_view::npos) break;
    rest.remove_prefix(nul + 1);
  }
  if (strings.size() < names) return std::nullopt;
  // Counted from the end because absent strings leave no text in the table. With 6 names and 3
  // values there are 9 strings and the names start at 3; with one value absent there are 8 and
  // they start at 2.
  const std::size_t first_name = strings.size() - names;
  for (std::size_t i = 0; i < static_cast<std::size_t>(*ext_bools); ++i) {
    const std::string_view name = strings[first_name + i];
    if ((name == "RGB" || name == "Tc") && (*flags)[i] == 1) return true;
  }
  return false;
}

}  // namespace hosts
