// Module state of the ignition, starter and engine controls.
#pragma once

#include <cstdint>

namespace core {

// KEY
extern bool key_removed;      // the ignition key has been taken out
extern bool start_wait;       // call-out played, the two-second wait is running
extern bool start_cleared;    // the wait has ended: the next step may reach START
extern int32_t start_second;  // the clock second at which the wait ends

// PRIMR
extern bool primer_out;  // the knob is pulled out

// TRIM
extern double trim_wheel_picture;  // 0 to 3
extern double trim_last_value;

// THROT: work value of the lever handlers
extern double lever_value;

}  // namespace core
