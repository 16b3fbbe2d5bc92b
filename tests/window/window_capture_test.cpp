// The window's capture keys' files: a recording that grows past its bound
// is given up, named, and leaves nothing behind; one within it is written.
#include "mode13/hosts/window/window_capture.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <sstream>

#include "mode13/pc/host/machine.hpp"
#include "mode13/pc/video.hpp"
#include "shared/temp_dir_fixture.hpp"

namespace {

class WindowCaptureTest : public mode13_test::TempDirTest {
 protected:
  // Colours that tell every index apart: a black table makes every
  // screen look the same, which a recording keeps as one picture.
  void SetUp() override {
    pc::reset_machine();
    for (int i = 0; i < 256; ++i) {
      pc::dac_set_register(static_cast<std::uint16_t>(i), static_cast<std::uint8_t>(i & 63),
                           static_cast<std::uint8_t>(i >> 2), static_cast<std::uint8_t>(i * 7));
    }
  }

  // A screen of noise, which no GIF compresses.
  void scribble() {
    for (std::uint8_t& pixel : pc::video_memory()) pixel = static_cast<std::uint8_t>(noise_());
  }

  // Frames shown, each a new screen, while the recording lasts.
  void show_frames(hosts::WindowCapture& capture, int frames) {
    for (int i = 0; i < frames && capture.recording(); ++i) {
      scribble();
      capture.frame_shown();
    }
  }

  std::ostringstream out_, err_;
  std::minstd_rand noise_{7};
};

TEST_F(WindowCaptureTest, ARecordingPastItsBoundIsGivenUpAndLeavesNoFile) {
  hosts::WindowCapture capture("ringdemo", dir().string(), out_, err_, 200'000);
  capture.toggle_recording();
  ASSERT_TRUE(capture.recording()) << err_.str();
  show_frames(capture, 40);  // about 64 kB a kept screen
  EXPECT_FALSE(capture.recording());
  EXPECT_NE(err_.str().find("recording not saved"), std::string::npos) << err_.str();
  EXPECT_NE(err_.str().find("grew past"), std::string::npos) << err_.str();
  EXPECT_TRUE(files().empty());
}

TEST_F(WindowCaptureTest, ARecordingWithinItsBoundIsWritten) {
  hosts::WindowCapture capture("ringdemo", dir().string(), out_, err_, 2'000'000);
  capture.toggle_recording();
  show_frames(capture, 6);
  ASSERT_TRUE(capture.recording()) << err_.str();
  capture.toggle_recording();
  EXPECT_EQ(err_.str(), "");
  ASSERT_EQ(files().size(), 1u);
  EXPECT_TRUE(files().front().ends_with(".gif")) << files().front();
}

// A folder named by the user is said back with its control characters
// written out, so a hostile name cannot retitle or clear the terminal.
TEST_F(WindowCaptureTest, AFolderWithControlCharactersIsSaidBackEscaped) {
  const std::filesystem::path folder = dir() / "a\x1b]0;PWNED\x07";
  std::filesystem::create_directory(folder);
  hosts::WindowCapture capture("ringdemo", folder.string(), out_, err_, 2'000'000);
  capture.screenshot();
  EXPECT_EQ(err_.str(), "");
  EXPECT_EQ(out_.str().find('\x1b'), std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find("a\\e]0;PWNED\\x07/ringdemo-"), std::string::npos) << out_.str();
}

}  // namespace
