/*
 * Encodes screens into a looping GIF, holding each one back until the next different screen, or
 * the end, tells how long it shows. add opens the stream on its first screen and later has
 * write_pending store the held screen as the rectangle that differs from shown. choose_plan
 * encodes candidates in memory to find the smaller. The first error is kept in State, and from
 * then on add and finish return false. Frames must rise from call to call, and finish comes last.
 */
#include "mode13/images/gif_writer.hpp"

#include <gif_lib.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>

#include "mode13/images/gif_image.hpp"

namespace mode13 {
namespace {

using gif::FrameView;
using gif::ImagePlan;
using gif::Rect;

struct MapDeleter {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColourMap = std::unique_ptr<ColorMapObject, MapDeleter>;

constexpr Rect whole_screen{0, 0, pc::screen_width, pc::screen_height};
// The smallest image there is, used to carry a delay when no pixel has to change.
constexpr Rect first_pixel{0, 0, 1, 1};

int count_bytes(GifFileType* gif, const GifByteType*, int length) {
  *static_cast<std::size_t*>(gif->UserData) += static_cast<std::size_t>(length);
  // Reporting the full length tells giflib that the write succeeded.
  return length;
}

// The bytes the image takes, encoded on its own at scale 1, for choosing
// between ways of storing it.
std::size_t encoded_size(const ImagePlan& plan, const FrameView& view,
                         const gif::ColourTable& global) {
  std::size_t bytes = 0;
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes, count_bytes, &error);
  // The largest size stands for failure, so a transparent plan that cannot be encoded never counts
  // as smaller.
  if (gif == nullptr) return std::numeric_limits<std::size_t>::max();
  const ColourMap map(GifMakeMapObject(static_cast<int>(global.size()), global.data()));
  const bool ok =
      map != nullptr &&
      EGifPutScreenDesc(gif, pc::screen_width, pc::screen_height, 8, 0, map.get()) == GIF_OK &&
      gif::put_image(gif, plan, view, 0, ImageScale{});
  EGifCloseFile(gif, &error);
  return ok ? bytes : std::numeric_limits<std::size_t>::max();
}

// Lets choose_plan avoid two trial encodings when transparency has nothing to save.
bool has_unchanged_pixel(const FrameView& view, Rect rect) {
  for (int y = rect.y; y < rect.y + rect.height; ++y) {
    for (int x = rect.x; x < rect.x + rect.width; ++x) {
      const auto i = static_cast<std::size_t>(y * pc::screen_width + x);
      if (view.colours[i] == view.before[i]) return true;
    }
  }
  return false;
}

}  // namespace

// open hands giflib this object's address as UserData, so State must stay at one place while gif
// is open; the recorder's unique_ptr sees to that.
struct GifRecorder::State {
  std::FILE* file = nullptr;
  ImageScale scale;
  std::int64_t ticks_per_second = frames_per_second;
  GifFileType* gif = nullptr;
  int write_errno = 0;
  std::string error;
  long images = 0;
  // Starts below zero so that frame 0 is accepted.
  long last_frame = -1;

  gif::ColourLookup global_lookup{};
  gif::ColourTable global_table;
  // What a viewer shows after the images written so far.
  gif::ShownColours shown = gif::ShownColours(pc::frame_buffer_size);
  // The latest screen, written once it is known how long it shows.
  std::optional<Capture> pending;
  gif::ShownColours pending_colours;
  long pending_frame = 0;

  static int write_to_file(GifFileType* gif, const GifByteType* bytes, int length) {
    auto* state = static_cast<State*>(gif->UserData);
    if (state->file == nullptr) return length;  // abandoned: nothing more reaches the file
    // Cleared so that an older errno is not taken for this write's; a short write that sets none
    // is recorded as EIO. The first failure is the one kept.
    errno = 0;
    const std::size_t written =
        std::fwrite(bytes, 1, static_cast<std::size_t>(length), state->file);
    if (written != static_cast<std::size_t>(length) && state->write_errno == 0) {
      state->write_errno = errno != 0 ? errno : EIO;
    }
    return static_cast<int>(written);
  }

  bool fail(const std::string& reason) {
    // Later errors are often consequences, so the first reason stands.
    if (error.empty()) error = reason;
    return false;
  }
  bool fail_in_giflib() {
    // The system's reason for a failed write says more than giflib's general code, so it goes
    // first.
    if (write_errno != 0) return fail(std::strerror(write_errno));
    const char* reason = gif != nullptr ? GifErrorString(gif->Error) : nullptr;
    return fail(reason != nullptr ? reason : "the GIF encoder failed");
  }

  // The header: the screen size, the first screen's colours as the global
  // table, and the loop forever.
  bool open(const Capture& screen) {
    int code = 0;
    gif = EGifOpen(this, write_to_file, &code);
    if (gif == nullptr) {
      const char* reason = GifErrorString(code);
      return fail(reason != nullptr ? reason : "the GIF encoder could not start");
    }
    // Selects GIF89a, which the loop, delay and transparency extensions need.
    EGifSetGifVersion(gif, true);
    global_lookup = gif::colour_lookup(screen.dac);
    global_table = gif::colour_table(global_lookup);
    const ColourMap map(
        GifMakeMapObject(static_cast<int>(global_table.size()), global_table.data()));
    if (map == nullptr) return fail("out of memory");
    if (EGifPutScreenDesc(gif, scale.width(), scale.height(), 8, 0, map.get()) != GIF_OK) {
      return fail_in_giflib();
    }
    static constexpr char application[] = "NETSCAPE2.0";
    static constexpr GifByteType loop_forever[] = {1, 0, 0};  // sub-block 1, count 0: no end
    // The length leaves out the string's terminating zero: the application block is exactly 11
    // bytes.
    if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(gif, sizeof application - 1, application) != GIF_OK ||
        EGifPutExtensionBlock(gif, sizeof loop_forever, loop_forever) != GIF_OK ||
        EGifPutExtensionTrailer(gif) != GIF_OK) {
      return fail_in_giflib();
    }
    return true;
  }

