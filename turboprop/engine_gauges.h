// The engine gauges' headers, in the module's gauge-table order.
#pragma once

#include "gauge_frame/abi.h"

namespace tp {
extern gf::GaugeHeader800 TRQ1_gauge, TRQ2_gauge, PRPM1_gauge, PRPM2_gauge, TGT1_gauge, TGT2_gauge,
    GRPM1_gauge, GRPM2_gauge, FF1_gauge, FF2_gauge, OILP1_gauge, OILP2_gauge, OILT1_gauge,
    OILT2_gauge, FQ1_gauge, FQ2_gauge, ASI_gauge;
}  // namespace tp
