// The radar altimeter, auto-feather, annunciator, quadrant, console and
// NAV/GPS gauges of tr_gx55_t1, and the conversions their callbacks make from
// host values. The conversions are here so that they can be checked without
// a host: every host value may be NaN, infinite or far outside its travel.
#pragma once

#include <cstdint>

#include "gauge_frame/abi.h"

namespace tp {

extern gf::GaugeHeader800 RALT_gauge, AF_gauge, ANN1_gauge, ANN2_gauge, MOH_gauge, OH_gauge,
    GPS_gauge;

// Set with the RALT knob, 0 to 500 in steps of 5.
extern double decision_height;
// 1.0 keeps the DH lamp dark after a descent below 20 ft until the aircraft
// has climbed above the decision height again.
extern double dh_lamp_latch;
// The console's generator switches, 1 on.
extern int32_t gen_switch_1, gen_switch_2;

// The one way a host real becomes an integer here: truncated toward zero,
// NaN gives `fallback`, and values beyond the 32-bit range stop at its ends
// instead of taking the processor's "indefinite" value.
int32_t to_int(double v, int32_t fallback);

// Icon pictures: 0, 1, ... or -1 for hidden.
constexpr int kHidden = -1;

// The DH lamp's picture for this height, moving the latch as it goes.
int dh_lamp_picture(double height, double decision, double& latch);

// Condition (fuel) and propeller levers: 0 below 5 percent, 1 from 5 percent.
int lever_picture(double v);
// Power lever pictures 0 (idle) to 10 (full), 11 in full reverse.
int power_lever_picture(double v);
// Flap lever detents 0 (up) to 4.
int flap_lever_picture(double v);
// Both power levers' value for a click `y` pixels below the top of the
// throttle quadrant's area.
uint32_t throttle_click_value(int32_t y);

}  // namespace tp
