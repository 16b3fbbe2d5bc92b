// The whole emulated PC at once, for hosts: putting it back into the state
// a freshly booted machine has, before a program starts.
#pragma once

namespace pc {

// Start-up mode 3 with 25 text rows, video memory and colour table zero,
// empty keyboard, no shift keys, the host clock, the real standard error,
// a retrace that follows real time, no display installed.
void reset_machine();

// The retrace status port follows real time by default. A virtual retrace
// advances a little on each read of the status port instead, so a program
// that waits for the retrace runs at full speed and the same way every time.
void use_virtual_retrace(bool on);

}  // namespace pc
