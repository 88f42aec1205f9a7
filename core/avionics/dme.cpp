// State of the DME.
#include "core/avionics/dme.h"

namespace core {

int32_t dme_power = 1;
int32_t dme_nav_select = 1;
double dme_function = 0.0;
double dme_distance = -1.0, dme_speed = 0.0;

}  // namespace core
