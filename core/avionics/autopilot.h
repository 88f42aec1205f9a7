// The autopilot panels and the NAV/GPS source switch. The simulator owns the
// autopilot itself; the gauges send its key events, show its mode tokens and
// keep only what they need for their clicks, the rocker picture and the
// Navomatic's NAV intercept latch.
#pragma once

#include <cstdint>

#include "gauge_frame/abi.h"

namespace core {

// Century 21 rocker picture: 0 after the master engaged, 1 after it
// disengaged, 2 neutral.
extern int32_t ap_rocker_picture;
// The master (token 103, truncated) as last seen; both autopilot gauges
// read and write it.
extern int32_t ap_master_seen;
// Clock second at which the rocker returns to neutral.
extern int32_t ap_rocker_release;
// The Navomatic's NAV intercept latch, 0.0 or 1.0.
extern double navomatic_intercept;
// Token 848 as NAVGPS last saw it.
extern double nav_gps_seen;

extern gf::GaugeHeader700 AP_gauge, NAVOMATIC_300_AP_gauge, NAVGPS_gauge;

}  // namespace core
