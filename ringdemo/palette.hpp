// Sixteen random colour ramps of sixteen shades, straight into the DAC.
#pragma once

namespace ringdemo {

// 769 port writes, 48 random draws (three per ramp, ramp 0 first).
void ring_random_palette();

}  // namespace ringdemo
