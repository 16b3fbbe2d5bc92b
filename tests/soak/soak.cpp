// A long headless run of one program with its state checked after every
// frame against the ranges its design keeps it in, and its memory checked
// for growth: no allocation at all once the loop is under way, and no rise
// of the process's resident peak.
//
// Usage: soak PROGRAM FRAMES [YYYY-MM-DDTHH:MM:SS] [--counters-near-wrap]
// --counters-near-wrap starts seascape's 16-bit counters a little below
// 32,767, so that a short run also crosses the point where they wrap.
#include <malloc.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "mode13/hosts/headless/headless_display.hpp"
#include "mode13/pc/clock.hpp"
#include "mode13/pc/console.hpp"
#include "mode13/pc/host/display.hpp"
#include "mode13/pc/host/keyboard.hpp"
#include "mode13/pc/host/machine.hpp"
#include "mode13/pc/keyboard.hpp"
#include "mode13/pc/program.hpp"
#include "mode13/pc/video.hpp"
#include "mode13/ringdemo/program.hpp"
#include "mode13/ringdemo/rings.hpp"
#include "mode13/seascape/actors.hpp"
#include "mode13/seascape/program.hpp"

// Every allocation of the process is counted, so that one made by a frame
// shows even when it is freed again in the same frame.
namespace {
// Only ever goes up, as the deletes leave it alone. The difference between two readings is
// therefore the number of allocations made between them, whatever was freed meanwhile.
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like a failure here, so a request for no bytes
  // asks for one.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// Goes through the operator above, so an array is counted once. All the deletes are replaced too,
// because the memory comes from malloc and has to go back through free.
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr long warm_up_frames = 1000;

// Under AddressSanitizer the resident size grows by itself (shadow memory,
// the checker's own records), so only the allocation count is watched there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool watch_resident_peak = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The call sits in an #if of its own, since a preprocessor without __has_feature could not parse
// it even behind a defined() test on the same line.
constexpr bool watch_resident_peak = false;
#else
constexpr bool watch_resident_peak = true;
#endif
#else
constexpr bool watch_resident_peak = true;
#endif

struct Violation {
  long frame;
  std::string what;
};

std::optional<Violation> violation;

// Keeps the first violation only, as later ones are often its consequences. The run still goes on
// to its last frame.
void report(long frame, const std::string& what) {
  if (!violation) violation = Violation{frame, what};
}

bool within(long v, long low, long high) { return v >= low && v <= high; }

void expect_range(long frame, const char* field, int index, long value, long low, long high) {
  // Returns before any string is built. A message put together for a value in range would allocate
  // in every frame and fail the run's own allocation check.
  if (within(value, low, high)) return;
  report(frame, std::string(field) + (index >= 0 ? "[" + std::to_string(index) + "]" : "") + " = " +
                    std::to_string(value) + ", outside " + std::to_string(low) + ".." +
                    std::to_string(high));
}

// --- ringdemo ------------------------------------------------------------

void check_rings(long frame) {
  for (int i = 0; i < ringdemo::ring_count; ++i) {
    const ringdemo::Ring& r = ringdemo::ring_table[static_cast<std::size_t>(i)];
    // With a maximum radius of 16, these limits keep a full circle on the 320 x 200 screen: 303 +
    // 16 = 319 and 183 + 16 = 199.
    expect_range(frame, "ring.center_x", i, r.center_x, 16, 303);
    expect_range(frame, "ring.center_y", i, r.center_y, 16, 183);
    expect_range(frame, "ring.max_radius", i, r.max_radius, 1, 16);
    // Grown once after this frame's circle: at most one past the maximum.
    expect_range(frame, "ring.radius", i, r.radius, 1, r.max_radius + 1);
    expect_range(frame, "ring.color_base", i, r.color_base, 0, 240);
    if (r.color_base % 16 != 0) report(frame, "ring.color_base not a multiple of 16");
  }
}

// --- seascape ------------------------------------------------------------

// The 16-bit counters only ever step by one, wrapping from 32,767 to
// -32,768; the bits the scene reads then go on in step.
struct Counters {
  std::int16_t boat_tick = 0;
  std::int16_t sway_phase = 0;
};
Counters last_counters;
long counter_wraps = 0;

// Accepts a counter that stays or moves up by one. The subtraction is unsigned in 16 bits, so the
// wrap from 32,767 to -32,768 is 0x8000 - 0x7FFF = 1, while a step back gives 65,535 and is
// reported.
void expect_step(long frame, const char* field, std::int16_t before, std::int16_t after) {
  const auto step = static_cast<std::uint16_t>(static_cast<std::uint16_t>(after) -
                                               static_cast<std::uint16_t>(before));
  if (step > 1)
    report(frame, std::string(field) + " jumped from " + std::to_string(before) + " to " +
                      std::to_string(after));
  // Counts the wraps of both counters together.
  if (before == 32767 && after == -32768) ++counter_wraps;
}

void check_fish(long frame) {
  for (int i = 0; i < seascape::fish_count; ++i) {
    const seascape::Fish& f = seascape::fish_table[static_cast<std::size_t>(i)];
    expect_range(frame, "fish.x", i, f.x, -660, 3700);
    expect_range(frame, "fish.y", i, f.y, 160, 1640);
    // The sign may turn, but the size has to stay within the range the set-up draws it from: 0..19
    // plus 8.
    expect_range(frame, "|fish.dx|", i, std::abs(f.dx), 8, 27);
    expect_range(frame, "|fish.dy|", i, std::abs(f.dy), 2, 7);
    expect_range(frame, "fish.variant", i, f.variant, 0, 15);
  }
}

void check_bubbles(long frame) {
  for (int i = 0; i < seascape::bubble_count; ++i) {
    const seascape::Bubble& b = seascape::bubble_table[static_cast<std::size_t>(i)];
    expect_range(frame, "bubble.x", i, b.x, 0, 317);
    // Half pixels: restarted 2 rows above the weed (rows 3..12), risen to row 177 at most.
    expect_range(frame, "bubble.y", i, b.y, 6, 355);
    expect_range(frame, "bubble.shape", i, b.shape, 0, 1);
    expect_range(frame, "bubble.color", i, b.color, 15, 15);
  }
}

void check_scene(long frame) {
  check_fish(frame);
  check_bubbles(frame);
  const seascape::SceneState& s = seascape::scene_state;
  // An index of -1 leaves the brackets out of the message, for fields that are not in a table.
  expect_range(frame, "submarine_x", -1, s.submarine_x, -802, 802);
  expect_range(frame, "submarine_y", -1, s.submarine_y, 30, 145);
  expect_range(frame, "|submarine_dx|", -1, std::abs(s.submarine_dx), 2, 2);
  expect_range(frame, "boat_x", -1, s.boat_x, -302, 502);
  expect_range(frame, "|boat_dx|", -1, std::abs(s.boat_dx), 2, 2);
  expect_range(frame, "plane_x", -1, s.plane_x, -108, 4000);
  expect_range(frame, "sway_count", -1, s.sway_count, 0, 31);
  expect_step(frame, "boat_tick", last_counters.boat_tick, s.boat_tick);
  expect_step(frame, "sway_phase", last_counters.sway_phase, s.sway_phase);
  // Must follow the two step checks, which need the values of the frame before.
  last_counters = {s.boat_tick, s.sway_phase};
}

// --- The run -------------------------------------------------------------

struct Target {
  const pc::Program* program;
  void (*check)(long frame);
};

std::optional<Target> target_named(std::string_view name) {
  if (name == "ringdemo") return Target{&ringdemo::program(), check_rings};
  if (name == "seascape") return Target{&seascape::program(), check_scene};
  return std::nullopt;
}

// A high-water mark, in kilobytes on Linux. It never falls, so only a rise between two readings
// says anything.
long peak_resident_kb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

struct MemoryMark {
  long allocations;
  long peak_kb;
  std::size_t heap_in_use;  // C allocations too, from glibc's own count
};

// The count catches a new that is freed again at once, and the heap figure catches memory that C
// code took by malloc and kept. Neither alone would show both.
MemoryMark memory_now() { return {allocations.load(), peak_resident_kb(), mallinfo2().uordblks}; }

// Drives the run from both sides of each frame: before it, by setting up the counters and typing
// the key that ends the program; after it, by presenting the picture, checking the state and
// taking the memory mark. main reads the results from the public members.
class SoakHost final : public pc::FrameHost {
 public:
  SoakHost(const Target& target, long frames, bool counters_near_wrap)
      : target_(target), frames_(frames), counters_near_wrap_(counters_near_wrap) {}

