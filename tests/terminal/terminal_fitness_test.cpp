/*
 * Checks the two conditions tested on a terminal's environment: that its locale is UTF-8, and that
 * its TERM is not one to refuse. Each environment is a null-terminated array built here, so the
 * variables of the shell running the tests play no part.
 */
#include "mode13/hosts/terminal/terminal_fitness.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hosts {
namespace {

TEST(TerminalFitness, LocaleIsUtf8FromTheFirstVariableSet) {
  const struct {
    std::vector<const char*> environment;
    bool utf8;
  } cases[] = {
      {{}, false},  // the C locale
      {{"LANG=C.UTF-8"}, true},
      {{"LANG=en_GB.utf8"}, true},
      {{"LANG=C"}, false},
      {{"LANG=POSIX"}, false},
      {{"LANG=C.UTF-8", "LC_ALL=C"}, false},  // LC_ALL above all
      {{"LANG=C", "LC_CTYPE=C.UTF-8"}, true},
      {{"LC_ALL=", "LANG=C.UTF-8"}, true},  // empty counts as unset
      {{"LANG=xx_NOWHERE"}, false},         // no such locale
  };
  // Taken by value because the table is const and the closing null has to be appended. After that
  // a size above 1 means the row has a variable to print.
  for (auto c : cases) {
    c.environment.push_back(nullptr);
    EXPECT_EQ(locale_is_utf8(c.environment.data()), c.utf8)
        << (c.environment.size() > 1 ? c.environment[0] : "(none)");
  }
}

TEST(TerminalFitness, TerminalsThatCannotMoveTheCursorAreRefused) {
  const char* const dumb[] = {"TERM=dumb", nullptr};
  const char* const unset[] = {"LANG=C.UTF-8", nullptr};
  const char* const xterm[] = {"TERM=xterm-256color", nullptr};
  for (const auto* environment : {dumb, unset}) {
    const auto reason = terminal_refused(environment);
    ASSERT_TRUE(reason);
    EXPECT_NE(reason->find("--terminal="), std::string::npos) << *reason;
    EXPECT_NE(reason->find("TERM"), std::string::npos) << *reason;
  }
  // An empty result means the terminal is accepted; otherwise it holds the message.
  EXPECT_FALSE(terminal_refused(xterm));
}

}  // namespace
}  // namespace hosts
