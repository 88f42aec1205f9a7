// Electrical and lighting switches of the cockpit, and the radio-stack lighting
// flag they share with the avionics and the ammeter.
#pragma once

#include <cstdint>

#include "gauge_frame/abi.h"

namespace core {

// 1 while the radio stack is lit. Toggled by the panel lights knob, the
// avionics light switch of LIGHTS and the keyboard gauge; the radios show
// their lit pictures while it is 1 and the ammeter counts their load.
extern int32_t avionics_lights;

inline void toggle_avionics_lights() { avionics_lights = avionics_lights ? 0 : 1; }

extern gf::GaugeHeader700 MSTR_gauge, PNLTS_gauge, LIGHTS_gauge, LIGHTS2_gauge, RADIOMSTR_gauge,
    BOX_gauge, HEAT_gauge;

}  // namespace core
