#include "hosts/window/window_capture.hpp"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <ostream>
#include <utility>

#include "images/capture.hpp"
#include "images/gif_writer.hpp"
#include "images/image_scale.hpp"
#include "images/output_file.hpp"
#include "images/png_writer.hpp"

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
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

std::string size_text(const mode13::ImageScale& scale) {
  return std::to_string(scale.width()) + " x " + std::to_string(scale.height());
}

}  // namespace

WindowCapture::WindowCapture(std::string program_name, std::string folder, std::ostream& out,
                             std::ostream& err)
    : program_name_(std::move(program_name)), folder_(std::move(folder)), out_(out), err_(err) {}

WindowCapture::~WindowCapture() {
  if (recording()) stop_recording();
}

// program-YYYYMMDD-HHMMSS.ext in the folder; -2, -3 ... after the time
// when that is taken (two shots within a second).
std::string WindowCapture::file_name(const char* extension) const {
  const std::filesystem::path folder = folder_.empty() ? "." : folder_;
  const std::string stem = program_name_ + "-" + local_time_text();
  std::filesystem::path path = folder / (stem + extension);
  for (int n = 2; std::filesystem::exists(path) && n < 1000; ++n) {
    path = folder / (stem + "-" + std::to_string(n) + extension);
  }
  return path.string();
}

void WindowCapture::screenshot() {
  const std::string path = file_name(".png");
  if (const auto error = mode13::save_png(mode13::capture_screen(), path, screenshot_scale)) {
    err_ << "mode13: no screenshot: " << *error << '\n';
    return;
  }
  out_ << "mode13: screenshot " << path << " (" << size_text(screenshot_scale) << ")" << std::endl;
}

void WindowCapture::toggle_recording() {
  if (recording()) {
    stop_recording();
    return;
  }
  const std::string path = file_name(".gif");
  if (const auto error = mode13::output_target_error(path)) {
    err_ << "mode13: no recording: " << *error << '\n';
    return;
  }
  memory_ = open_memstream(&buffer_, &buffer_size_);
  if (memory_ == nullptr) {
    err_ << "mode13: no recording: no memory for it\n";
    return;
  }
  recorder_ = std::make_unique<mode13::GifRecorder>(memory_, mode13::ImageScale{});
  recording_path_ = path;
  frames_ = 0;
  if (!recorder_->add(mode13::capture_screen(), 0)) {
    stop_recording();
    return;
  }
  out_ << "mode13: recording " << path << std::endl;
}

void WindowCapture::frame_shown() {
  if (!recording()) return;
  ++frames_;
  if (frames_ % recording_every == 0 && !recorder_->add(mode13::capture_screen(), frames_)) {
    stop_recording();
  }
}

void WindowCapture::stop_recording() {
  const bool finished = recorder_->finish(frames_ + 1);
  std::string error = recorder_->error();
  recorder_.reset();
  std::fclose(memory_);
  memory_ = nullptr;
  if (finished) {
    const auto write = [&](std::FILE* file, std::string& why) {
      if (std::fwrite(buffer_, 1, buffer_size_, file) == buffer_size_) return true;
      why = "cannot write it";
      return false;
    };
    if (const auto written = mode13::write_file_atomically(recording_path_, write)) {
      error = *written;
    }
  }
  std::free(buffer_);
  buffer_ = nullptr;
  buffer_size_ = 0;
  if (!finished || !error.empty()) {
    err_ << "mode13: recording not saved: " << error << '\n';
    return;
  }
  const double seconds = static_cast<double>(frames_ + 1) / mode13::frames_per_second;
  char length[32];
  std::snprintf(length, sizeof length, "%.1f s", seconds);
  out_ << "mode13: recorded " << recording_path_ << " (" << size_text(mode13::ImageScale{}) << ", "
       << length << ")" << std::endl;
}

}  // namespace hosts
