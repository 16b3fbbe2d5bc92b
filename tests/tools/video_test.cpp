/*
 * Runs the tool's record command, decodes the file it wrote and checks it against the screens that
 * screens_drawn gives for the same program, frame count, clock and keys. A Recording describes one
 * run, record turns it into arguments, difference measures one decoded frame against one screen,
 * and expect_timing checks times at 70 screens a second. Frames reach the tests through a callback
 * of decode_video, so a counter beside it says which screen each frame should show. Cases of one
 * test share a temporary directory and remove their file before the next case. The last test
 * covers commands that must fail and leave no file behind.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "mode13/tools/cli.hpp"
#include "shared/temp_dir_fixture.hpp"
#include "tools/decoded_video.hpp"
#include "tools/run_tool.hpp"
#include "tools/screens_drawn.hpp"

namespace {

using mode13_test::Outcome;
using mode13_test::RgbFrame;
using mode13_test::run_tool;
using mode13_test::TypedKey;

// Goes both to the recording and to screens_drawn, so that the two start from the same time and
// their screens can be compared.
const std::string clock = "2024-12-25T13:45:00";

struct Recording {
  std::string program;
  // Counts screens, 70 to a second, not video frames: 71 screens with every at 2 give 36 video
  // frames.
  long frames;
  long every;                        // 0: --fps is among the options instead
  std::vector<std::string> options;  // besides --frames, --clock, --every and --out
  std::vector<TypedKey> keys;
};

// Options come after the fixed arguments and keys come last. The result is handed back unchecked,
// so each caller must look at its status before decoding the file.
Outcome record(const Recording& r, const std::string& out) {
  std::vector<std::string> args{"record",  r.program, "--frames", std::to_string(r.frames),
                                "--clock", clock,     "--out",    out};
  // Left out at 0, because the rate then comes from --fps in the options.
  if (r.every > 0) args.insert(args.end(), {"--every", std::to_string(r.every)});
  args.insert(args.end(), r.options.begin(), r.options.end());
  for (const auto& key : r.keys) {
    // A key is given as frame:name, so {12, "space"} becomes 12:space.
    args.insert(args.end(), {"--key", std::to_string(key.frame) + ":" + key.name});
  }
  return run_tool(args);
}

// How far a decoded frame of width x height is from the screen, each image
// pixel showing the screen pixel under its top-left corner: the mean and
// the largest difference of any colour channel.
struct Difference {
  // Averaged over the three channels of each pixel, in levels of 0 to 255.
  double mean = 0;
  double far_off = 0;  // the share of channels off by more than 32 of 255
  int largest = 0;
};

// Works on the 8-bit red, green and blue of each pixel and ignores whatever lies above bit 23. The
// width and height are those the caller expects, not those of the decoded file.
Difference difference(const RgbFrame& decoded, const std::vector<std::uint32_t>& screen, int width,
                      int height) {
  Difference d;
  if (decoded.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    // A frame with the wrong number of pixels cannot be matched by position, so it gets figures
    // beyond every limit the tests set and fails them.
    return {1e9, 1, 255};
  }
  long long total = 0, far = 0;
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    const int x = static_cast<int>(i % static_cast<std::size_t>(width));
    const int y = static_cast<int>(i / static_cast<std::size_t>(width));
    // The division by height has to come before the multiplication by 320, so that it gives a
    // whole row. At 1600 x 1200, pixel (12, 7) gives row 7 * 200 / 1200 = 1 and column 12 * 320 /
    // 1600 = 2, which is index 322.
    const std::uint32_t want =
        screen[static_cast<std::size_t>(y * 200 / height * 320 + x * 320 / width)];
    for (int shift : {16, 8, 0}) {
      const int channel = std::abs(static_cast<int>(decoded[i] >> shift & 0xFF) -
                                   static_cast<int>(want >> shift & 0xFF));
      total += channel;
      far += channel > 32 ? 1 : 0;
      d.largest = std::max(d.largest, channel);
    }
  }
  // Three channels were added up for each pixel, hence the 3 in the divisor.
  d.mean = static_cast<double>(total) / (3.0 * static_cast<double>(decoded.size()));
  d.far_off = static_cast<double>(far) / (3.0 * static_cast<double>(decoded.size()));
  return d;
}

// The number of frames is rounded up, since the first screen of each group is the one kept: 70
// screens with every at 3 give (70 + 2) / 3 = 24. The tolerance of 0.0006 s leaves room for
// rounding to a whole millisecond, which is off by up to 0.0005 s.
void expect_timing(const mode13_test::DecodedVideo& video, long frames, long every) {
  const long kept = (frames + every - 1) / every;
  // A failed ASSERT here leaves only this helper; the calling test goes on.
  ASSERT_EQ(video.frame_times.size(), static_cast<std::size_t>(kept));
  for (std::size_t n = 0; n < video.frame_times.size(); ++n) {
    // Matroska counts time in milliseconds.
    EXPECT_NEAR(video.frame_times[n], static_cast<double>(n) * every / 70.0, 0.0006)
        << "frame " << n;
  }
  // The length follows the screens, not the frames kept. With 71 screens and every at 2, the last
  // frame begins at 1.0 s and shows for one screen instead of two.
  EXPECT_NEAR(video.duration, frames / 70.0, 0.0006);
}

// How wide the picture shows against its height, by its stored size and
// sample aspect.
double shown_aspect(const mode13_test::DecodedVideo& video) {
  // A 320 x 200 picture with pixels of 5:6 gives 320 * 5 / (200 * 6) = 1.333. The cast makes the
  // whole sum floating point.
  return static_cast<double>(video.width) * video.aspect_num / (video.height * video.aspect_den);
}

class Video : public mode13_test::TempDirTest {};

// Covers each container with its lossless codec, at several scales and steps between screens.
// Nothing may differ in any channel, so colour conversion, scaling and the choice of screen must
// all be exact.
TEST_F(Video, LosslessFormsDecodeToExactlyTheScreensDrawn) {
  const struct {
    std::string name;
    Recording recording;
    std::string codec, pixels;
    // Image pixels to one screen pixel: 5 and 6 make a 1600 x 1200 picture.
    int pixel_width, pixel_height;
    int aspect_num, aspect_den;  // each pixel shows so wide against its height
    int coded_num, coded_den;    // the same in the codec's own headers
  } cases[] = {
      // A palette re-roll: every colour register changes.
      {"a.mp4",
       {"ringdemo", 70, 1, {"--lossless"}, {{12, "space"}}},
       "h264",
       "gbrp",
       1,
       1,
       5,
       6,
       5,
       6},
      // WebM stores the shown width in whole pixels: 267 for 266.67. VP9
      // has no place for it.
      {"a.webm",
       {"rastertour", 71, 2, {"--lossless"}, {{10, "tab"}, {20, "right"}, {30, "3"}}},
       "vp9",
       "gbrp",
       1,
       1,
       267,
       320,
       0,
       1},
      {"a.mkv",
       {"seascape", 70, 3, {"--lossless", "--scale", "2"}, {}},
       "ffv1",
       "bgr0",
       2,
       2,
       5,
       6,
       5,
       6},
      {"b.mkv",
       {"ringdemo", 20, 1, {"--lossless", "--aspect"}, {}},
       "ffv1",
       "bgr0",
       5,
       6,
       1,
       1,
       1,
       1},
  };
  // All checks of a case run on one recording, and the trace names the case in each failure.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + " " + c.recording.program);
    const auto& r = c.recording;
    const Outcome result = record(r, path(c.name));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const auto drawn = mode13_test::screens_drawn(r.program, r.frames, clock, r.keys);
    std::size_t n = 0;
    const auto video = mode13_test::decode_video(path(c.name), [&](const RgbFrame& frame) {
      // Video frame n shows screen n * every: with every at 2, frame 35 shows screen 70. The min
      // keeps the index inside drawn if the decoder hands over too many frames; expect_timing then
      // reports the wrong count.
      const auto& screen = drawn[std::min(n * static_cast<std::size_t>(r.every), drawn.size() - 1)];
      const auto d = difference(frame, screen, 320 * c.pixel_width, 200 * c.pixel_height);
      // A frame of the wrong size fails here too, as difference gives it 255.
      EXPECT_EQ(d.largest, 0) << "frame " << n;
      ++n;
    });
    ASSERT_TRUE(video.ok) << video.error;
    EXPECT_EQ(video.codec, c.codec);
    EXPECT_EQ(video.pixels, c.pixels);
    EXPECT_EQ(video.width, 320 * c.pixel_width);
    EXPECT_EQ(video.height, 200 * c.pixel_height);
    EXPECT_EQ(video.aspect_num, c.aspect_num);
    EXPECT_EQ(video.aspect_den, c.aspect_den);
    EXPECT_EQ(video.coded_aspect_num, c.coded_num);
    EXPECT_EQ(video.coded_aspect_den, c.coded_den);
    // The tolerance is for WebM's whole-pixel width: 267 / 200 = 1.335, which is 0.0017 above 4:3.
    EXPECT_NEAR(shown_aspect(video), 4.0 / 3.0, 0.002);
    expect_timing(video, r.frames, r.every);
    // The recording must be the only file left, so the tool may not leave working files beside it.
    // This holds for the next case only because the file is removed below.
    EXPECT_EQ(files(), std::vector<std::string>{c.name});
    std::filesystem::remove(path(c.name));
  }
}

// These forms cannot be compared exactly, so each case has limits on the average error and on the
// share of channels far from their value. The mkv case has looser ones because it asks for a crf
// of 30.
TEST_F(Video, LossyFormsStayCloseToTheScreensDrawn) {
  const struct {
    std::string name;
    Recording recording;
    std::string codec;
    int pixel_width, pixel_height;
    // Both limits apply to the worst frame, not to an average over the video, so one bad frame is
    // enough to fail.
    double mean_limit, far_off_limit;
  } cases[] = {
      // The default size: 4:3, each pixel 5 x 6.
      {"a.mp4", {"seascape", 14, 1, {}, {}}, "h264", 5, 6, 2.0, 0.01},
      {"b.mp4", {"ringdemo", 70, 1, {"--scale", "2"}, {{30, "space"}}}, "h264", 2, 2, 2.0, 0.01},
      {"a.webm", {"seascape", 70, 2, {"--scale", "2"}, {}}, "vp9", 2, 2, 2.0, 0.01},
      {"a.mkv",
       {"rastertour", 70, 1, {"--scale", "2", "--crf", "30"}, {}},
       "h264",
       2,
       2,
       5.0,
       0.02},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + " " + c.recording.program);
    const auto& r = c.recording;
    const Outcome result = record(r, path(c.name));
    ASSERT_EQ(result.status, 0) << result.err;
    const auto drawn = mode13_test::screens_drawn(r.program, r.frames, clock, r.keys);
    std::size_t n = 0;
    // Each figure keeps its own maximum, and these may come from different frames.
    Difference worst;
    const auto video = mode13_test::decode_video(path(c.name), [&](const RgbFrame& frame) {
      const auto& screen = drawn[std::min(n * static_cast<std::size_t>(r.every), drawn.size() - 1)];
      const auto d = difference(frame, screen, 320 * c.pixel_width, 200 * c.pixel_height);
      worst.mean = std::max(worst.mean, d.mean);
      worst.largest = std::max(worst.largest, d.largest);
      worst.far_off = std::max(worst.far_off, d.far_off);
      ++n;
    });
    ASSERT_TRUE(video.ok) << video.error;
    EXPECT_EQ(video.codec, c.codec);
    // yuv420p stores one colour sample for each 2 x 2 block of pixels, so sharp colour edges
    // cannot come back exactly.
    EXPECT_EQ(video.pixels, "yuv420p");
    EXPECT_EQ(video.width, 320 * c.pixel_width);
    EXPECT_EQ(video.height, 200 * c.pixel_height);
    EXPECT_NEAR(shown_aspect(video), 4.0 / 3.0, 0.002);
    expect_timing(video, r.frames, r.every);
    // Edges ring a little; colours and positions are right.
    EXPECT_LT(worst.mean, c.mean_limit);
    // Catches a small area that is badly wrong, which the mean can hide: 2% of channels off by 60
    // add only 1.2 to the mean but break a limit of 0.01.
    EXPECT_LT(worst.far_off, c.far_off_limit);
    std::filesystem::remove(path(c.name));
  }
}

// Where a four-letter box name first appears in the file; npos for nowhere.
std::size_t offset_of(const std::string& file, const std::string& box) {
  // Read as binary into memory and searched as plain bytes, without following the box structure.
  std::ifstream in(file, std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  // npos is the largest size_t, so a file without moov fails the test that moov comes before mdat.
  return bytes.find(box);
}

// 700 screens at 70 a second make exactly 10 s. With no size option the picture is 1600 x 1200,
// each screen pixel being 5 x 6.
TEST_F(Video, TenSecondsOfSeascapeAreTenSecondsOfVideoThatStreams) {
  const Outcome result = run_tool(
      {"record", "seascape", "--frames", "700", "--clock", clock, "--out", path("sea.mp4")});
  ASSERT_EQ(result.status, 0) << result.err;
  // With no callback the pixels go unchecked; only the figures of the file are wanted.
  const auto video = mode13_test::decode_video(path("sea.mp4"), nullptr);
  ASSERT_TRUE(video.ok) << video.error;
  EXPECT_EQ(video.width, 1600);
  EXPECT_EQ(video.height, 1200);
  EXPECT_EQ(video.frame_times.size(), 700u);
  EXPECT_NEAR(video.duration, 10.0, 1e-6);
  // 7,500 macroblocks 70 times a second: beyond level 4.2's 522,240 a second.
  EXPECT_EQ(video.profile, "High");
  // The picture is 100 x 75 macroblocks of 16 x 16, and 7,500 * 70 = 525,000 a second. The value
  // is ten times the level, so 50 is level 5.0.
  EXPECT_EQ(video.level, 50);
  // The index comes first, so a browser can play while it downloads.
  EXPECT_LT(offset_of(path("sea.mp4"), "moov"), offset_of(path("sea.mp4"), "mdat"));
}

// With --fps the video frames no longer line up with the screens, so each must show the screen
// that was up at its start time. Lossless output lets a choice that is one screen off show as a
// difference.
TEST_F(Video, FramesPerSecondPickTheScreenShownWhenEachFrameBegins) {
  const struct {
    std::string name;
    Recording recording;
    long fps;
  } cases[] = {
      // 70 -> 60 skips one screen in seven; 100 frames end between two video frames.
      {"a.mp4", {"ringdemo", 100, 0, {"--lossless", "--fps", "60"}, {{12, "space"}}}, 60},
      {"a.mkv", {"seascape", 71, 0, {"--lossless", "--fps", "30"}, {}}, 30},
      {"a.webm", {"rastertour", 40, 0, {"--lossless", "--fps", "25"}, {{10, "tab"}}}, 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto& r = c.recording;
    const Outcome result = record(r, path(c.name));
    ASSERT_EQ(result.status, 0) << result.err;
    const auto drawn = mode13_test::screens_drawn(r.program, r.frames, clock, r.keys);
    std::size_t n = 0;
    const auto video = mode13_test::decode_video(path(c.name), [&](const RgbFrame& frame) {
      // Frame n begins at n / fps seconds, and the division rounds down to the screen then
      // showing. At 60 a second, frame 5 takes 350 / 60 = screen 5 and frame 6 takes 420 / 60 =
      // screen 7, so screen 6 is skipped.
      const std::size_t screen = n * 70 / static_cast<std::size_t>(c.fps);
      // Guards the index below. A failure returns from the callback only, and decoding carries on.
      ASSERT_LT(screen, drawn.size());
      EXPECT_EQ(difference(frame, drawn[screen], 320, 200).largest, 0) << "frame " << n;
      ++n;
    });
    ASSERT_TRUE(video.ok) << video.error;
    // Rounded up, because a frame that begins before the last screen ends still counts: 100
    // screens at 60 a second give 6069 / 70 = 86 frames, the last beginning at 1.417 s of 1.429 s.
    const long frames = (r.frames * c.fps + 69) / 70;
    ASSERT_EQ(video.frame_times.size(), static_cast<std::size_t>(frames));
    for (std::size_t k = 0; k < video.frame_times.size(); ++k) {
      // Matroska and WebM count time in milliseconds.
      EXPECT_NEAR(video.frame_times[k], static_cast<double>(k) / c.fps, 0.0006) << "frame " << k;
    }
    // The length stays that of the screens, 100 / 70 = 1.429 s, and not the 86 / 60 = 1.433 s that
    // whole frames would take. Only the mp4 is held to a microsecond.
    EXPECT_NEAR(video.duration, r.frames / 70.0, c.name == "a.mp4" ? 1e-6 : 0.0006);
    std::filesystem::remove(path(c.name));
  }
}

// The level follows from macroblocks a second. 1600 x 1200 at 60 needs 450,000, within the 522,240
// of level 4.2, and at 30 it needs 225,000, within the 245,760 of level 4.0. The two smaller
// pictures need 81,000 and 72,000, both within the 108,000 of level 3.1.
TEST_F(Video, TenSecondsAt60Or30AreTenSecondsAtTheLevelTheyNeed) {
  const struct {
    std::vector<std::string> options;
    std::size_t frames;
    int width, height, level;
  } cases[] = {
      {{"--fps", "60"}, 600, 1600, 1200, 42},
      {{"--fps", "30"}, 300, 1600, 1200, 40},
      {{"--fps", "30", "--size", "960x720"}, 300, 960, 720, 31},
      {{"--fps", "60", "--size", "640x480"}, 600, 640, 480, 31},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"record",  "seascape", "--frames", "700",
                                  "--clock", clock,      "--out",    path("sea.mp4")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    SCOPED_TRACE(args.back());
    const Outcome result = run_tool(args);
    ASSERT_EQ(result.status, 0) << result.err;
    const auto video = mode13_test::decode_video(path("sea.mp4"), nullptr);
    ASSERT_TRUE(video.ok) << video.error;
    EXPECT_EQ(video.width, c.width);
    EXPECT_EQ(video.height, c.height);
    // These sizes can be shown at 4:3 without rounding, so the tolerance covers floating point
    // only.
    EXPECT_NEAR(shown_aspect(video), 4.0 / 3.0, 1e-9);
    EXPECT_EQ(video.frame_times.size(), c.frames);
    EXPECT_NEAR(video.duration, 10.0, 1e-6);
    EXPECT_EQ(video.profile, "High");
    EXPECT_EQ(video.level, c.level);
    std::filesystem::remove(path("sea.mp4"));
  }
}

// The size mpv shows a video at, played without a window or sound, its
// home in dir so it keeps nothing of its own; {0, 0} when it did not play.
std::pair<int, int> mpv_shown_size(const std::string& video, const std::string& dir) {
  // The single quotes keep the shell from expanding ${dwidth} and ${dheight}, which are for mpv to
  // fill in. The message levels silence all but that line, so it is what fscanf reads.
  const std::string command = "HOME='" + dir +
                              "' mpv --no-config --vo=null --ao=null --frames=1"
                              " --msg-level=all=no,term-msg=info"
                              " '--term-playing-msg=shown ${dwidth} ${dheight}' '" +
                              video + "' </dev/null 2>/dev/null";
  std::FILE* out = ::popen(command.c_str(), "r");
  if (out == nullptr) return {0, 0};
  int width = 0, height = 0;
  // Both numbers must be read; a width without a height counts as not played.
  if (std::fscanf(out, "shown %d %d", &width, &height) != 2) width = height = 0;
  ::pclose(out);
  return {width, height};
}

// Asks a real player, since the aspect stored in a file matters only if players follow it.
TEST_F(Video, MpvShowsTheLosslessFormsAt4To3) {
  if (std::system("command -v mpv >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "mpv is not installed (scripts/bootstrap.sh installs it)";
  }
  for (const std::string name : {"a.mp4", "a.webm", "a.mkv"}) {
    SCOPED_TRACE(name);
    // Three screens are enough, as mpv is told to play a single frame.
    const Outcome result = record({"ringdemo", 3, 1, {"--lossless"}, {}}, path(name));
    ASSERT_EQ(result.status, 0) << result.err;
    const auto [width, height] = mpv_shown_size(path(name), dir().string());
    // One side as stored, the other within a line of 4:3: mpv shows WebM's
    // 267 x 200 at 320 x 239.
    EXPECT_TRUE(width == 320 || height == 200) << width << " x " << height;
    // One line of height counts 4 here: 320 * 3 - 239 * 4 = 4, the most allowed.
    EXPECT_LE(std::abs(width * 3 - height * 4), 4) << width << " x " << height;
    std::filesystem::remove(path(name));
  }
}

// 400 x 300 is 1.25 by 1.5 times the screen, so screen pixels cannot all get the same width:
// columns 0 to 4 show screen columns 0, 0, 1, 2 and 3. The frames must match this exactly.
TEST_F(Video, ASizeOfItsOwnIsTheScreenByNearestNeighbourShownAt4To3) {
  const Recording r{"rastertour", 12, 1, {"--lossless", "--size", "400x300"}, {{5, "tab"}}};
  const Outcome result = record(r, path("a.mkv"));
  ASSERT_EQ(result.status, 0) << result.err;
  const auto drawn = mode13_test::screens_drawn(r.program, r.frames, clock, r.keys);
  std::size_t n = 0;
  const auto video = mode13_test::decode_video(path("a.mkv"), [&](const RgbFrame& frame) {
    EXPECT_EQ(difference(frame, drawn[std::min(n, drawn.size() - 1)], 400, 300).largest, 0)
        << "frame " << n;
    ++n;
  });
  ASSERT_TRUE(video.ok) << video.error;
  EXPECT_EQ(n, 12u);
  EXPECT_EQ(video.width, 400);
  EXPECT_EQ(video.height, 300);
  // 400 x 300 is already 4:3, so the pixels are square.
  EXPECT_EQ(video.aspect_num, 1);
  EXPECT_EQ(video.aspect_den, 1);
}

// Each command must fail, say why and leave the directory empty. The cases cover names, single
// values out of range, options that do not go together, a program that ends too early and a
// directory that does not exist.
TEST_F(Video, BadNamesAndOptionsWriteNothing) {
  const auto record_to = [&](const std::string& name, std::vector<std::string> extra) {
    std::vector<std::string> args{"record", "ringdemo", "--frames", "20", "--out", path(name)};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  };
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {record_to("a.avi", {}),
       "'" + path("a.avi") + "' should end in .gif or .mp4 or .webm or .mkv"},
      {record_to("mp4", {}), "should end in"},
      {record_to("a.mp4", {"--crf", "52"}), "crf 52 is out of range for H.264: 0..51"},
      {record_to("a.webm", {"--crf", "64"}), "crf '64' is out of range: 0..63"},
      {record_to("a.mkv", {"--crf", "-1"}), "crf '-1' is negative"},
      {record_to("a.mp4", {"--lossless", "--crf", "10"}), "--crf is for the lossy forms"},
      {record_to("a.gif", {"--lossless"}), "--lossless is for video files"},
      {record_to("a.gif", {"--crf", "20"}), "--crf is for video files"},
      {record_to("a.webm", {"--scale", "3", "--aspect"}), "makes 4800 x 3600 images"},
      {record_to("a.mp4", {"--fps", "71"}), "frame rate '71' is out of range: 1..70"},
      {record_to("a.mp4", {"--fps", "0"}), "frame rate '0' is out of range: 1..70"},
      {record_to("a.gif", {"--fps", "30", "--every", "2"}), "--every"},
      {record_to("a.gif", {"--size", "640x480"}), "--size is for video files"},
      {record_to("a.mp4", {"--size", "640x480", "--scale", "2"}), "not with --scale or --aspect"},
      {record_to("a.mp4", {"--size", "641x481"}), "give an even size, not 641 x 481"},
      {record_to("a.mp4", {"--size", "320x100"}), "video height '100' is out of range: 200..4096"},
      {record_to("a.mp4", {"--size", "640"}), "video size '640' is not WIDTHxHEIGHT"},
      {record_to("a.mp4", {"--key", "5:esc"}),
       "ringdemo ended after 4 frames, before frame 19; no recording written"},
      {record_to("missing/a.mp4", {}),
       "cannot write '" + path("missing/a.mp4") + "': No such file or directory"},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    const Outcome result = run_tool(c.args);
    EXPECT_NE(result.status, 0) << line;
    EXPECT_NE(result.err.find(c.message), std::string::npos)
        << line << "\nexpected: " << c.message << "\ngot: " << result.err;
    // Looked at after every case, so the first one to leave a file is named.
    EXPECT_TRUE(files().empty()) << line;
  }

  // A pipe cannot take a video: the muxers seek back.
  ASSERT_EQ(::mkfifo(path("pipe.mp4").c_str(), 0600), 0);
  // O_NONBLOCK lets this open return although nobody is writing yet. With a reader in place, the
  // tool's own open for writing would not wait for one either.
  const int reader = ::open(path("pipe.mp4").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const Outcome piped = run_tool(record_to("pipe.mp4", {"--scale", "1"}));
  ::close(reader);
  EXPECT_EQ(piped.status, 1);
  EXPECT_NE(piped.err.find("a video is written to a file, not to a pipe"), std::string::npos)
      << piped.err;
}

}  // namespace
