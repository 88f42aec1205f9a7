// The tachometers and the Hobbs meter of mh409core.
#pragma once

#include "gauge_frame/define.h"

namespace core {

extern gf::GaugeHeader700 DIGITACH_gauge, TACH_gauge, VC_TACH_gauge, HOBBS_gauge;

}  // namespace core
