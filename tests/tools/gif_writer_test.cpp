/*
 * Puts made-up screens through GifRecorder, decodes the GIF and compares each canvas with the
 * colours the screen's own DAC gives. The fixture's record() makes the round trip: it adds the
 * screens in frame order, then finishes at an end frame that sets how long the last image shows.
 * The tests outside the fixture call the recorder directly and check its false returns and error
 * text.
 */
#include "mode13/images/gif_writer.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "mode13/images/gif_image.hpp"
#include "mode13/pc/process/output_file.hpp"
#include "shared/temp_dir_fixture.hpp"
#include "tools/decoded_gif.hpp"

namespace {

using mode13::Capture;
using mode13::frame_time_centiseconds;
using mode13::GifRecorder;
using mode13::ImageScale;

// What a viewer must show for a screen: each index through the DAC.
std::vector<std::uint32_t> shown(const Capture& screen) {
  return mode13::gif::shown_colours(screen.pixels, mode13::gif::colour_lookup(screen.dac));
}

// Draws an 8 by 8 grid of blocks, 40 x 25 pixels each, holding column + 16 * row, so pixel (300,
// 150) is 7 + 16 * 6 = 103. All 256 DAC entries differ, since entries with the same red are at
// least 64 apart and so differ in blue. Giving a pixel a new index therefore changes its colour.
Capture ramp_screen() {
  Capture screen;
  for (std::size_t i = 0; i < 256; ++i) {
    const auto v = static_cast<std::uint8_t>(i % 64);
    screen.dac[i] = {v, static_cast<std::uint8_t>(63 - v), static_cast<std::uint8_t>(i / 4)};
  }
  for (std::size_t i = 0; i < screen.pixels.size(); ++i) {
    screen.pixels[i] = static_cast<std::uint8_t>((i % 320) / 40 + 16 * ((i / 320) / 25));
  }
  return screen;
}

// Nothing is clipped: the rectangle has to lie inside the 320 x 200 screen.
void fill(Capture& screen, int x, int y, int w, int h, std::uint8_t index) {
  for (int row = y; row < y + h; ++row) {
    for (int col = x; col < x + w; ++col) screen.pixels[row * 320 + col] = index;
  }
}

struct Timed {
  Capture screen;
  long frame;
};

class GifRecording : public mode13_test::TempDirTest {
 protected:
  // Records the screens at their frames, ending at end_frame.
  mode13_test::DecodedGif record(const std::vector<Timed>& screens, long end_frame,
                                 const ImageScale& scale = {}) {
    const auto error =
        mode13::write_file_atomically(path("a.gif"), [&](std::FILE* file, std::string& reason) {
          GifRecorder recorder(file, scale);
          for (const auto& s : screens) {
            // The comma expression stores the recorder's error in reason, then returns false.
            if (!recorder.add(s.screen, s.frame)) return reason = recorder.error(), false;
          }
          if (!recorder.finish(end_frame)) return reason = recorder.error(), false;
          return true;
        });
    EXPECT_EQ(error, std::nullopt);
    auto gif = mode13_test::decode_gif(path("a.gif"));
    EXPECT_TRUE(gif.ok);
    EXPECT_TRUE(gif.loops_forever);
    return gif;
  }
};

TEST_F(GifRecording, EveryFrameShowsItsScreenThroughItsOwnColourTable) {
  std::vector<Timed> screens;
  Capture screen = ramp_screen();
  screens.push_back({screen, 0});
  // A small change: stored as a rectangle over the global table.
  fill(screen, 100, 50, 7, 3, 200);
  screens.push_back({screen, 2});
  // Every index drawn in the changed area, with unchanged pixels inside it:
  // no index is free for transparency.
  for (int i = 0; i < 256; ++i) {
    // Covers columns 10 to 265 of row 10; the cast wraps i = 255 to index 0, so all 256 indices
    // occur.
    screen.pixels[10 * 320 + 10 + i] = static_cast<std::uint8_t>(i + 1);
  }
  // This far pixel stretches the changed rectangle to columns 10-300 and rows 10-150, taking in
  // many pixels that did not change.
  screen.pixels[150 * 320 + 300] = 3;
  screens.push_back({screen, 4});
  // A new colour table, as on a palette re-roll: every pixel changes colour.
  for (auto& entry : screen.dac) entry = {entry.blue, entry.red, entry.green};
  screens.push_back({screen, 6});
  // Under the new table, two dots far apart: most of their rectangle stays.
  screen.pixels[100 * 320 + 5] = 5;
  screen.pixels[180 * 320 + 300] = 5;
  screens.push_back({screen, 8});
  // Back to the first table.
  screen.dac = screens[0].screen.dac;
  screens.push_back({screen, 10});

  const auto gif = record(screens, 12);
  EXPECT_EQ(gif.width, 320);
  EXPECT_EQ(gif.height, 200);
  ASSERT_EQ(gif.frames.size(), screens.size());
  for (std::size_t n = 0; n < screens.size(); ++n) {
    EXPECT_EQ(gif.frames[n].canvas, shown(screens[n].screen)) << "frame " << n;
    // The screens are two frames apart and the recording ends at 12, so frame + 2 is where the
    // next image or the end falls. Subtracting rounded running times keeps rounding errors from
    // adding up.
    EXPECT_EQ(gif.frames[n].delay_cs, frame_time_centiseconds(screens[n].frame + 2) -
                                          frame_time_centiseconds(screens[n].frame))
        << "frame " << n;
  }
  // Only the changed rectangles are stored; colour tables follow the DAC.
  EXPECT_EQ(gif.frames[1].width * gif.frames[1].height, 7 * 3);
  EXPECT_FALSE(gif.frames[1].local_table);
  // Frames 3 and 4 use the rotated colours, which the global table lacks; frame 5 is back on the
  // first screen's DAC and needs no table of its own.
  EXPECT_TRUE(gif.frames[3].local_table);
  EXPECT_TRUE(gif.frames[4].local_table);
  EXPECT_TRUE(gif.frames[4].transparency);
  EXPECT_FALSE(gif.frames[5].local_table);
}

TEST_F(GifRecording, ScreensThatLookAlikeShowAsOneAndLongStillsAreSplit) {
  Capture first = ramp_screen();
  // Indices 1 and 2 share a colour: swapping them changes nothing a viewer sees.
  first.dac[2] = first.dac[1];
  Capture same_look = first;
  // The pixel bytes now differ while the colours do not, so this screen must merge into the one
  // before it.
  std::replace(same_look.pixels.begin(), same_look.pixels.end(), std::uint8_t{1}, std::uint8_t{2});
  Capture changed = first;
  changed.pixels[0] = 255;
  // 100,000 frames are 1428.57 s: more than two of the longest GIF delays.
  const auto gif = record({{first, 0}, {same_look, 2}, {changed, 100'000}}, 100'002);

  // A GIF delay is a 16-bit count of hundredths, at most 65,535. The still lasts 142,857 of them,
  // which takes three images, and the changed screen makes a fourth.
  ASSERT_GE(gif.frames.size(), 4u);
  long total = 0;
  for (std::size_t n = 0; n + 1 < gif.frames.size(); ++n) {
    EXPECT_EQ(gif.frames[n].canvas, shown(first)) << n;
    total += gif.frames[n].delay_cs;
  }
  EXPECT_EQ(total, frame_time_centiseconds(100'000));
  EXPECT_EQ(gif.frames.back().canvas, shown(changed));
  EXPECT_EQ(gif.frames.back().delay_cs, frame_time_centiseconds(100'002) - total);
}

TEST_F(GifRecording, ScaledImagesRepeatEachPixelAsABlock) {
  Capture screen = ramp_screen();
  Capture moved = screen;
  fill(moved, 30, 40, 5, 5, 99);
  for (const ImageScale scale : {ImageScale{2, false}, ImageScale{1, true}, ImageScale{2, true}}) {
    const auto gif = record({{screen, 0}, {moved, 1}}, 2, scale);
    ASSERT_EQ(gif.width, scale.width());
    ASSERT_EQ(gif.height, scale.height());
    ASSERT_EQ(gif.frames.size(), 2u);
    EXPECT_EQ(gif.frames[1].left, 30 * scale.pixel_width());
    EXPECT_EQ(gif.frames[1].width, 5 * scale.pixel_width());
    for (std::size_t n = 0; n < 2; ++n) {
      const auto expected = shown(n == 0 ? screen : moved);
      bool same = true;
      for (int y = 0; y < gif.height && same; ++y) {
        for (int x = 0; x < gif.width && same; ++x) {
          // Dividing by the block size leads back to the source pixel: with 2 x 2 blocks, x = 61
          // gives column 30. The loops stop at the first mismatch, so a bad image gives one
          // failure, not one per pixel.
          same = gif.frames[n].canvas[static_cast<std::size_t>(y * gif.width + x)] ==
                 expected[static_cast<std::size_t>(y / scale.pixel_height() * 320 +
                                                   x / scale.pixel_width())];
        }
      }
      EXPECT_TRUE(same) << "scale " << scale.scale << " aspect " << scale.aspect << " frame " << n;
    }
  }
}

TEST(GifRecorder, RefusesWhatItCannotWrite) {
  const Capture screen{};
  {
    GifRecorder recorder(nullptr, {});
    EXPECT_FALSE(recorder.add(screen, 0));
    EXPECT_FALSE(recorder.error().empty());
  }
  std::FILE* sink = std::tmpfile();
  ASSERT_NE(sink, nullptr);
  {
    GifRecorder recorder(sink, {9, false});
    EXPECT_FALSE(recorder.add(screen, 0));
    EXPECT_NE(recorder.error().find("out of range"), std::string::npos) << recorder.error();
  }
  {
    GifRecorder recorder(sink, {});
    EXPECT_FALSE(recorder.finish(1));
    EXPECT_NE(recorder.error().find("no frames"), std::string::npos) << recorder.error();
  }
  {
    GifRecorder recorder(sink, {});
    // The first frame need not be 0, but a later one must be greater than the one before, so 3
    // after 3 is refused.
    EXPECT_TRUE(recorder.add(screen, 3));
    EXPECT_FALSE(recorder.add(screen, 3));
    EXPECT_NE(recorder.error().find("increasing order"), std::string::npos) << recorder.error();
  }
  std::fclose(sink);
}

TEST(GifRecorder, AFullDiskIsReportedWithTheReason) {
  std::FILE* full = std::fopen("/dev/full", "wb");
  if (full == nullptr) GTEST_SKIP() << "no /dev/full";
  // Without a buffer each write reaches the device at once, so the failure is met inside the
  // recorder and not at fclose, when the recorder is already gone.
  std::setvbuf(full, nullptr, _IONBF, 0);
  {
    GifRecorder recorder(full, {});
    const bool ok = recorder.add(ramp_screen(), 0) && recorder.finish(1);
    EXPECT_FALSE(ok);
    EXPECT_NE(recorder.error().find("No space left"), std::string::npos) << recorder.error();
  }
  std::fclose(full);
}

}  // namespace
