/*
 * Drives the command line in process: arguments go in as a vector, and output, errors and exit
 * status come back to be compared with expected text. Where a command writes a PNG, some tests
 * decode it and check its pixels, and one sets its palette against what ringdemo's own functions
 * load into the emulated machine. Files go into the fixture's folder, whose listing shows what a
 * run did or did not leave behind. A single program's own binary and the escaping of echoed text
 * are covered too.
 */
#include "mode13/tools/cli.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "mode13/hosts/shared/arguments.hpp"
#include "mode13/pc/host/machine.hpp"
#include "mode13/pc/video.hpp"
#include "mode13/ringdemo/palette.hpp"
#include "mode13/ringdemo/program.hpp"
#include "mode13/ringdemo/rings.hpp"
#include "shared/temp_dir_fixture.hpp"
#include "tools/decoded_png.hpp"

namespace {

// What one run gave: its exit status and the whole of both streams, kept apart so that a test can
// tell a message on the error stream from ordinary output.
struct Outcome {
  int status = 0;
  std::string out;
  std::string err;
};

// Calls mode13_main directly with string streams instead of starting a process, on top of the
// folder helpers path() and files().
class Mode13Tool : public mode13_test::TempDirTest {
 protected:
  Outcome run(std::vector<std::string> args) const {
    // Takes the place of argv[0], so callers list only what follows the program name.
    args.insert(args.begin(), "mode13");
    std::vector<const char*> argv;
    // The pointers lead into the strings of args, so args must not change after this loop. It is a
    // by-value parameter and outlives the call below.
    for (const auto& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    const int status = mode13::mode13_main(static_cast<int>(argv.size()), argv.data(), out, err);
    return {status, out.str(), err.str()};
  }
};

// One row for each way of getting the command line wrong. Each must end as a usage error, say what
// is wrong and leave the folder empty, even where the row names a valid output path.
TEST_F(Mode13Tool, BadArgumentsAreNamedAndWriteNothing) {
  const std::string out = path("a.png");
  // The message is a part of the expected error text, not the whole of it, so one command line can
  // appear in two rows to check two parts. Ranges are tried just past their ends: x 320 against
  // 0..319, y 200 against 0..199, scale 17 against 1..16, size 1023 against 1K. The 5000 frames of
  // the record row are reported as 2500 pictures, far above the 1M it allows.
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"shot", "nosuch", "--frames", "0", "--out", out}, "unknown program 'nosuch'"},
      {{"shot", "nosuch", "--frames", "0", "--out", out}, "known programs: ringdemo"},
      {{"shot", "ringdemo", "--frames", "-1", "--out", out}, "'-1' is negative"},
      {{"shot", "ringdemo", "--frames", "-0", "--out", out}, "'-0' is negative"},
      {{"shot", "ringdemo", "--frames", "ten", "--out", out}, "'ten' is not a whole number"},
      {{"shot", "ringdemo", "--frames", "3x", "--out", out}, "'3x' is not a whole number"},
      {{"shot", "ringdemo", "--frames", "", "--out", out}, "not a whole number"},
      {{"shot", "ringdemo", "--frames", "10000001", "--out", out}, "out of range: 0..10000000"},
      {{"shot", "ringdemo", "--frames", "99999999999999999999999", "--out", out}, "out of range"},
      {{"shot", "ringdemo", "--frames", "1", "--out", out, "--clock", "1970-13-01T00:00:00"},
       "clock '1970-13-01T00:00:00'"},
      {{"shot", "ringdemo", "--frames", "1", "--out", out, "--clock", "1969-12-31T23:59:59"},
       "YYYY-MM-DDTHH:MM:SS"},
      {{"shot", "ringdemo", "--frames", "1", "--out", out, "--clock", "2001-02-29T00:00:00"},
       "clock"},
      {{"shot", "ringdemo", "--frames", "1", "--out", out, "--clock", "now"}, "clock 'now'"},
      {{"shot", "ringdemo", "--frames", "9", "--out", out, "--key", "5esc"}, "FRAME:KEY"},
      {{"shot", "ringdemo", "--frames", "9", "--out", out, "--key", "0:esc"}, "count from 1"},
      {{"shot", "ringdemo", "--frames", "9", "--out", out, "--key", "-2:esc"}, "count from 1"},
      {{"shot", "ringdemo", "--frames", "9", "--out", out, "--key", "x:esc"}, "not a whole number"},
      {{"shot", "ringdemo", "--frames", "9", "--out", out, "--key", "5:nosuchkey"},
       "unknown key name 'nosuchkey'"},
      {{"shot", "ringdemo", "--frames", "9", "--out", out, "--key", "5:"}, "unknown key name ''"},
      {{"shot", "ringdemo", "--frames", "9", "--out", out, "--key", "5:ctrl+1"},
       "'ctrl+1' types nothing on a PC keyboard"},
      {{"shot", "ringdemo", "--frames", "9", "--out", out, "--key", "5:ctrl+nosuch"},
       "unknown key name 'ctrl+nosuch'"},
      {{"shot", "ringdemo", "--frames", "9", "--out", out, "--mouse", "5"},
       "mouse '5' is not FRAME:X,Y or FRAME:X,Y:BUTTONS"},
      {{"shot", "ringdemo", "--frames", "9", "--out", out, "--mouse", "0:1,2"},
       "mouse '0:1,2': frame '0' is out of range: 1..10000000 (frames count from 1)"},
      {{"shot", "ringdemo", "--frames", "9", "--out", out, "--mouse", "x:1,2"},
       "frame 'x' is not a whole number"},
      {{"shot", "ringdemo", "--frames", "9", "--out", out, "--mouse", "5:12"},
       "mouse '5:12': position '12' is not X,Y"},
      {{"shot", "ringdemo", "--frames", "9", "--out", out, "--mouse", "5:320,0"},
       "x '320' is out of range: 0..319 (pixels from the left)"},
      {{"shot", "ringdemo", "--frames", "9", "--out", out, "--mouse", "5:-1,0"},
       "x '-1' is negative"},
      {{"shot", "ringdemo", "--frames", "9", "--out", out, "--mouse", "5:0,200"},
       "y '200' is out of range: 0..199 (pixels from the top)"},
      {{"shot", "ringdemo", "--frames", "9", "--out", out, "--mouse", "5:0,"},
       "y '' is not a whole number"},
      {{"shot", "ringdemo", "--frames", "9", "--out", out, "--mouse", "5:1,2:"},
       "unknown button ''"},
      {{"shot", "ringdemo", "--frames", "9", "--out", out, "--mouse", "5:1,2:lef"},
       "unknown button 'lef' (left, right or middle"},
      {{"shot", "ringdemo", "--frames", "9", "--out", out, "--mouse", "5:1,2:left++right"},
       "unknown button '' in 'left++right'"},
      {{"shot", "ringdemo", "--frames", "9", "--out", out, "--mouse", "5:1,2:left:right"},
       "unknown button 'left:right'"},
      {{"shot", "ringdemo", "--out", out}, "--frames"},
      {{"shot", "ringdemo", "--frames", "1"}, "--out"},
      {{"shot", "--frames", "1", "--out", out}, "PROGRAM"},
      {{"run", "nosuch"}, "unknown program 'nosuch'"},
      {{"run", "ringdemo", "--speed", "0"}, "frame rate '0' is out of range: 1..1000"},
      {{"run", "ringdemo", "--speed", "fast"}, "not a whole number"},
      {{"run", "ringdemo", "--fps=0"}, "frame rate '0' is out of range: 1..1000"},
      {{"run", "ringdemo", "--fps=fast"}, "not a whole number"},
      {{"run", "ringdemo", "--fps", "0"}, "frame rate '0' is out of range: 1..1000"},
      {{"run", "ringdemo", "--clock", "1970-01-01"}, "clock '1970-01-01'"},
      {{"run", "ringdemo", "--window-id", "0x"}, "window id '0x' is no X window id"},
      {{"run", "ringdemo", "--size", "640"}, "window size '640' is not WIDTHxHEIGHT"},
      {{"run", "ringdemo", "--size", "100x480"}, "window width '100' is out of range"},
      {{"run", "ringdemo", "--size", "640xtall"}, "window height 'tall' is not a whole number"},
      {{"run", "ringdemo", "--scale", "17"}, "window scale '17' is out of range: 1..16"},
      {{"run", "ringdemo", "--scale", "2", "--size", "640x480"}, "excludes"},
      {{"run", "ringdemo", "--capture-dir", out + ".nosuch"}, ".nosuch' does not exist"},
      {{"run", "ringdemo", "--capture-dir", "/dev/null"},
       "capture folder '/dev/null' is not a folder"},
      {{"frobnicate"},
       "unknown command 'frobnicate'; known commands: list, shot, record, run, help"},
      {{"shto", "ringdemo"}, "unknown command 'shto'; did you mean 'shot'?"},
      {{"x", "list"}, "mode13: unexpected argument x\n"},
      {{"list", "extra"}, "mode13: unexpected argument extra\n"},
      {{"shot", "ringdemo", "--frames", "1", "-o", out, "one", "two"}, "unexpected argument one\n"},
      {{"record", "seascape", "--frames", "5", "--out", out, "shot", "ringdemo", "--frames", "3",
        "--out", out},
       "'shot' after 'record': give one command at a time"},
      {{"shot", "ringdemo", "--frames", "1", "--out", out, "list"}, "'list' after 'shot'"},
      {{"shot", "list", "--frames", "1", "--out", out}, "'list' after 'shot'"},
      {{"--", "shot", "ringdemo", "--frames", "1", "--out", out, "--", "list"},
       "'list' after 'shot'"},
      {{"run", "seascape", "shot"}, "'shot' after 'run'"},
      {{"record", "ringdemo", "--frames", "5", "--out", path("r.gif"), "--max-size", "10x"},
       "size '10x' is not a size such as 500M"},
      {{"record", "ringdemo", "--frames", "5", "--out", path("r.gif"), "--max-size", "1023"},
       "size '1023' is out of range: 1K..1024T"},
      {{"record", "ringdemo", "--frames", "5", "--out", path("r.gif"), "--max-size", "1025T"},
       "out of range"},
      {{"record", "ringdemo", "--frames", "5000", "--out", path("r.gif"), "--max-size", "1M"},
       "2500 pictures of 320 x 200 would take about 19M"},
      {{"shot", "ringdemo", "--frames", "1", "--frames", "2", "-o", out},
       "--frames was given 2 times; give it once"},
      {{"run", "ringdemo", "--speed", "5", "--speed", "6"},
       "mode13: --speed was given 2 times; give it once\n"},
      {{"shot", "ringdemo", "--frames", "1", "--fram", "2", "-o", out},
       "unknown option --fram; did you mean --frames?"},
      {{"shot", "ringdemo", "--frame", "2", "-o", out},
       "unknown option --frame; did you mean --frames?"},
      {{"run", "ringdemo", "--Fullscreen"},
       "unknown option --Fullscreen; did you mean --fullscreen?"},
      {{"run", "ringdemo", "--out", out}, "mode13: unknown option --out\n"},
      {{"shot", "ringdemo", "-o", out, "--frames"}, "mode13: --frames needs a value\n"},
      {{"run", "ringdemo", "--speed="}, "mode13: --speed needs a value\n"},
      {{"shot", "ringdemo", "--frames", "1", "-o"}, "mode13: --out needs a value\n"},
      {{"shot", "ringdemo", "--frames", "1", "-o", path("a.gif")}, "should end in .png"},
      {{"record", "ringdemo", "--frames", "3", "-o", path("a.png")}, "should end in .gif"},
      {{"help", "frobnicate"}, "help takes one of"},
      {{"help", "shot", "record"}, "help takes one of"},
      {{"help", "shot", "--frames"}, "help takes one of"},
  };
  for (const auto& c : cases) {
    const Outcome result = run(c.args);
    // Joins the arguments into one line, since a failure in a loop over a table would otherwise
    // not show which row it came from.
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    EXPECT_EQ(result.status, mode13::exit_usage_error) << line;
    EXPECT_NE(result.err.find(c.message), std::string::npos)
        << line << "\nexpected: " << c.message << "\ngot: " << result.err;
    // The rows share one folder, so a file left by one row also fails the rows after it; the first
    // failure is the one to look at.
    EXPECT_TRUE(files().empty()) << line;
  }
}

