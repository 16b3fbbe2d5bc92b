#include "mode13/hosts/shared/hosted_run.hpp"

#include "mode13/pc/clock.hpp"
#include "mode13/pc/console.hpp"
#include "mode13/pc/host/machine.hpp"
#include "mode13/pc/video.hpp"

namespace hosts {

HostedRun::HostedRun(pc::Display& display, RunSetup setup) {
  pc::reset_machine();
  pc::install_display(&display);
  pc::use_virtual_retrace(setup.virtual_retrace);
  pc::set_fixed_clock(setup.clock);
  if (setup.standard_error) pc::set_standard_error_sink(std::move(setup.standard_error));
  if (setup.end_on_signals) signals_.emplace();
}

HostedRun::~HostedRun() {
  // A program that ends in mode 13h, or whose run was cut short, still gets
  // its display closed.
  if (pc::display_is_open()) pc::restore_startup_display();
  pc::install_display(nullptr);
  pc::set_standard_error_sink({});
}

}  // namespace hosts
