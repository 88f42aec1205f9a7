// The navigator's keys and knobs: one mouse handler per area of the GAR mouse
// list (the power knob is the frame's, gps/module/frame.h). Four of them are
// also handed to the keyboard library K409QR2, which calls them like the host.
#pragma once

#include <cstdint>

#include "gauge_frame/abi.h"

namespace gps {

uint32_t GAUGE_CALL brightness_up_area(gf::MousePosition* at, uint32_t flags);
uint32_t GAUGE_CALL brightness_down_area(gf::MousePosition* at, uint32_t flags);
uint32_t GAUGE_CALL zoom_out_key(gf::MousePosition* at, uint32_t flags);
uint32_t GAUGE_CALL zoom_in_key(gf::MousePosition* at, uint32_t flags);
uint32_t GAUGE_CALL msg_key(gf::MousePosition* at, uint32_t flags);
uint32_t GAUGE_CALL inner_knob_second(gf::MousePosition* at, uint32_t flags);
uint32_t GAUGE_CALL inner_knob(gf::MousePosition* at, uint32_t flags);
uint32_t GAUGE_CALL clr_key(gf::MousePosition* at, uint32_t flags);
uint32_t GAUGE_CALL ent_key(gf::MousePosition* at, uint32_t flags);
uint32_t GAUGE_CALL direct_to_key(gf::MousePosition* at, uint32_t flags);
uint32_t GAUGE_CALL nav_key(gf::MousePosition* at, uint32_t flags);
uint32_t GAUGE_CALL outer_knob_second(gf::MousePosition* at, uint32_t flags);
uint32_t GAUGE_CALL outer_knob(gf::MousePosition* at, uint32_t flags);
uint32_t GAUGE_CALL crsr_key(gf::MousePosition* at, uint32_t flags);
uint32_t GAUGE_CALL rte_key(gf::MousePosition* at, uint32_t flags);

}  // namespace gps
