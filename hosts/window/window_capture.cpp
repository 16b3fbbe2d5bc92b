/*
 * Saves the current screen as a PNG and records successive screens as a GIF, reporting each result
 * in one line on out_ or err_. A recording is going while recorder_ is set; it writes through the
 * FILE that recording_file_ owns. toggle_recording stores frame 0, each frame_shown call advances
 * frames_, and stopping finishes the GIF stream before the file is committed. A failure drops both
 * objects, so the next toggle starts afresh.
 */
#include "mode13/hosts/window/window_capture.hpp"

#include <stdio.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <ostream>
#include <utility>

#include "mode13/hosts/shared/arguments.hpp"
#include "mode13/images/capture.hpp"
#include "mode13/images/gif_writer.hpp"
#include "mode13/images/image_scale.hpp"
#include "mode13/images/png_writer.hpp"
#include "mode13/pc/process/output_file.hpp"

namespace hosts {
namespace {

// Screenshots as a VGA monitor showed the screen: 4:3, each pixel 5 x 6.
const mode13::ImageScale screenshot_scale{1, true};
// Recordings keep every second screen, as mode13 record does by default:
// browsers play delays under 2/100 s slower.
constexpr long recording_every = 2;

std::string local_time_text() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Eight digits, a hyphen and six digits make 15 characters, well within the buffer.
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

std::string size_text(const mode13::ImageScale& scale) {
  return std::to_string(scale.width()) + " x " + std::to_string(scale.height());
}

}  // namespace

WindowCapture::WindowCapture(std::string program_name, std::string folder, std::ostream& out,
                             std::ostream& err, std::uint64_t max_recording_bytes)
    : program_name_(std::move(program_name)),
      folder_(std::move(folder)),
      out_(out),
      err_(err),
      max_recording_bytes_(max_recording_bytes) {}

WindowCapture::~WindowCapture() {
  // Stopping reports on out_ or err_, so both streams must outlive this object.
  if (recording()) stop_recording();
}

// program-YYYYMMDD-HHMMSS.ext in the folder; -2, -3 ... after the time
// when that is taken (two shots within a second).
std::string WindowCapture::file_name(const char* extension) const {
  const std::filesystem::path folder = folder_.empty() ? "." : folder_;
  const std::string stem = program_name_ + "-" + local_time_text();
  std::filesystem::path path = folder / (stem + extension);
  // The bound keeps the search finite: -999 is the last suffix tried.
  for (int n = 2; std::filesystem::exists(path) && n < 1000; ++n) {
    path = folder / (stem + "-" + std::to_string(n) + extension);
  }
  return path.string();
}

void WindowCapture::screenshot() {
  const std::string path = file_name(".png");
  if (const auto error = mode13::save_png(mode13::capture_screen(), path, screenshot_scale)) {
    err_ << "mode13: no screenshot: " << mode13::printable(*error) << '\n';
    return;
  }
  out_ << "mode13: screenshot " << mode13::printable(path) << " (" << size_text(screenshot_scale)
       << ")" << std::endl;
}

void WindowCapture::toggle_recording() {
  if (recording()) {
    stop_recording();
    return;
  }
  const std::string path = file_name(".gif");
  auto file = std::make_unique<mode13::PendingOutputFile>(path);
  // Checked before recorder_ is set, so a failed start leaves recording() false.
  if (file->file() == nullptr) {
    err_ << "mode13: no recording: " << mode13::printable(file->error()) << '\n';
    return;
  }
  recorder_ = std::make_unique<mode13::GifRecorder>(file->file(), mode13::ImageScale{});
  recording_file_ = std::move(file);
  recording_path_ = path;
  frames_ = 0;
  // Frame 0 is the screen at the key press; frame_shown counts on from 1, which gives the recorder
  // the rising numbers it demands.
  if (!recorder_->add(mode13::capture_screen(), 0)) {
    give_up_recording(recorder_->error());
    return;
  }
  out_ << "mode13: recording " << mode13::printable(path) << std::endl;
}

void WindowCapture::frame_shown() {
  if (!recording()) return;
  ++frames_;
  // Skipped frames still count, so the timing holds: the recorder gets 2, 4, 6 and so on.
  if (frames_ % recording_every != 0) return;
  if (!recorder_->add(mode13::capture_screen(), frames_)) {
    give_up_recording(recorder_->error());
    return;
  }
  const auto written = ::ftello(recording_file_->file());
  // ftello returns -1 on failure, which the unsigned cast would turn into a huge size; hence the
  // test for a positive value first.
  if (written > 0 && static_cast<std::uint64_t>(written) > max_recording_bytes_) {
    give_up_recording("it grew past " + std::to_string(max_recording_bytes_ >> 20) +
                      " MiB, the most a recording may take");
  }
}

// The recording ends unfinished, its temporary file gone; reason says why.
void WindowCapture::give_up_recording(std::string reason) {
  // The recorder goes first because it holds the FILE pointer that recording_file_ owns.
  recorder_.reset();
  recording_file_.reset();
  err_ << "mode13: recording not saved: cannot write '" << mode13::printable(recording_path_)
       << "': " << reason << '\n';
}

void WindowCapture::stop_recording() {
  // The end is one tick after the last frame shown. With frames_ at 7, the last screen added is
  // frame 6 and the end is 8, so it shows for two ticks.
  if (!recorder_->finish(frames_ + 1)) {
    give_up_recording(recorder_->error());
    return;
  }
  recorder_.reset();
  const auto error = recording_file_->commit();
  recording_file_.reset();
  if (error) {
    err_ << "mode13: recording not saved: " << mode13::printable(*error) << '\n';
    return;
  }
  // The extra one counts frame 0, matching the end given to finish.
  const double seconds = static_cast<double>(frames_ + 1) / mode13::frames_per_second;
  char length[32];
  std::snprintf(length, sizeof length, "%.1f s", seconds);
  out_ << "mode13: recorded " << mode13::printable(recording_path_) << " ("
       << size_text(mode13::ImageScale{}) << ", " << length << ")" << std::endl;
}

}  // namespace hosts
