#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "mode13/images/video_writer.hpp"

namespace {

using mode13::VideoContainer;
using mode13::VideoRecorder;
using mode13::VideoSettings;

mode13::Capture changing_screen(int frame) {
  mode13::Capture screen;
  for (std::size_t i = 0; i < screen.pixels.size(); ++i) {
    screen.pixels[i] = static_cast<std::uint8_t>(i * 7 + static_cast<std::size_t>(frame) * 13);
  }
  for (std::size_t i = 0; i < screen.dac.size(); ++i) {
    const auto v = static_cast<std::uint8_t>(i % 64);
    screen.dac[i] = {v, static_cast<std::uint8_t>(63 - v), static_cast<std::uint8_t>(i / 4)};
  }
  return screen;
}

// The muxers hold the first kilobytes back, so the disk is found full only
// once frames are being encoded, on the encoder's own thread: the failure
// still comes back, and nothing waits for an encoder that stopped.
TEST(VideoRecorder, AFullDiskIsReportedWhileEncoding) {
  const struct {
    VideoContainer container;
    bool lossless;
    mode13::ImageScale scale;
  } cases[] = {
      {VideoContainer::mp4, false, {1, true}},
      {VideoContainer::webm, false, {2, false}},
      {VideoContainer::mp4, true, {1, false}},
      {VideoContainer::matroska, true, {1, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.container)) + (c.lossless ? " lossless" : ""));
    std::FILE* full = std::fopen("/dev/full", "wb");
    if (full == nullptr) GTEST_SKIP() << "no /dev/full";
    {
      VideoSettings settings;
      settings.container = c.container;
      settings.lossless = c.lossless;
      settings.scale = c.scale;
      VideoRecorder recorder(full, settings);
      bool ok = true;
      for (int frame = 0; ok && frame < 200; ++frame)
        ok = recorder.add(changing_screen(frame), frame);
      ok = ok && recorder.finish(200);
      EXPECT_FALSE(ok);
      EXPECT_NE(recorder.error().find("No space left"), std::string::npos) << recorder.error();
      // Once failed, it stays failed.
      EXPECT_FALSE(recorder.add(changing_screen(300), 300));
    }
    std::fclose(full);
  }
}

}  // namespace
