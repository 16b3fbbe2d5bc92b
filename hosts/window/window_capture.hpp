// The window's capture keys: a screenshot of what is shown (Ctrl+F5) and a
// recording of it (Ctrl+F7, again to stop), written as the mode13 tool
// writes them, under names with the time in them. Each says in one line on
// standard output what it did. A recording goes to its file as it is made,
// through a hidden temporary renamed into place at the end, and is given up
// when it grows past what mode13 record takes by default (4 GiB).
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iosfwd>
#include <memory>
#include <string>

namespace mode13 {
class GifRecorder;
class PendingOutputFile;
}  // namespace mode13

namespace hosts {

inline constexpr std::uint64_t default_max_recording_bytes = std::uint64_t{4} << 30;

class WindowCapture {
 public:
  // Files go into folder (empty: the current one), named after the program.
  WindowCapture(std::string program_name, std::string folder, std::ostream& out, std::ostream& err,
                std::uint64_t max_recording_bytes = default_max_recording_bytes);
  // A recording still going is finished and written.
  ~WindowCapture();
  WindowCapture(const WindowCapture&) = delete;
  WindowCapture& operator=(const WindowCapture&) = delete;

  // The screen as it stands, as an indexed PNG widened to 4:3.
  void screenshot();
  // Starts a GIF recording, or finishes and writes the one going.
  void toggle_recording();
  bool recording() const { return recorder_ != nullptr; }
  // After each frame shown: the screen as it now stands, for a recording.
  void frame_shown();

 private:
  std::string file_name(const char* extension) const;
  void stop_recording();
  void give_up_recording(std::string reason);  // a copy: it may be the recorder's own

  std::string program_name_;
  std::string folder_;
  std::ostream& out_;
  std::ostream& err_;
  std::uint64_t max_recording_bytes_;
  std::unique_ptr<mode13::PendingOutputFile> recording_file_;
  std::unique_ptr<mode13::GifRecorder> recorder_;
  std::string recording_path_;
  long frames_ = 0;  // shown since the recording began
};

}  // namespace hosts
