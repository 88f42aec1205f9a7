// The nav/com radios and the state they share with the audio panel, the DME,
// the navigation indicators, the ammeter and the keyboard gauge.
//
// Radio 1 always works on COM1/NAV1, radio 2 on COM2/NAV2. The simulator owns
// every frequency; the module keeps only knob positions, latches and the
// frequencies the KX155 parked while it was off.
#pragma once

#include <cstdint>

#include "gauge_frame/abi.h"

namespace core {

// KX155 power knob: 0 off, 1 on, 2 pulled for the squelch test. Readers take
// any non-zero value as on.
extern double navcom1_power, navcom2_power;

// The active COM / NAV frequency in decimal-digit form (0x2345 -> 2345) that a
// KX155 parked when it went off; 0 means nothing is parked.
extern uint32_t navcom1_saved_com, navcom1_saved_nav;
extern uint32_t navcom2_saved_com, navcom2_saved_nav;

// NAV ident switch of each side: the KX155 ident switch and the pulled NAV
// knob of both drum radios of that side work the same latch.
extern int32_t nav1_ident_switch, nav2_ident_switch;

// The audio panel's NAV1 / NAV2 buttons. The audio panel sets and clears them;
// they stay 0 while no audio panel runs.
extern int32_t asp_nav1_button, asp_nav2_button;

// COM knob of the drum radios pulled for the squelch test (0.0 / 1.0), one per
// side, shared by both drum models of that side.
extern double com1_test_pulled, com2_test_pulled;

// The keyboard's power key of radio 1 or 2: off (0) turns on, on or pulled
// turns off; then the parked frequencies go back to the simulator as after
// the power knob's left click. Other radio numbers do nothing.
void navcom_keyboard_power(int radio);

// Sends radio 1's or 2's parked frequencies back to the simulator and empties
// the slots. Other radio numbers do nothing.
void navcom_restore_saved(int radio);

extern gf::GaugeHeader700 KING_KX155_NAVCOM_1_gauge, KING_KX155_NAVCOM_2_gauge;
extern gf::GaugeHeader700 COLLINS_VHF250_1_gauge, COLLINS_VHF250_2_gauge;
extern gf::GaugeHeader700 KING_KX175B_NAVCOM_1_gauge, KING_KX175B_NAVCOM_2_gauge;

}  // namespace core