  void before_frame(long frame) override {
    if (frame == 1) start_counters();
    // Typed ahead of frame frames_ + 1, so that the program ends there and completed stays at the
    // number asked for.
    if (frame > frames_) pc::type_key(pc::key_escape);
  }

  void after_frame(long frame) override {
    display_.present(pc::video_memory(), pc::dac());
    target_.check(frame);
    // Taken after the display and the checks have run, so that whatever they allocate early on
    // lies before the mark.
    if (frame == warm_up_frames) warm = memory_now();
    completed = frame;
  }

  hosts::HeadlessDisplay display_;
  MemoryMark warm{};
  long completed = 0;

 private:
  // Called ahead of frame 1 and not from the constructor, because the scene's start writes
  // scene_state and would undo values set earlier. last_counters has to be loaded here as well, or
  // the first check would report a jump from 0 to 32,700.
  void start_counters() {
    if (target_.program->name != "seascape") return;
    if (counters_near_wrap_) {
      // Wraps on its 68th step, and sway_phase below on its 8th.
      seascape::scene_state.boat_tick = 32700;
      seascape::scene_state.sway_phase = 32760;
    }
    last_counters = {seascape::scene_state.boat_tick, seascape::scene_state.sway_phase};
  }

  Target target_;
  long frames_;
  bool counters_near_wrap_;
};

int usage() {
  std::fprintf(stderr,
               "usage: soak ringdemo|seascape FRAMES [YYYY-MM-DDTHH:MM:SS] "
               "[--counters-near-wrap]\n");
  // Status 2 marks a wrong command line, while a failed run ends with 1.
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const auto target = target_named(argv[1]);
  const long frames = std::strtol(argv[2], nullptr, 10);
  // Text that is not a number comes out of strtol as 0 and is turned away here too. Exactly 1000
  // frames is refused as well, since the mark would fall on the last frame and leave nothing to
  // measure.
  if (!target || frames <= warm_up_frames) return usage();
  std::int64_t clock = 0;
  bool near_wrap = false;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--counters-near-wrap") == 0) {
      near_wrap = true;
    } else if (const auto seconds = pc::parse_clock(argv[i])) {
      clock = *seconds;
    } else {
      return usage();
    }
  }

  pc::reset_machine();
  SoakHost host(*target, frames, near_wrap);
  pc::install_display(&host.display_);
  pc::use_virtual_retrace(true);
  pc::set_fixed_clock(clock);
  pc::set_standard_error_sink([](std::string_view) { return true; });

  const auto began = std::chrono::steady_clock::now();
  const int status = pc::run_program(*target->program, host);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  // Read before the first printf, whose output buffer may come from malloc and would then count as
  // growth of the heap.
  const MemoryMark end = memory_now();
  pc::install_display(nullptr);

  std::printf("soak %s: %ld frames in %.1f s (%.0f frames/s), clock %lld, peak %ld KB\n", argv[1],
              host.completed, seconds, host.completed / seconds, static_cast<long long>(clock),
              end.peak_kb);
  // Looked at first, because building the message allocates, and the memory check further down
  // would otherwise name the wrong cause.
  if (violation) {
    std::printf("FAIL: frame %ld: %s\n", violation->frame, violation->what.c_str());
    return 1;
  }
  if (host.completed != frames) {
    std::printf("FAIL: the program ran %ld frames, not %ld\n", host.completed, frames);
    return 1;
  }
  if (status != 0) {
    std::printf("FAIL: exit status %d\n", status);
    return 1;
  }
  // Any difference fails, so a heap that shrank after the mark is reported as well.
  if (end.allocations != host.warm.allocations || end.heap_in_use != host.warm.heap_in_use) {
    std::printf("FAIL: the frame loop allocated: %ld allocations, heap %zu -> %zu bytes\n",
                end.allocations - host.warm.allocations, host.warm.heap_in_use, end.heap_in_use);
    return 1;
  }
  if (watch_resident_peak && end.peak_kb > host.warm.peak_kb) {
    std::printf("FAIL: resident peak grew from %ld KB to %ld KB\n", host.warm.peak_kb, end.peak_kb);
    return 1;
  }
  // Two wraps are one for each counter, as a second wrap of the same counter would take another
  // 65,536 steps. Without this check, a run too short to reach the wrap would pass without having
  // tested it.
  if (near_wrap && target->program->name == "seascape" && counter_wraps < 2) {
    std::printf("FAIL: the counters did not wrap (%ld wraps)\n", counter_wraps);
    return 1;
  }
  return 0;
}