// With an empty list only argv[0] is passed. The help then goes to the error stream and the status
// is not 0, unlike the --help of the next test.
TEST_F(Mode13Tool, NoCommandShowsTheHelpAndFails) {
  const Outcome result = run({});
  EXPECT_NE(result.status, 0);
  EXPECT_NE(result.err.find("shot"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("run"), std::string::npos) << result.err;
}

// Help can be asked for as an option or as a command, and both ways must print the same text. The
// texts are compared with each other rather than with a fixed copy, so rewording the help does not
// break this test.
TEST_F(Mode13Tool, HelpVersionAndList) {
  const Outcome help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* word : {"shot", "record", "run", "list"}) {
    EXPECT_NE(help.out.find(word), std::string::npos) << help.out;
  }
  const Outcome shot_help = run({"shot", "--help"});
  EXPECT_EQ(shot_help.status, 0);
  EXPECT_NE(shot_help.out.find("--key"), std::string::npos) << shot_help.out;

  const Outcome help_shot = run({"help", "shot"});
  EXPECT_EQ(help_shot.status, 0);
  EXPECT_EQ(help_shot.out, shot_help.out);
  EXPECT_EQ(run({"help"}).out, help.out);
  const Outcome help_help = run({"help", "--help"});
  EXPECT_EQ(help_help.status, 0);
  EXPECT_EQ(help_help.out, run({"help", "help"}).out);
  // Listed by name, not in whatever order the options lie in memory.
  const std::string run_help = run({"help", "run"}).out;
  EXPECT_NE(run_help.find("--window-id ID Excludes: --terminal\n"), std::string::npos) << run_help;
  EXPECT_NE(run_help.find("--terminal{auto} :{auto,symbols,sixels,kitty} Excludes: --root "
                          "--window-id\n"),
            std::string::npos)
      << run_help;
  EXPECT_EQ(run({"-V"}).out, run({"--version"}).out);

  const Outcome version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  // Skips the 7 characters of "mode13 ". The min keeps substr from throwing when the output is
  // shorter than that, so the checks below fail with a message instead.
  const std::string number = version.out.substr(std::min<std::size_t>(7, version.out.size()));
  // Searching backwards from position 0 can match only at the start, which makes rfind a test for
  // a prefix.
  EXPECT_EQ(version.out.rfind("mode13 ", 0), 0u) << version.out;
  // Two dots and nothing but digits, dots and line ends: an output such as "mode13 1.2.3" passes,
  // one with a suffix such as "1.2.3-beta" does not.
  EXPECT_EQ(std::count(number.begin(), number.end(), '.'), 2) << version.out;
  EXPECT_EQ(number.find_first_not_of("0123456789.\n"), std::string::npos) << version.out;

  const Outcome list = run({"list"});
  EXPECT_EQ(list.status, 0);
  // Also fixes the order of the list: ringdemo has to be its first entry.
  EXPECT_EQ(list.out.rfind("ringdemo ", 0), 0u) << list.out;
  EXPECT_NE(list.out.find("sixteen growing rings"), std::string::npos) << list.out;
}

