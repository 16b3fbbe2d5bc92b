// seascape under faults from outside: a signal to end it, a keyboard flood.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "hosts/headless/headless.hpp"
#include "hosts/headless/headless_display.hpp"
#include "pc/console.hpp"
#include "pc/host/display.hpp"
#include "pc/host/keyboard.hpp"
#include "pc/host/machine.hpp"
#include "pc/keyboard.hpp"
#include "pc/video.hpp"
#include "seascape/program.hpp"

namespace {

const pc::Program& scene = seascape::program();

// The program's hooks are plain functions here, so what they share lives at namespace scope.
// capturing_start clears the output and the counter because one test runs the scene twice.
std::string error_output;
int signal_to_raise = SIGTERM;
long frames_run = 0;

std::optional<int> capturing_start() {
  error_output.clear();
  frames_run = 0;
  pc::set_standard_error_sink([](std::string_view text) {
    error_output += text;
    return true;
  });
  return scene.start();
}

bool signalling_frame() {
  // raise returns once the handler has run, so frame 50 still completes. The scene ends in the
  // following frame, which gives the expected count of 51.
  if (++frames_run == 50) std::raise(signal_to_raise);
  return scene.frame();
}

// Reads scene.finish during initialisation, so it must stay below the definition of `scene` in
// this file.
const pc::Program signalled_scene{"seascape", "", capturing_start, signalling_frame, scene.finish};

class SceneFaults : public ::testing::Test {
 protected:
  void TearDown() override { pc::reset_machine(); }
};

TEST_F(SceneFaults, SigintAndSigtermEndTheSceneThroughItsKeyWithStatusZero) {
  for (const int signal : {SIGINT, SIGTERM}) {
    signal_to_raise = signal;
    EXPECT_EQ(hosts::run_headless(signalled_scene, {.clock = 0}), 0) << signal;
    EXPECT_EQ(frames_run, 51);
    EXPECT_EQ(error_output, "");
    EXPECT_EQ(pc::get_video_mode(), pc::mode_text_80x25);
    EXPECT_FALSE(pc::display_is_open());
  }
}

class FloodHost final : public pc::FrameHost {
 public:
  void before_frame(long frame) override {
    if (frame != 10) return;
    for (int i = 0; i < 600; ++i) pc::type_key(pc::key_word(0x1E, 'a'));
    waiting_after_flood = pc::keys_waiting();
  }
  void after_frame(long frame) override { last_frame = frame; }
  std::size_t waiting_after_flood = 0;
  long last_frame = 0;
};

TEST_F(SceneFaults, AKeyboardFloodEndsTheSceneAtTheNextPollAsOneKeyWould) {
  pc::reset_machine();
  hosts::HeadlessDisplay display;
  pc::install_display(&display);
  FloodHost host;
  EXPECT_EQ(pc::run_program(scene, host), 0);
  EXPECT_EQ(host.waiting_after_flood, pc::keyboard_buffer_capacity);
  // The flood arrives just before frame 10, which takes one key and ends the scene. after_frame is
  // not called for that frame, so 9 is the last one recorded, and one place in the buffer has
  // become free.
  EXPECT_EQ(host.last_frame, 9);
  EXPECT_EQ(pc::keys_waiting(), pc::keyboard_buffer_capacity - 1);
  EXPECT_EQ(pc::get_video_mode(), pc::mode_text_80x25);
  // The display is local and is destroyed before TearDown runs, so the machine must let go of it
  // here.
  pc::install_display(nullptr);
}

}  // namespace
