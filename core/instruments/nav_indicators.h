// The navigation indicators of mh409core (VOR1, VOR2, ADF_IND and their VC
// twins), the blank knock-out plates, and the state the keyboard gauge moves
// too.
#pragma once

#include <cstdint>

#include "core/instruments/knob_pictures.h"
#include "gauge_frame/define.h"

namespace core {

extern gf::GaugeHeader700 VOR1_gauge, VOR2_gauge, VC_VOR1_gauge, VC_VOR2_gauge;
extern gf::GaugeHeader700 ADF_IND_gauge, VC_ADF_IND_gauge;
extern gf::GaugeHeader700 ADFIND_KO_gauge, CLOCK_KO_gauge, TACH_KO_gauge, VOR1_KO_gauge,
    VOR2_KO_gauge;

// 1.0 while an indicator's cover plate is on, 0.0 otherwise; each indicator
// and its VC twin share one.
extern double vor1_cover, vor2_cover, adf_cover;

// A readout shows only while its flag is exactly 1.
extern int readout_vor1, readout_vor2, readout_adf;

// The picture (0..7) the turning knob of each indicator shows.
extern double vor1_knob_picture, vor2_knob_picture, adf_knob_picture;

// A readout flag's next value: 1 if it was not 1, else 0.
int toggled_readout(int flag);

}  // namespace core
