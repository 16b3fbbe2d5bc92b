// The machine lent to one run of a program. While a HostedRun lives the
// machine is freshly reset, shows the host's display, keeps the clock and
// standard error the host asked for, and SIGINT, SIGTERM and SIGHUP only
// note that an end was asked for (interrupt.hpp). However the run ends, an
// exception included, it gives all of that back: a display left in mode 13h
// is closed, no display stays installed, standard error is the process's
// again and the signals' handlers are those found before.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "mode13/hosts/shared/interrupt.hpp"
#include "mode13/pc/host/display.hpp"

namespace hosts {

struct RunSetup {
  std::optional<std::int64_t> clock{};  // a fixed clock (UTC seconds); nullopt: the host clock
  // The retrace advances as the program reads it: a program that waits for
  // it runs at full speed, the same way every time.
  bool virtual_retrace = false;
  // Takes what the program writes to standard error (true: written in
  // full); none: the process's standard error.
  std::function<bool(std::string_view)> standard_error{};
  bool end_on_signals = true;  // false: the signals keep whatever handlers they have
};

class HostedRun {
 public:
  HostedRun(pc::Display& display, RunSetup setup);
  ~HostedRun();
  HostedRun(const HostedRun&) = delete;
  HostedRun& operator=(const HostedRun&) = delete;

 private:
  std::optional<InterruptSignals> signals_;  // made last, restored last
};

}  // namespace hosts
