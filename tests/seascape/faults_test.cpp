// seascape under faults from outside: a signal to end it, a keyboard flood.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "platform/console.hpp"
#include "platform/display.hpp"
#include "platform/headless.hpp"
#include "platform/keyboard.hpp"
#include "platform/machine.hpp"
#include "platform/video.hpp"
#include "seascape/program.hpp"

namespace {

const platform::Program& scene = seascape::program();

std::string error_output;
int signal_to_raise = SIGTERM;
long frames_run = 0;

std::optional<int> capturing_start() {
  error_output.clear();
  frames_run = 0;
  platform::set_standard_error_sink([](std::string_view text) {
    error_output += text;
    return true;
  });
  return scene.start();
}

bool signalling_frame() {
  if (++frames_run == 50) std::raise(signal_to_raise);
  return scene.frame();
}

const platform::Program signalled_scene{"seascape", "", capturing_start, signalling_frame,
                                        scene.finish};

class SceneFaults : public ::testing::Test {
 protected:
  void TearDown() override { platform::reset_machine(); }
};

TEST_F(SceneFaults, SigintAndSigtermEndTheSceneThroughItsKeyWithStatusZero) {
  for (const int signal : {SIGINT, SIGTERM}) {
    signal_to_raise = signal;
    EXPECT_EQ(platform::run_headless(signalled_scene, {.clock = 0}), 0) << signal;
    EXPECT_EQ(frames_run, 51);
    EXPECT_EQ(error_output, "");
    EXPECT_EQ(platform::get_video_mode(), platform::mode_text_80x25);
    EXPECT_FALSE(platform::display_is_open());
  }
}

class FloodHost final : public platform::FrameHost {
 public:
  void before_frame(long frame) override {
    if (frame != 10) return;
    for (int i = 0; i < 600; ++i) platform::type_key(platform::key_word(0x1E, 'a'));
    waiting_after_flood = platform::keys_waiting();
  }
  void after_frame(long frame) override { last_frame = frame; }
  std::size_t waiting_after_flood = 0;
  long last_frame = 0;
};

TEST_F(SceneFaults, AKeyboardFloodEndsTheSceneAtTheNextPollAsOneKeyWould) {
  platform::reset_machine();
  platform::HeadlessDisplay display;
  platform::install_display(&display);
  FloodHost host;
  EXPECT_EQ(platform::run_program(scene, host), 0);
  EXPECT_EQ(host.waiting_after_flood, platform::keyboard_buffer_capacity);
  EXPECT_EQ(host.last_frame, 9);
  EXPECT_EQ(platform::keys_waiting(), platform::keyboard_buffer_capacity - 1);
  EXPECT_EQ(platform::get_video_mode(), platform::mode_text_80x25);
  platform::install_display(nullptr);
}

}  // namespace