  // The smaller of storing the changed rectangle whole, or with the pixels
  // that did not change left transparent.
  ImagePlan choose_plan(const FrameView& view, Rect rect, bool global) const {
    // Without transparency a plan always exists, since 256 entries hold every colour a screen can
    // use; the result can be dereferenced unchecked.
    ImagePlan opaque = *gif::plan_image(view, rect, global, false);
    // The first image has no earlier picture for transparent pixels to show.
    if (images == 0 || !has_unchanged_pixel(view, rect)) return opaque;
    auto transparent = gif::plan_image(view, rect, global, true);
    if (!transparent) return opaque;
    const bool smaller =
        encoded_size(*transparent, view, global_table) < encoded_size(opaque, view, global_table);
    return smaller ? *transparent : opaque;
  }

  // Writes the pending screen to show until end_frame.
  bool write_pending(long end_frame) {
    const FrameView view{*pending, pending_colours, shown};
    Rect rect = images == 0 ? whole_screen : gif::changed_rect(shown, pending_colours);
    if (rect.empty()) rect = first_pixel;
    // Once the colour registers differ from the first screen's, the global table no longer fits
    // and the image gets its own.
    const bool global = gif::colour_lookup(pending->dac) == global_lookup;
    // Both ends are converted from the recording's start and then subtracted. One screen's end is
    // the next one's start, so the delays add up to the whole span and rounding cannot pile up.
    std::int64_t delay = time_centiseconds(end_frame, ticks_per_second) -
                         time_centiseconds(pending_frame, ticks_per_second);
    const int first_delay = static_cast<int>(std::min<std::int64_t>(delay, gif::max_gif_delay_cs));
    if (!gif::put_image(gif, choose_plan(view, rect, global), view, first_delay, scale)) {
      return fail_in_giflib();
    }
    ++images;
    // From here on the viewer shows this screen, so the next difference is taken against it.
    shown = pending_colours;
    // A still longer than one GIF delay holds: images that change nothing.
    for (delay -= first_delay; delay > 0; delay -= gif::max_gif_delay_cs) {
      const FrameView still{*pending, shown, shown};
      // Colours before and after are the same vector, so the one pixel is transparent and no index
      // is in use; a free one is always found.
      const auto nothing = gif::plan_image(still, first_pixel, true, true);
      const int part = static_cast<int>(std::min<std::int64_t>(delay, gif::max_gif_delay_cs));
      if (!gif::put_image(gif, *nothing, still, part, scale)) return fail_in_giflib();
      ++images;
    }
    return true;
  }
};

GifRecorder::GifRecorder(std::FILE* file, const ImageScale& scale, std::int64_t ticks_per_second)
    : state_(std::make_unique<State>()) {
  state_->file = file;
  state_->scale = scale;
  state_->ticks_per_second = std::max<std::int64_t>(ticks_per_second, 1);
  // The constructor reports trouble through error(), and the first add then returns false.
  if (file == nullptr) state_->fail("no file to write to");
  if (const auto scale_error = image_scale_error(scale)) state_->fail(*scale_error);
}

GifRecorder::~GifRecorder() {
  // Only frees the encoder: an unfinished recording writes nothing more,
  // and the file may be closed already.
  state_->file = nullptr;
  int code = 0;
  // Closing can still produce bytes, which write_to_file drops now that file is null.
  if (state_->gif != nullptr) EGifCloseFile(state_->gif, &code);
}

bool GifRecorder::add(const Capture& screen, long frame) {
  State& s = *state_;
  if (!s.error.empty()) return false;
  // A repeated or earlier frame would give the pending screen a zero or negative time.
  if (frame <= s.last_frame) return s.fail("frames were not added in increasing order");
  s.last_frame = frame;
  auto colours = gif::shown_colours(screen.pixels, gif::colour_lookup(screen.dac));
  if (s.gif == nullptr) {
    if (!s.open(screen)) return false;
  } else if (colours == s.pending_colours) {
    return true;  // looks the same: the screen before shows on
  } else if (!s.write_pending(frame)) {
    return false;
  }
  // Replaced only after write_pending has stored the old screen, whose showing ends at this frame.
  s.pending = screen;
  s.pending_colours = std::move(colours);
  s.pending_frame = frame;
  return true;
}

bool GifRecorder::finish(long end_frame) {
  State& s = *state_;
  if (!s.error.empty()) return false;
  if (!s.pending) return s.fail("no frames were recorded");
  // The last screen shows for at least one tick: an end of 5 with the screen pending since 5
  // becomes 6.
  if (!s.write_pending(std::max(end_frame, s.pending_frame + 1))) return false;
  int code = 0;
  const int closed = EGifCloseFile(s.gif, &code);
  // giflib frees the encoder on closing, even when that fails; the null keeps the destructor from
  // closing it again.
  s.gif = nullptr;
  // Checked even if closing seemed to succeed, and before giflib's code, as it holds the system's
  // reason.
  if (s.write_errno != 0) return s.fail(std::strerror(s.write_errno));
  if (closed != GIF_OK) {
    const char* reason = GifErrorString(code);
    return s.fail(reason != nullptr ? reason : "the GIF encoder failed");
  }
  return true;
}

const std::string& GifRecorder::error() const { return state_->error; }

long GifRecorder::images_written() const { return state_->images; }

}  // namespace mode13
