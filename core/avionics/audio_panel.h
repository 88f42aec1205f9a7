// The audio panel's own latches. Its NAV1/NAV2 buttons live with the radios
// (core/avionics/navcom.h: `asp_nav1_button`, `asp_nav2_button`) because the
// radios' ident switches combine with them; every audio state proper is a
// simulator token.
#pragma once

#include <cstdint>

#include "gauge_frame/abi.h"

namespace core {

// Telephone button latch; it only lights its lamp.
extern int32_t asp_tel_button;
// Marker-lamp test button latch: all three marker lamps lit while set.
extern int32_t asp_test_button;

extern gf::GaugeHeader700 KING_KMA24_ASP_gauge;

}  // namespace core