// A program binary's command line: its help is its own, and its commands
// take no PROGRAM, it being the program.
TEST_F(Mode13Tool, AProgramBinaryHelpsWithItsOwnProgram) {
  // The counterpart of run() for a program's own binary: argv[0] is the program's name, and the
  // program is handed over as an object instead of being looked up from an argument.
  const auto binary = [](std::vector<std::string> args) {
    args.insert(args.begin(), "ringdemo");
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    const int status = mode13::program_binary_main(
        ringdemo::program(), static_cast<int>(argv.size()), argv.data(), out, err);
    return Outcome{status, out.str(), err.str()};
  };
  const Outcome help = binary({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* part : {"Usage: ringdemo [OPTIONS]", "any key re-rolls the palette",
                           "--fullscreen", "--fps", "Ctrl+F5", "shot", "record"}) {
    EXPECT_NE(help.out.find(part), std::string::npos) << part << " in\n" << help.out;
  }
  EXPECT_EQ(binary({"help"}).out, help.out);
  // Each command's help must give a usage line with the binary's name and no program argument,
  // because the user has nothing to choose there.
  for (const char* command : {"shot", "record", "run"}) {
    const Outcome shown = binary({"help", command});
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.out.find("PROGRAM REQUIRED"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find(std::string("Usage: ringdemo ") + command + " [OPTIONS]\n"),
              std::string::npos)
        << shown.out;
  }
  // No program is named here, yet a picture is written: the binary supplies itself.
  const Outcome shot = binary({"shot", "--frames", "3", "-o", path("r.png")});
  EXPECT_EQ(shot.status, 0) << shot.err;
  EXPECT_TRUE(std::filesystem::exists(path("r.png")));
  // Unlike the table for the mode13 tool, the message here is the complete first line of the error
  // output, including the prefix with the binary's own name and the line end. A program name,
  // needed by mode13 shot, is a surplus argument here.
  const struct {
    std::vector<std::string> args;
    std::string message;
  } mistakes[] = {
      {{"shto"}, "ringdemo: unknown command 'shto'; did you mean 'shot'?\n"},
      {{"shot", "seascape", "--frames", "3", "-o", path("s.png")},
       "ringdemo: unexpected argument seascape\n"},
      {{"run", "--fulscreen"},
       "ringdemo: unknown option --fulscreen; did you mean --fullscreen?\n"},
  };
  for (const auto& c : mistakes) {
    const Outcome outcome = binary(c.args);
    EXPECT_EQ(outcome.status, 2) << c.message;
    // Cuts the errors after the first line end. Without any line end, find gives npos, adding 1
    // wraps to 0, and the empty string fails the comparison.
    EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n') + 1), c.message);
  }
}

// A failed write has to show in the exit status, or a script reading the list would take a cut-off
// one for complete. It counts as a failure and not as a usage error, the arguments being right.
TEST_F(Mode13Tool, AListThatCannotBeWrittenFails) {
  // As standard output on a full disk: every write fails.
  struct Full : std::streambuf {
    // The buffer has no room of its own, so each character written ends up here. Returning eof
    // makes the stream set its bad bit, which is how the tool can notice the loss.
    int overflow(int) override { return traits_type::eof(); }
  } full;
  std::ostream out(&full);
  std::ostringstream err;
  const char* argv[] = {"mode13", "list"};
  EXPECT_EQ(mode13::mode13_main(2, argv, out, err), mode13::exit_failure);
  EXPECT_NE(err.str().find("mode13: cannot write to standard output"), std::string::npos)
      << err.str();
}

TEST_F(Mode13Tool, AFileNamedAfterACommandIsAFile) {
  // The value of --out, not a second command: refused only for its missing extension.
  const Outcome result = run({"shot", "ringdemo", "--frames", "0", "--out", "list"});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("'list' should end in .png"), std::string::npos) << result.err;
  // The complaint about a second command reads "'list' after 'shot'", so the word must not turn up
  // here.
  EXPECT_EQ(result.err.find("after"), std::string::npos) << result.err;
}

