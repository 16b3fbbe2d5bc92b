/*
 * Runs the tool's record and shot commands and decodes the files they write. For recordings,
 * screens_drawn gives the expected screens for the same program, clock and keys; each test works
 * out which of them should start a GIF frame and compares canvases and delays with that list. The
 * fixed clock keeps the two runs alike. Other tests cover the size of a long recording, the
 * messages and untouched files after bad arguments or early ends, and enlarged shots against an
 * unscaled one.
 */
#include "mode13/tools/record.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mode13/hosts/shared/programs.hpp"
#include "mode13/images/capture.hpp"
#include "mode13/images/gif_image.hpp"
#include "mode13/images/gif_writer.hpp"
#include "mode13/tools/cli.hpp"
#include "shared/temp_dir_fixture.hpp"
#include "tools/decoded_gif.hpp"
#include "tools/decoded_png.hpp"
#include "tools/run_tool.hpp"
#include "tools/screens_drawn.hpp"

namespace {

using mode13::Capture;
using mode13::frame_time_centiseconds;
using mode13_test::Outcome;
using mode13_test::run_tool;
using mode13_test::screens_drawn;
using mode13_test::TypedKey;

class Record : public mode13_test::TempDirTest {};

TEST_F(Record, EachGifFrameIsTheScreenDrawnAndShowsForItsTime) {
  const struct {
    std::string program;
    long frames;
    long every;
    std::vector<TypedKey> keys;
  } cases[] = {
      // A palette re-roll: the colour table changes with the DAC.
      {"ringdemo", 41, 2, {{12, "space"}}},
      {"ringdemo", 25, 1, {{5, "a"}, {9, "space"}}},
      {"ringdemo", 30, 3, {{7, "x"}}},
      {"seascape", 60, 2, {}},
      {"rastertour", 50, 2, {{10, "tab"}, {20, "right"}, {21, "right"}, {30, "3"}}},
  };
  const std::string clock = "2024-12-25T13:45:00";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program + " every " + std::to_string(c.every));
    std::vector<std::string> args{"record",  c.program, "--frames", std::to_string(c.frames),
                                  "--clock", clock,     "--out",    path("a.gif")};
    // A case whose step equals the default runs without the option, so the default itself is
    // tested too.
    if (c.every != mode13::default_every) {
      args.insert(args.end(), {"--every", std::to_string(c.every)});
    }
    for (const auto& key : c.keys) {
      args.insert(args.end(), {"--key", std::to_string(key.frame) + ":" + key.name});
    }
    const Outcome result = run_tool(args);
    ASSERT_EQ(result.status, 0) << result.err;
    const auto gif = mode13_test::decode_gif(path("a.gif"));
    ASSERT_TRUE(gif.ok);
    EXPECT_TRUE(gif.loops_forever);
    ASSERT_EQ(gif.width, 320);
    ASSERT_EQ(gif.height, 200);

    // Kept screens that look just as the one before show as one GIF frame.
    const auto drawn = screens_drawn(c.program, c.frames, clock, c.keys);
    // Holds the screen numbers at which a new GIF frame should begin. Only every c.every-th screen
    // is kept: 41 frames with a step of 2 keep 0, 2, ... 40.
    std::vector<long> starts;
    for (long frame = 0; frame < c.frames; frame += c.every) {
      if (starts.empty() || drawn[static_cast<std::size_t>(frame)] !=
                                drawn[static_cast<std::size_t>(starts.back())]) {
        starts.push_back(frame);
      }
    }
    ASSERT_EQ(gif.frames.size(), starts.size());
    long total_cs = 0;
    for (std::size_t n = 0; n < starts.size(); ++n) {
      // The last image ends with the recording, not a full step later: with 41 frames and a step
      // of 2, a screen starting at 40 shows for one frame.
      const long end = n + 1 < starts.size() ? starts[n + 1] : c.frames;
      EXPECT_EQ(gif.frames[n].canvas, drawn[static_cast<std::size_t>(starts[n])])
          << "GIF frame " << n << ", screen " << starts[n];
      EXPECT_EQ(gif.frames[n].delay_cs,
                frame_time_centiseconds(end) - frame_time_centiseconds(starts[n]))
          << "GIF frame " << n;
      total_cs += gif.frames[n].delay_cs;
    }
    // The running time is right to the hundredth of a second.
    EXPECT_EQ(total_cs, (c.frames * 100 + 35) / 70);
    if (c.program == "ringdemo") {
      EXPECT_TRUE(std::any_of(gif.frames.begin(), gif.frames.end(),
                              [](const auto& f) { return f.local_table; }));
    }
    // Just the recording may remain, without a temporary beside it.
    EXPECT_EQ(files(), std::vector<std::string>{"a.gif"});
  }
}

