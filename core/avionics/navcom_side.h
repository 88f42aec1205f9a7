// What the radios of one side (1 or 2) share: their tokens, their events and
// their module state. Each gauge's handlers are instantiated for its side, so
// the two radios of a model, and the two drum models of a side, are one code.
#pragma once

#include <cstdint>

#include "core/avionics/navcom.h"
#include "core/services/sound.h"
#include "gauge_frame/define.h"

namespace core::navcom {

enum Knob { kComWhole, kComFraction, kNavWhole, kNavFraction, kKnobs };

struct Side {
  // Events, the knob ones in Knob order.
  uint32_t knob_down[kKnobs], knob_up[kKnobs];
  uint32_t com_swap, nav_swap, com_set, nav_set, ident_toggle;
  // Module state of the side.
  double* power;
  uint32_t* saved_com;
  uint32_t* saved_nav;
  int32_t* ident_switch;
  int32_t* asp_nav_button;
  double* com_test_pulled;
  Sound* kx155_loop;
  Sound* drum_loop;
};

// Index 0 is radio 1, index 1 radio 2.
extern const Side kSides[2];

// Token records of one side, read by the handlers and gauge callbacks.
struct SideTokens {
  alignas(8) gf::TokenVar com, nav, transmit, ident;
};
extern SideTokens side_tokens[2];
// Read by both sides: COM receive-both on the audio panel, the avionics master.
extern gf::TokenVar receive_both, avionics_master;

// The low 32 bits of a frequency token, packed BCD, as the host gives them.
inline uint32_t bcd_of(const gf::TokenVar& var) { return var.value.u; }
inline uint32_t decimal_of_bcd(uint32_t bcd) { return uint32_t(gf::rebase_digits(bcd, 16, 10)); }
inline uint32_t bcd_of_decimal(uint64_t decimal) {
  return uint32_t(gf::rebase_digits(decimal, 10, 16));
}

// The NAV ident switch of a side: flips the latch and keeps the simulator's
// ident audio on while both the switch and the audio panel's NAV button are.
void ident_switch_click(const Side& side, SideTokens& tokens);

// The squelch-test noise plays while `pulled`, this COM is heard (transmit or
// receive-both) and the avionics are powered; otherwise it stops.
void squelch_loop(SideTokens& tokens, Sound& loop, bool pulled);

void restore_saved(const Side& side);

// Shared by every radio: the failure list of the lit and powered elements.
extern gf::FailureEntry radio_failures[];

}  // namespace core::navcom