// With 0 frames the picture is taken before the program has drawn anything, but after its palette
// is loaded. The clock is set to the start of 1970 so that the seed is 0 and the colours come out
// the same on each run.
TEST_F(Mode13Tool, ShotAfterStartUpIsBlankWithSeedZerosRamps) {
  const Outcome result = run({"shot", "ringdemo", "--clock", "1970-01-01T00:00:00", "--frames", "0",
                              "--out", path("a.png")});
  ASSERT_EQ(result.status, 0) << result.err;
  // The picture must be the sole file, so a temporary one left beside it would fail here.
  EXPECT_EQ(files(), std::vector<std::string>{"a.png"});

  const auto png = mode13_test::decode_png(path("a.png"));
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.width, 320u);
  EXPECT_EQ(png.height, 200u);
  EXPECT_EQ(png.bit_depth, 8);
  EXPECT_EQ(png.color_type, PNG_COLOR_TYPE_PALETTE);
  // The pixels are palette indices, so blank means index 0 throughout, whatever colour entry 0
  // has.
  EXPECT_TRUE(std::all_of(png.pixels.begin(), png.pixels.end(), [](auto p) { return p == 0; }));
  ASSERT_EQ(png.palette.size(), 256u);
  // Entry 0 is pinned as plain numbers as well, because the loop below takes its expected values
  // from ringdemo's own code and would follow any change made there.
  EXPECT_EQ(png.palette[0], (std::array<std::uint8_t, 3>{24, 28, 89}));

  // The palette is the one seed 0 gives ringdemo's ramps.
  pc::reset_machine();
  // Seeding has to come before the palette is drawn from the random numbers. The result lands in
  // the emulated DAC, which the loop reads back entry by entry.
  ringdemo::ring_srand(0);
  ringdemo::ring_random_palette();
  for (std::size_t i = 0; i < 256; ++i) {
    // The DAC's values are converted to 8 bits a channel before comparing, as the PNG holds them
    // in that form.
    const auto& e = pc::dac()[i];
    EXPECT_EQ(png.palette[i],
              (std::array<std::uint8_t, 3>{pc::dac_to_8bit(e.red), pc::dac_to_8bit(e.green),
                                           pc::dac_to_8bit(e.blue)}))
        << "entry " << i;
  }
}

