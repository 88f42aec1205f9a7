// mh409qr1: the panel-mounted GPS navigator.
//
// Its one gauge joins the table when the navigator's frame lands; until then
// the module loads with its version and answers the host like any other.
#include "gauge_frame/define.h"

GAUGE_LINKAGE_EMPTY(0x800, gf::no_module_routine, gf::no_module_routine);
