// The autopilot panels and the NAV/GPS source switch. The simulator owns the
// autopilot itself; the gauges send its key events, show its mode tokens and
// keep only what they need for their clicks, the rocker picture and the
// Navomatic's NAV intercept latch.
#pragma once

#include <cstdint>

#include "gauge_frame/abi.h"

namespace core {

extern gf::GaugeHeader700 AP_gauge, NAVOMATIC_300_AP_gauge, NAVGPS_gauge;

}  // namespace core
