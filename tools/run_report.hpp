// What the headless commands tell their user about a run: the keys it did
// not take, and why it gave no file.
#pragma once

#include <string>

#include "mode13/hosts/headless/headless.hpp"
#include "mode13/images/image_scale.hpp"
#include "mode13/tools/messages.hpp"

namespace mode13 {

// "1 frame", "2 frames".
std::string frames_text(long count);

// One line for each kind of key that was not taken, however many there
// were, and one for the mouse states that were not.
void warn_about_keys(const hosts::HeadlessRun& result, const Messages& messages);

// Says why a run gave no file; true when it ran as planned. last_frame is
// the frame the run had to complete; left says what became of the output
// ("no image written").
bool report_run(const hosts::HeadlessRun& result, const std::string& name, long last_frame,
                const std::string& left, const Messages& messages);

// False, with a message, when images at the scale asked for are too large.
bool check_image_scale(const ImageScale& scale, const Messages& messages);

}  // namespace mode13
