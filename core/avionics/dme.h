// The DME's switches and what it shows, read by the ammeter and moved by the
// keyboard gauge. The distance and speed come from the simulator's DME of the
// selected NAV receiver.
#pragma once

#include <cstdint>

#include "gauge_frame/abi.h"

namespace core {

// Set on (non-zero) or off.
extern int32_t dme_power;
// Source receiver, NAV1 (1) or NAV2 (2).
extern int32_t dme_nav_select;
// Function switch: 0 RMT, 1 FREQ, 2 GS/T.
extern double dme_function;
// Distance in nautical miles and ground speed in knots as last shown;
// negative = no DME.
extern double dme_distance, dme_speed;

extern gf::GaugeHeader700 KING_KN62A_DME_gauge;

}  // namespace core