TEST_F(Record, GifsAtAFrameRateShowTheScreenOfEachFramesStartForItsTime) {
  const struct {
    std::string program;
    long frames;
    long fps;
  } cases[] = {
      // 30 a second: delays of 3 and 4 hundredths, rounded on the running time.
      {"seascape", 70, 30},
      {"ringdemo", 45, 50},
      {"rastertour", 33, 20},
  };
  const std::string clock = "2024-12-25T13:45:00";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program + " at " + std::to_string(c.fps));
    const Outcome result =
        run_tool({"record", c.program, "--frames", std::to_string(c.frames), "--clock", clock,
                  "--fps", std::to_string(c.fps), "--out", path("a.gif")});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err.find("note:"), std::string::npos) << result.err;
    const auto gif = mode13_test::decode_gif(path("a.gif"));
    ASSERT_TRUE(gif.ok);
    // Frame k begins at k / fps s and shows the screen standing then; kept
    // screens that look as the one before show as one GIF frame.
    const auto drawn = screens_drawn(c.program, c.frames, clock, {});
    std::vector<long> starts;  // GIF frames' first video frame
    // Rounds up, so a last part of a frame still gets one: 33 screens at 20 a second are 660 / 70
    // = 9.4, which makes 10 frames.
    const long frames = (c.frames * c.fps + 69) / 70;
    for (long k = 0; k < frames; ++k) {
      // Rounds down to the screen already standing when frame k begins: at 30 a second, k = 1, 2,
      // 3 give screens 2, 4, 7. As k stays below c.frames * fps / 70, the result is a valid index
      // into drawn.
      const auto screen = static_cast<std::size_t>(k * 70 / c.fps);
      if (starts.empty() ||
          drawn[screen] != drawn[static_cast<std::size_t>(starts.back() * 70 / c.fps)]) {
        starts.push_back(k);
      }
    }
    ASSERT_EQ(gif.frames.size(), starts.size());
    // The start of frame k in hundredths of a second, first in units of 1/70 and then rounded to
    // nearest. At 30 a second k = 1, 2, 3 give 3, 7, 10, so the delays are 3, 4, 3.
    const auto centiseconds = [&](long k) { return (k * 100 * 70 / c.fps + 35) / 70; };
    long total_cs = 0;
    for (std::size_t n = 0; n < starts.size(); ++n) {
      EXPECT_EQ(gif.frames[n].canvas, drawn[static_cast<std::size_t>(starts[n] * 70 / c.fps)])
          << "GIF frame " << n;
      // The last image is cut off at the recording's end rather than at the next frame start. For
      // 33 screens at 20 a second that is 47, two hundredths after frame 9 begins at 45.
      const long end_cs =
          n + 1 < starts.size() ? centiseconds(starts[n + 1]) : (c.frames * 100 + 35) / 70;
      EXPECT_EQ(gif.frames[n].delay_cs, end_cs - centiseconds(starts[n])) << "GIF frame " << n;
      total_cs += gif.frames[n].delay_cs;
    }
    EXPECT_EQ(total_cs, (c.frames * 100 + 35) / 70);
  }
  // Above 50 a second some delays are under 2/100 s.
  const Outcome fast =
      run_tool({"record", "seascape", "--frames", "10", "--fps", "60", "--out", path("a.gif")});
  // A short delay is only worth a note: the run still succeeds, while the rates up to 50 above
  // must not print one.
  EXPECT_EQ(fast.status, 0) << fast.err;
  EXPECT_NE(fast.err.find("note: --fps above 50 gives delays under 2/100 s"), std::string::npos)
      << fast.err;
}

