// State of the transponder shared by its three models.
#include "core/avionics/transponder.h"

namespace core {

double xpdr_function = 0.0;
double xpdr_test_switch = 0.0;
int32_t xpdr_ident = 0;
uint32_t xpdr_ident_end = 0;
uint32_t xpdr_test_end = 0;
uint32_t xpdr_second = 0;
int32_t xpdr_reply_light = 0, xpdr_blink_phase = 0;
uint32_t xpdr_blink_next = 0;

}  // namespace core
