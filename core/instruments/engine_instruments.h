// The engine and fuel-system instruments of mh409core and the readout flags
// their partner gauges share (a click on RFUEL shows the right readout on FUEL
// too). The keyboard gauge reaches the same flags.
#pragma once

#include <cstdint>

#include "gauge_frame/define.h"

namespace core {

extern gf::GaugeHeader700 FUEL_gauge, OIL_gauge, EGT_gauge, FPRESS_gauge, MAP_gauge, VC_MAP_gauge,
    FPUMP_gauge;
extern gf::GaugeHeader700 LFUEL_gauge, VC_LFUEL_gauge, RFUEL_gauge, VC_RFUEL_gauge, OILTEMP_gauge,
    VC_OILTEMP_gauge, OILPRESS_gauge, VC_OILPRESS_gauge, CHT_gauge, VC_CHT_gauge, AMPS_gauge,
    VC_AMPS_gauge;

// A readout shows while its flag is exactly 1; a click makes any other value 1
// and 1 into 0. All start hidden and none is saved.
extern int readout_fuel_left;
extern int readout_fuel_right;
extern int readout_oil_temp;
extern int readout_oil_press;
extern int readout_cht;
extern int readout_amps;
// The manifold pressure readout's flag is a double, shown while exactly 1.0.
extern double readout_map;

// What the FUEL needles show, in gallons: they travel 0.1 a needle update
// toward the tank, so after loading they climb from empty.
extern double fuel_left_shown;
extern double fuel_right_shown;

inline void toggle_readout(int& flag) { flag = flag == 1 ? 0 : 1; }
inline void toggle_readout(double& flag) { flag = flag == 1.0 ? 0.0 : 1.0; }

// One update of a lagging fuel needle: returns the new shown quantity.
double fuel_lag_step(double shown, double quantity);

// The ammeter: the simulator's value plus the load of what is switched on
// while the alternator charges. The cockpit twin leaves out the lights.
enum class AmmeterLoads { kAll, kWithoutLights };
double ammeter_amps(AmmeterLoads loads);

}  // namespace core