TEST_F(Record, TenSecondsOfSeascapeStayWellUnderAMegabyte) {
  const Outcome result = run_tool({"record", "seascape", "--frames", "700", "--clock",
                                   "2024-12-25T13:45:00", "--out", path("sea.gif")});
  ASSERT_EQ(result.status, 0) << result.err;
  // About 570 KB as the scene stands; the bound leaves room for changes to it.
  EXPECT_LT(std::filesystem::file_size(path("sea.gif")), 800'000u);
  const auto gif = mode13_test::decode_gif(path("sea.gif"));
  ASSERT_TRUE(gif.ok);
  long total_cs = 0;
  for (const auto& frame : gif.frames) {
    EXPECT_GE(frame.delay_cs, 2);  // browsers slow down anything shorter
    total_cs += frame.delay_cs;
  }
  // 700 frames at 70 a second are exactly ten seconds, however the single delays were rounded.
  EXPECT_EQ(total_cs, 1000);
}

TEST_F(Record, BadArgumentsAndFailedRunsWriteNothing) {
  const std::string out = path("a.gif");
  // Adds options to a command that is valid as it stands, so the failure comes from the added
  // options alone.
  const auto record = [&](std::vector<std::string> extra) {
    std::vector<std::string> args{"record", "ringdemo", "--frames", "20", "--out", out};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  };
  // Each case pairs a command with a part of its error message. Scale 3 with the aspect option
  // makes blocks of 15 x 18, hence 320 * 15 = 4800 by 200 * 18 = 3600. With 20 frames the last is
  // number 19, and Esc at frame 5 leaves only 4 completed, so that recording fails part way
  // through.
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {record({"--every", "0"}), "frame step '0' is out of range: 1..10000000"},
      {record({"--every", "-2"}), "frame step '-2' is negative"},
      {record({"--every", "two"}), "frame step 'two' is not a whole number"},
      {record({"--scale", "0"}), "scale '0' is out of range: 1..8"},
      {record({"--scale", "9"}), "scale '9' is out of range: 1..8"},
      {record({"--scale", "1.5"}), "scale '1.5' is not a whole number"},
      {record({"--scale", "3", "--aspect"}), "makes 4800 x 3600 images, more than the limit"},
      {record({"--key", "5:nosuchkey"}), "unknown key name 'nosuchkey'"},
      {{"record", "ringdemo", "--frames", "0", "--out", out}, "'0' is out of range: 1..10000000"},
      {{"record", "ringdemo", "--out", out}, "--frames"},
      {{"record", "ringdemo", "--frames", "5"}, "--out"},
      {{"record", "nosuch", "--frames", "5", "--out", out}, "unknown program 'nosuch'"},
      {{"shot", "ringdemo", "--frames", "5", "--out", path("a.png"), "--scale", "3", "--aspect"},
       "makes 4800 x 3600 images"},
      {{"shot", "ringdemo", "--frames", "5", "--out", path("a.png"), "--scale", "10"},
       "scale '10' is out of range"},
      {record({"--key", "5:esc"}),
       "ringdemo ended after 4 frames, before frame 19; no recording written"},
      {{"record", "ringdemo", "--frames", "5", "--out", path("missing/a.gif")},
       "cannot write '" + path("missing/a.gif") + "': No such file or directory"},
      {{"record", "ringdemo", "--frames", "5", "--out", dir().string()},
       "should end in .gif or .mp4 or .webm or .mkv"},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    const Outcome result = run_tool(c.args);
    EXPECT_NE(result.status, 0) << line;
    EXPECT_NE(result.err.find(c.message), std::string::npos)
        << line << "\nexpected: " << c.message << "\ngot: " << result.err;
    // Since no case may leave a file, each one also starts from an empty directory.
    EXPECT_TRUE(files().empty()) << line;
  }

  // A file already there stays as it was when the run fails.
  std::ofstream(out) << "an older recording";
  // Esc ends the program after the recording has begun, so this checks that partial output does
  // not replace the older file.
  EXPECT_NE(run_tool(record({"--key", "3:esc"})).status, 0);
  std::ifstream in(out);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "an older recording");
  EXPECT_EQ(files(), std::vector<std::string>{"a.gif"});
}

TEST_F(Record, ShotsAtScaleRepeatEachPixelAsABlock) {
  const std::vector<std::string> shot{"shot",     "ringdemo", "--clock", "1970-01-01T00:00:01",
                                      "--frames", "40"};
  // A copy, so that each shot below starts from the same program, clock and frame count and shows
  // the same screen.
  auto args = shot;
  args.insert(args.end(), {"--out", path("base.png")});
  ASSERT_EQ(run_tool(args).status, 0);
  const auto base = mode13_test::decode_png(path("base.png"));
  // One byte for each of 320 x 200 pixels; a file that could not be decoded has no pixels and
  // stops the test here.
  ASSERT_EQ(base.pixels.size(), 64000u);

  const struct {
    std::vector<std::string> options;
    int pixel_width, pixel_height;
  } cases[] = {
      {{"--scale", "3"}, 3, 3},
      {{"--aspect"}, 5, 6},
      {{"--aspect", "--scale", "2"}, 10, 12},
  };
  for (const auto& c : cases) {
    args = shot;
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {"--out", path("big.png")});
    ASSERT_EQ(run_tool(args).status, 0) << c.options[0];
    const auto big = mode13_test::decode_png(path("big.png"));
    ASSERT_TRUE(big.ok);
    EXPECT_EQ(big.width, 320u * c.pixel_width);
    EXPECT_EQ(big.height, 200u * c.pixel_height);
    EXPECT_EQ(big.bit_depth, 8);
    EXPECT_EQ(big.color_type, PNG_COLOR_TYPE_PALETTE);
    // The colour table must keep its order too, or equal indices in the comparison below would not
    // mean equal colours.
    EXPECT_EQ(big.palette, base.palette);
    ASSERT_EQ(big.pixels.size(), std::size_t{big.width} * big.height);
    bool same = true;
    for (std::size_t y = 0; y < big.height && same; ++y) {
      for (std::size_t x = 0; x < big.width && same; ++x) {
        // Each image position is divided back to its source pixel. With 5 x 6 blocks the last
        // corner (1599, 1199) leads to (319, 199), so the whole picture is covered without reading
        // past the base.
        same = big.pixels[y * big.width + x] ==
               base.pixels[y / c.pixel_height * 320 + x / c.pixel_width];
      }
    }
    EXPECT_TRUE(same) << c.options[0];
  }
}

}  // namespace