TEST_F(Mode13Tool, ShotAfterThreeHundredFramesIsFullOfDiscs) {
  const Outcome result = run({"shot", "ringdemo", "--clock", "1970-01-01T00:00:00", "--frames",
                              "300", "--out", path("a.png")});
  ASSERT_EQ(result.status, 0) << result.err;
  const auto png = mode13_test::decode_png(path("a.png"));
  // 320 x 200 pixels. A picture that failed to decode stops the test here, before anything is
  // counted.
  ASSERT_EQ(png.pixels.size(), 64000u);
  const auto painted =
      std::count_if(png.pixels.begin(), png.pixels.end(), [](auto p) { return p; });
  // Rings keep off the edges, so the border stays background.
  EXPECT_GT(painted, 64000 * 3 / 4);
  EXPECT_EQ(files(), std::vector<std::string>{"a.png"});
}

// Esc arrives in frame 5, so 4 frames are finished and frame 10 never comes. The run must fail and
// leave the older picture at the output path as it was, rather than emptying it first.
TEST_F(Mode13Tool, AProgramEndingBeforeTheFrameWritesNothing) {
  // The stream is a temporary, closed at the end of this statement, so the text is in the file
  // before the tool runs.
  std::ofstream(path("a.png")) << "an older picture";
  const Outcome result = run({"shot", "ringdemo", "--clock", "1970-01-01T00:00:00", "--frames",
                              "10", "--key", "5:esc", "--out", path("a.png")});
  EXPECT_NE(result.status, 0);
  EXPECT_NE(result.err.find("ringdemo ended after 4 frames, before frame 10"), std::string::npos)
      << result.err;
  EXPECT_EQ(files(), std::vector<std::string>{"a.png"});
  std::ifstream in(path("a.png"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "an older picture");
}

TEST_F(Mode13Tool, KeysOfOneFrameAreTypedInTheOrderGiven) {
  // ringdemo reads one key per frame: the first of frame 2's keys decides.
  const Outcome escape_first = run({"shot", "ringdemo", "--frames", "5", "--key", "2:esc", "--key",
                                    "2:space", "--out", path("a.png")});
  EXPECT_NE(escape_first.err.find("ended after 1 frame,"), std::string::npos) << escape_first.err;
  // Space uses up frame 2's read and Esc waits for frame 3, so 2 frames are finished. The two runs
  // differ in nothing but the order of the key options.
  const Outcome space_first = run({"shot", "ringdemo", "--frames", "5", "--key", "2:space", "--key",
                                   "2:esc", "--out", path("a.png")});
  EXPECT_NE(space_first.err.find("ended after 2 frames,"), std::string::npos) << space_first.err;
  EXPECT_TRUE(files().empty());
}

// Both sources name frame 3 here. Esc from the list is read first and ends the program after 2
// frames; were the options typed first, space would take frame 3 and Esc would wait for frame 4.
TEST_F(Mode13Tool, AKeyListIsTypedBeforeTheKeyOptionsAndItsMistakesAreNamed) {
  // Covers what a list may contain besides keys: a comment line, an empty line, leading spaces,
  // and a comment after a tab.
  std::ofstream(path("keys")) << "# ringdemo ends in frame 3\n\n  3:esc\t# Esc\n";
  const Outcome listed = run({"shot", "ringdemo", "--frames", "5", "--keys", path("keys"), "--key",
                              "3:space", "--out", path("a.png")});
  EXPECT_NE(listed.err.find("ended after 2 frames,"), std::string::npos) << listed.err;

  std::ofstream(path("bad")) << "2:space 2:a\n\n3:nosuchkey\n";
  const struct {
    std::string file;
    std::string message;
  } cases[] = {
      {path("bad"), "key list '" + path("bad") + "', line 3: key '3:nosuchkey': unknown key name"},
      {path("missing"), "cannot read key list '" + path("missing") + "': No such file"},
      {dir().string(), "cannot read key list '" + dir().string() + "': Is a directory"},
  };
  for (const auto& c : cases) {
    const Outcome result =
        run({"shot", "ringdemo", "--frames", "5", "--keys", c.file, "--out", path("a.png")});
    // A list that cannot be read is a usage error, the same as a mistake inside it.
    EXPECT_EQ(result.status, mode13::exit_usage_error) << c.file;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
  // Just the two lists written above are left, so none of the runs made a picture.
  EXPECT_EQ(files(), (std::vector<std::string>{"bad", "keys"}));
}

// Mouse states beyond the last frame do not fail the run: the picture is written and the error
// stream carries a note. Mistakes in a list stop it, as with key lists.
TEST_F(Mode13Tool, AMouseListsMistakesAreNamedAndStatesAfterTheLastFrameAreReported) {
  // With 2 frames to run, the states for frames 1 and 2 are used. The list's frame 3 and the
  // option's frame 9 are left over, which gives the count of 2 with 3:30,30 as the first.
  std::ofstream(path("mouse")) << "# a drag\n1:10,10:left 2:20,20:left\n\n3:30,30 # let go\n";
  const Outcome late = run({"shot", "rastertour", "--frames", "2", "--mouse-list", path("mouse"),
                            "--mouse", "9:1,1", "--out", path("a.png")});
  EXPECT_EQ(late.status, 0) << late.err;
  EXPECT_NE(late.err.find("2 mouse states come after the last frame and were not given (the "
                          "first: 3:30,30)"),
            std::string::npos)
      << late.err;

  std::ofstream(path("bad")) << "1:10,10\n\n3:10,10:shift\n";
  const struct {
    std::string file;
    std::string message;
  } cases[] = {
      {path("bad"),
       "mouse list '" + path("bad") + "', line 3: mouse '3:10,10:shift': unknown button 'shift'"},
      {path("missing"), "cannot read mouse list '" + path("missing") + "': No such file"},
  };
  for (const auto& c : cases) {
    // Uses record where the run above used shot, so the list option is exercised in both commands.
    const Outcome result = run(
        {"record", "rastertour", "--frames", "5", "--mouse-list", c.file, "--out", path("a.gif")});
    EXPECT_EQ(result.status, mode13::exit_usage_error) << c.file;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
  // The a.png comes from the first run; the failed recordings left no a.gif.
  EXPECT_EQ(files(), (std::vector<std::string>{"a.png", "bad", "mouse"}));
}

// The folder "missing" is not there and must not be created. The command line itself is well
// formed, hence exit_failure instead of the usage error that bad arguments give.
TEST_F(Mode13Tool, AnUnwritableOutputIsNamedWithTheReason) {
  const std::string out = path("missing/a.png");
  const Outcome result = run({"shot", "ringdemo", "--frames", "1", "--out", out});
  EXPECT_EQ(result.status, mode13::exit_failure);
  EXPECT_NE(result.err.find("cannot write '" + out + "': No such file or directory"),
            std::string::npos)
      << result.err;
  EXPECT_TRUE(files().empty());
}

// What is echoed keeps printable text, UTF-8 letters included, and writes
// out every byte a terminal could act on.
TEST(PrintableText, ControlsAndBrokenUtf8AreWrittenOut) {
  const struct {
    // A std::string built with a length can hold the zero byte of the third row, which a plain
    // literal would end at. Literals such as "\x9b" "2J" are split because a hex escape takes in
    // each hex digit that follows, and the 2 would become part of it.
    std::string given;
    std::string shown;
  } cases[] = {
      {"plain text, 1:esc", "plain text, 1:esc"},
      {"\x1b]0;PWNED\a\x1b[2J", "\\e]0;PWNED\\x07\\e[2J"},
      {std::string("a\0b\n\r\t\x7f", 7), "a\\x00b\\n\\r\\t\\x7f"},
      {"gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x98\x80",
       "gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"\xc2\x9b"
       "2J",
       "\\xc2\\x9b2J"},  // C1 CSI as UTF-8
      {"\x9b"
       "2J",
       "\\x9b2J"},                                              // C1 CSI as one byte
      {"\xc3", "\\xc3"},                                        // cut short
      {"\xc0\xaf \xed\xa0\x80", "\\xc0\\xaf \\xed\\xa0\\x80"},  // overlong, surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},             // past U+10FFFF
  };
  // Well-formed UTF-8 is not enough to pass through: c2 9b decodes properly to U+009B, a control,
  // and is written out. Malformed input is written out byte by byte, as with f4 90 80 80, which
  // would decode to U+110000.
  for (const auto& c : cases) EXPECT_EQ(mode13::printable(c.given), c.shown) << c.shown;
}

TEST_F(Mode13Tool, MessagesEchoNoControlCharacters) {
  // The first sequence sets a terminal's title, the second clears its screen, so echoing either
  // unchanged would act on the user's terminal.
  const std::string hostile = "\x1b]0;PWNED\a\x1b[2J";
  // Puts the text in a different place each time, so that separate messages echo it: key name,
  // output folder, program, command and option.
  const std::vector<std::vector<std::string>> lines = {
      {"shot", "ringdemo", "--frames", "3", "--key", "1:" + hostile, "--out", path("s.png")},
      {"shot", "ringdemo", "--frames", "3", "--out", path(hostile + ".png") + "/s.png"},
      {"shot", hostile, "--frames", "3", "--out", path("s.png")},
      {"x" + hostile},
      {"shot", "ringdemo", "--frames", "3", "--out", path("s.png"), "--x" + hostile},
  };
  for (const auto& line : lines) {
    const Outcome result = run(line);
    EXPECT_NE(result.status, 0);
    // Requires the written-out form to be there. The next check alone would also pass for a
    // message that dropped the argument altogether.
    EXPECT_NE(result.err.find("\\e]0;PWNED\\x07\\e[2J"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find('\x1b'), std::string::npos) << result.err;
  }
}

}  // namespace
