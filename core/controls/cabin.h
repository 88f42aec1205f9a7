// Cabin and fuel controls of the cockpit.
#pragma once

#include "gauge_frame/abi.h"

namespace core {

extern gf::GaugeHeader700 PARKBRAKE_gauge, ASHTRAY_gauge, COWLFLAP_gauge, FUELOFF_gauge,
    FUELSELECT_gauge, RUD_TRIM_gauge, DOOR_gauge, ALTSTATIC_gauge, STBYVACUUM_gauge;

}  // namespace core
