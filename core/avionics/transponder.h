// The transponder state the three transponder models share (one selector, one
// IDENT timer, one reply lamp), and that the ammeter and the keyboard gauge
// read and move. The squawk code itself lives in the simulator.
#pragma once

#include <cstdint>

#include "gauge_frame/abi.h"

namespace core {

// Function selector: 0 OFF, 1 SBY, 2 ON, 3 ALT, 4 TST (the Cessna 300 stops
// at ALT). Any value other than 0 is a load on the bus.
extern double xpdr_function;
// Cessna 300 test switch held (1.0).
extern double xpdr_test_switch;
// IDENT in progress, and the clock second (0..59) it ends at.
extern int32_t xpdr_ident;
extern uint32_t xpdr_ident_end;
// Clock second (0..59) at which TST or the test switch lets go.
extern uint32_t xpdr_test_end;
// The module's copy of the clock second, 0..59; it follows the simulator by
// at most one second per update.
extern uint32_t xpdr_second;
// Reply lamp lit, its cycle phase (0 not started, 1 lit, 2 dark) and the
// clock second of the next cycle step.
extern int32_t xpdr_reply_light, xpdr_blink_phase;
extern uint32_t xpdr_blink_next;

// The KT76A selector's left (-1) or right (+1) step, shared with the
// keyboard gauge's transponder keys: clamped at OFF and TST without sound,
// silent from TST back to ALT, and entering TST starts its two-second
// spring-back from the simulator's clock second. Returns whether it clicked.
bool xpdr_selector_step(int direction);

extern gf::GaugeHeader700 KING_KT76A_XPNDR_gauge, COLLINS_TDR950L_XPNDR_gauge,
    CESSNA_300_XPNDR_gauge;

}  // namespace core
