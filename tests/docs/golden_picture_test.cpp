/*
 * Checks what compare_with_golden says about two picture files: an empty string when they show the
 * same, otherwise a report naming what differs. The tests write an expected and a made picture
 * into a temporary directory, usually with one deliberate difference, and look for fragments of
 * the report. Where a difference picture is due, it is decoded and its marked pixels are checked.
 * Indexed PNGs are compared by the colours shown, truecolour PNGs within a tolerance, and GIFs
 * frame by frame, delays included.
 */
#include "docs/golden_picture.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "mode13/images/gif_writer.hpp"
#include "mode13/images/png_writer.hpp"
#include "shared/temp_dir_fixture.hpp"
#include "tools/decoded_png.hpp"

namespace {

using mode13::Capture;
using mode13_test::compare_with_golden;
using mode13_test::GoldenPicture;

// The tests only look for this text in the reports; the command itself is not run here.
constexpr const char* remake = "mode13 shot some --out docs/expected.png";

// Columns of every index, a colour table of every level.
Capture bars() {
  Capture screen;
  for (std::size_t i = 0; i < screen.dac.size(); ++i) {
    // Levels stay within 0 to 63. The third one separates entries 64 apart, so no two entries are
    // alike: entry 7 is {7, 56, 1} and entry 71 is {7, 56, 17}. A pixel given another index
    // therefore also gets another colour.
    const auto v = static_cast<std::uint8_t>(i % 64);
    screen.dac[i] = {v, static_cast<std::uint8_t>(63 - v), static_cast<std::uint8_t>(i / 4)};
  }
  for (std::size_t i = 0; i < screen.pixels.size(); ++i) {
    // The index is x + y, wrapped at 256 by the cast: pixel (17, 42) has index 59, and pixel (263,
    // 0) has index 7.
    screen.pixels[i] = static_cast<std::uint8_t>(i % 320 + i / 320);
  }
  return screen;
}

// Reads the raw bytes, for comparing files rather than pictures. A file that cannot be opened
// gives an empty string.
std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Keeps the compared files and the "differences" directory together under the test's own temporary
// directory, so that tests do not see each other's output.
class GoldenPictureCompare : public mode13_test::TempDirTest {
 protected:
  // Leaves the tolerance at its default; a test that needs another sets it on the returned value.
  GoldenPicture golden(const std::string& expected, const std::string& made) const {
    return {path(expected), path(made), dir() / "differences", remake};
  }
  std::string output(const std::string& name) const {
    return (dir() / "differences" / name).string();
  }
  void save(const Capture& screen, const std::string& name) const {
    // A fatal failure returns from this helper only, so the calling test is marked as failed but
    // carries on.
    ASSERT_EQ(mode13::save_png(screen, path(name)), std::nullopt);
  }
  // The screens shown from their frames on, until end_frame.
  void record(const std::vector<std::pair<Capture, long>>& screens, long end_frame,
              const std::string& name) const {
    // A screen lasts until the frame of the next one, and the last screen until end_frame. With
    // frames 0, 10 and 20 and an end of 30, each of the three is shown for 10 frames.
    std::FILE* file = std::fopen(path(name).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    {
      // The inner block ends the recorder's life before the file it writes to is closed. Closing
      // stays with this helper, and its result is checked because buffered bytes may only be
      // written then.
      mode13::GifRecorder recorder(file, {});
      for (const auto& [screen, frame] : screens) EXPECT_TRUE(recorder.add(screen, frame));
      EXPECT_TRUE(recorder.finish(end_frame));
    }
    EXPECT_EQ(std::fclose(file), 0);
  }
};

TEST_F(GoldenPictureCompare, ThePixelsInOtherBytesAreTheSamePicture) {
  save(bars(), "expected.png");
  // As another zlib would: the same pixels and colours, stored uncompressed.
  const auto decoded = mode13_test::decode_png(path("expected.png"));
  ASSERT_TRUE(mode13_test::golden::write_png(path("made.png"), 320, 200, decoded.palette,
                                             decoded.pixels, 0));
  // Without this check the test could pass on two identical files and prove nothing about other
  // encodings.
  ASSERT_NE(contents(path("made.png")), contents(path("expected.png")));

  EXPECT_EQ(compare_with_golden(golden("expected.png", "made.png")), "");
  // A match must leave nothing behind, not even the directory.
  EXPECT_FALSE(std::filesystem::exists(dir() / "differences"));
}

struct PngCase {
  const char* name;
  void (*change)(Capture&);
  // These are fragments, cut around the colours where their exact digits are not what the case is
  // about.
  std::vector<std::string> reported;
  std::size_t marked;  // pixels marked in the difference picture
};

// GoogleTest finds this by argument-dependent lookup, so it has to be in the namespace of PngCase.
// A failure then shows the case's name instead of its raw bytes.
void PrintTo(const PngCase& c, std::ostream* out) { *out << c.name; }

class PngDifference : public GoldenPictureCompare, public ::testing::WithParamInterface<PngCase> {};

TEST_P(PngDifference, IsReportedWithThePicturesThatShowIt) {
  save(bars(), "expected.png");
  Capture changed = bars();
  // Both pictures start from the same bars, so the case's change is the only difference between
  // them.
  GetParam().change(changed);
  save(changed, "made.png");

  const std::string report = compare_with_golden(golden("expected.png", "made.png"));
  for (const std::string& text : GetParam().reported) {
    EXPECT_NE(report.find(text), std::string::npos) << "no \"" << text << "\" in:\n" << report;
  }
  EXPECT_NE(report.find(path("expected.png")), std::string::npos) << report;
  EXPECT_NE(report.find(remake), std::string::npos) << report;
  EXPECT_NE(report.find(output("expected.png.actual.png")), std::string::npos) << report;
  EXPECT_NE(report.find(output("expected.png.diff.png")), std::string::npos) << report;
  // The picture kept for inspection must be the made file byte for byte, not a new encoding of it.
  EXPECT_EQ(contents(output("expected.png.actual.png")), contents(path("made.png")));

  const auto diff = mode13_test::decode_png(output("expected.png.diff.png"));
  ASSERT_EQ(diff.pixels.size(), 320u * 200u);
  std::size_t marked = 0;
  // The comparison adds 1 for a marked pixel and 0 for any other. The count is exact only if
  // unmarked pixels never use mark_index.
  for (const std::uint8_t p : diff.pixels) marked += p == mode13_test::golden::mark_index;
  EXPECT_EQ(marked, GetParam().marked);
  EXPECT_EQ(diff.palette[mode13_test::golden::mark_index], mode13_test::golden::mark);
}

INSTANTIATE_TEST_SUITE_P(
    Png, PngDifference,
    ::testing::Values(PngCase{"OnePixel",
                              [](Capture& s) { s.pixels[42 * 320 + 17] = 3; },
                              {"pixels: 1 of 64000 differ, the first at (17, 42): index 59 (#",
                               ") expected, index 3"},
                              1},
                      // Index 7 is wherever x + y is 7 or 263.
                      PngCase{"OneColour",
                              [](Capture& s) {
                                // No pixel changes its index, yet pixels count as different
                                // because the colour shown does. The line x + y = 7 has 8 pixels
                                // and x + y = 263 has 200, one in each row, which makes 208. The
                                // next sum, 519, is past the largest one, 319 + 199 = 518.
                                s.dac[7] = {0, 0, 0};
                              },
                              {"colour table: 1 of 256 entries differ, the first is entry 7: #",
                               " expected, #000000 made",
                               "pixels: 208 of 64000 differ, the first at (7, 0)"},
                              208}),
    [](const auto& info) { return std::string(info.param.name); });

// A screenshot-like truecolour picture: 100 x 50, a gradient.
std::vector<std::uint32_t> gradient() {
  std::vector<std::uint32_t> pixels(100 * 50);
  // Red is twice the column, green five times the row and blue a constant 64, so every channel
  // fits its byte: the last pixel, (99, 49), is #C6F540.
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<std::uint32_t>((i % 100) * 2 << 16 | (i / 100) * 5 << 8 | 0x40);
  return pixels;
}

struct TruecolourCase {
  const char* name;
  // First the largest channel difference that is ignored, then the percentage of pixels that may
  // go beyond it.
  mode13_test::Tolerance tolerance;
  int brighter;          // added to the blue of the first pixels
  std::size_t changed;   // how many of them
  const char* reported;  // nullptr: the pictures match
};

void PrintTo(const TruecolourCase& c, std::ostream* out) { *out << c.name; }

class TruecolourDifference : public GoldenPictureCompare,
                             public ::testing::WithParamInterface<TruecolourCase> {};

TEST_P(TruecolourDifference, CountsOnlyWhatIsBeyondTheTolerance) {
  const TruecolourCase& c = GetParam();
  ASSERT_TRUE(mode13_test::golden::write_rgb_png(path("expected.png"), 100, 50, gradient()));
  std::vector<std::uint32_t> made = gradient();
  // Adding to the whole value changes only blue: 64 + 9 is 73, so nothing carries into green.
  for (std::size_t i = 0; i < c.changed; ++i) made[i] += static_cast<std::uint32_t>(c.brighter);
  ASSERT_TRUE(mode13_test::golden::write_rgb_png(path("made.png"), 100, 50, made));

  GoldenPicture compared = golden("expected.png", "made.png");
  compared.tolerance = c.tolerance;
  const std::string report = compare_with_golden(compared);
  if (c.reported == nullptr) {
    EXPECT_EQ(report, "");
    return;
  }
  EXPECT_NE(report.find(c.reported), std::string::npos) << report;
  EXPECT_NE(report.find(output("expected.png.diff.png")), std::string::npos) << report;
  const auto diff = mode13_test::decode_png(output("expected.png.diff.png"));
  ASSERT_EQ(diff.pixels.size(), 100u * 50u);
  // Every pixel past the channel tolerance is marked, including those the percentage would have
  // allowed: with 51 changed pixels all 51 are marked, not just the one above the limit of 50.
  for (std::size_t i = 0; i < diff.pixels.size(); ++i)
    EXPECT_EQ(diff.pixels[i] == mode13_test::golden::mark_index, i < c.changed) << i;
}

// 50 pixels are 1% of the picture.
INSTANTIATE_TEST_SUITE_P(
    Truecolour, TruecolourDifference,
    ::testing::Values(
        TruecolourCase{"Exact", {}, 0, 0, nullptr},
        TruecolourCase{"OneLevelWhenNoneMay",
                       {},
                       1,
                       1,
                       "pixels: 1 of 5000 differ by more than 0 in a channel (at most 0% may), "
                       "the first at (0, 0): #000040 expected, #000041 made"},
        TruecolourCase{"WithinTheChannelTolerance", {8, 0}, 8, 5000, nullptr},
        TruecolourCase{"PastItInFewEnoughPixels", {8, 1}, 9, 50, nullptr},
        TruecolourCase{"PastItInTooManyPixels",
                       {8, 1},
                       9,
                       51,
                       "pixels: 51 of 5000 differ by more than 8 in a channel (at most 1% may)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Both pictures hold the same 5000 pixels in the same order, so only comparing width and height
// can tell them apart.
TEST_F(GoldenPictureCompare, ATruecolourPictureOfAnotherSizeDiffers) {
  ASSERT_TRUE(mode13_test::golden::write_rgb_png(path("expected.png"), 100, 50, gradient()));
  ASSERT_TRUE(mode13_test::golden::write_rgb_png(path("made.png"), 50, 100,
                                                 std::vector<std::uint32_t>(gradient())));
  const std::string report = compare_with_golden(golden("expected.png", "made.png"));
  EXPECT_NE(report.find("size: 100x50 expected, 50x100 made"), std::string::npos) << report;
}

TEST_F(GoldenPictureCompare, TheFirstGifFrameThatDiffersIsReportedAndShown) {
  Capture first = bars(), second = bars(), third = bars();
  // Each screen differs from the one before it, which gives the recording three distinct frames.
  second.pixels[0] = 200;
  third.pixels[1] = 201;
  record({{first, 0}, {second, 10}, {third, 20}}, 30, "expected.gif");
  // The expected file is already written, so this changes only the made one. The pixel had index
  // 100 + 50 = 150, and frames 0 and 1 stay equal in both files.
  third.pixels[50 * 320 + 100] = 0;
  record({{first, 0}, {second, 10}, {third, 20}}, 30, "made.gif");

  const std::string report = compare_with_golden(golden("expected.gif", "made.gif"));
  const std::vector<std::string> reported{
      "1 of 3 frames differ; the first is frame 2",
      "shown pixels: 1 of 64000 differ, the first at (100, 50): #",
      "made now: " + output("expected.gif.actual.gif"),
      "frame 2 made now: " + output("expected.gif.frame2.actual.png"),
      "difference in frame 2: " + output("expected.gif.frame2.diff.png"),
      remake};
  for (const std::string& text : reported) {
    EXPECT_NE(report.find(text), std::string::npos) << "no \"" << text << "\" in:\n" << report;
  }
  const auto diff = mode13_test::decode_png(output("expected.gif.frame2.diff.png"));
  ASSERT_EQ(diff.pixels.size(), 320u * 200u);
  for (std::size_t i = 0; i < diff.pixels.size(); ++i) {
    EXPECT_EQ(diff.pixels[i] == mode13_test::golden::mark_index, i == 50 * 320 + 100) << i;
  }
}

TEST_F(GoldenPictureCompare, AGifFrameShownForAnotherTimeDiffers) {
  Capture first = bars(), second = bars();
  second.pixels[0] = 200;
  record({{first, 0}, {second, 10}}, 30, "expected.gif");
  // Moving the second screen from frame 10 to 12 lengthens the first and shortens the second from
  // 20 frames to 18, so both count as different. At about 70 frames a second, 10 frames last 14 cs
  // and 12 last 17 cs.
  record({{first, 0}, {second, 12}}, 30, "made.gif");

  const std::string report = compare_with_golden(golden("expected.gif", "made.gif"));
  EXPECT_NE(report.find("2 of 2 frames differ; the first is frame 0"), std::string::npos) << report;
  EXPECT_NE(report.find("delay: 14 cs expected, 17 cs made"), std::string::npos) << report;
  // The pixels are the same in both files, so the report must speak of the delay alone.
  EXPECT_EQ(report.find("shown pixels"), std::string::npos) << report;
}

TEST_F(GoldenPictureCompare, APictureThatCannotBeReadIsReportedAsSuch) {
  save(bars(), "expected.png");
  const std::string whole = contents(path("expected.png"));
  // Half a PNG still starts like one but breaks off, and the GIF below has nothing after its
  // signature.
  std::ofstream(path("made.png"), std::ios::binary) << whole.substr(0, whole.size() / 2);
  std::ofstream(path("made.gif"), std::ios::binary) << "GIF89a";

  const std::string png = compare_with_golden(golden("expected.png", "made.png"));
  EXPECT_NE(png.find("what is made cannot be read as an 8-bit indexed PNG"), std::string::npos)
      << png;
  // The expected file was never written. The report has to name it as unreadable, although the
  // made GIF is incomplete too.
  const std::string gif = compare_with_golden(golden("missing.gif", "made.gif"));
  EXPECT_NE(gif.find(path("missing.gif") + " is not what its command makes now:\n"
                                           "  it cannot be read as a GIF"),
            std::string::npos)
      << gif;
}

}  // namespace
