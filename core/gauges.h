// The gauge headers of mh409core, one per gauge, defined next to their tables.
#pragma once

#include "gauge_frame/define.h"

namespace core {

extern gf::GaugeHeader700 KEY_gauge, PRIMR_gauge, CARBHT_gauge, FLAPS_gauge, FLAP2_gauge,
    THROT_gauge, TRIM_gauge;

extern gf::GaugeHeader700 KEYBOARD_gauge;

extern gf::GaugeHeader700 CLICK_RIGHTVIEW_gauge, CLICK_LEFTVIEW_gauge, CLICK_L_YOKE_gauge,
    CLICK_R_YOKE_gauge, TACHSWITCH_gauge, CLICK_RADIOS_gauge, GPSPANEL_gauge, QUICKDECK_gauge,
    CLICK_QDECK_gauge, CLICK_PEDESTAL_gauge, CLICK_ADF_gauge, CLICK_LDGVIEW_gauge, CLICK_ATC_gauge,
    CLICK_LDG_LEFTVIEW_gauge, CLICK_LDG_RIGHTVIEW_gauge;

}  // namespace core
