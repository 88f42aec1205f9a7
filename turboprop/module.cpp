// tr_gx55_t1: engine, warning and overhead instruments of the twin turboprop.
//
// The gauge table is empty until the instruments land; the module already
// loads, takes the host's services and answers its init and deinit calls, so
// panels that name it load cleanly. The callout player opens its device in
// init and releases it in deinit once it exists.
#include "gauge_frame/define.h"

namespace {
void GAUGE_CALL turboprop_init() {}
void GAUGE_CALL turboprop_deinit() {}
}  // namespace

GAUGE_LINKAGE_EMPTY(0x800, turboprop_init, turboprop_deinit);
