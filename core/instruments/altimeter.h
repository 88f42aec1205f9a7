// The altimeters of mh409core (Alt, VC_ALT, Alt2) and the state they share,
// which the keyboard gauge moves too.
#pragma once

#include <cstdint>

#include "gauge_frame/define.h"

namespace core {

extern gf::GaugeHeader700 Alt_gauge, VC_ALT_gauge, Alt2_gauge;

// Bug positions on the 100-ft scale, 0 to 1000 (700 stands at the figure 7).
extern int32_t alt_bug_green;
extern int32_t alt_bug_orange;
extern int32_t alt_bug_yellow;

// The digital readout: 0 blank, 1 millibars, 2 inches of mercury.
extern int alt_readout_mode;

// 1.0 while the cover plate is on, 0.0 otherwise; one plate for all three.
extern double alt_cover;

// The click steps of a bug: 10 at a time, wrapping 10 <-> 1000.
int32_t alt_bug_click_down(int32_t bug);
int32_t alt_bug_click_up(int32_t bug);

}  // namespace core
