// The GAR mouse handlers (gps/pages/keys.h): each hands its event to the page
// logic (gps/pages/pages.h) with the module's one state and returns 0. The
// keyboard library calls four of them the same way while its hook is on.
#include "gps/pages/keys.h"
#include "gps/pages/pages.h"

namespace gps {

#define GAR_HANDLER(name, call)                                  \
  uint32_t GAUGE_CALL name(gf::MousePosition*, uint32_t flags) { \
    (void)flags;                                                 \
    call;                                                        \
    return 0;                                                    \
  }

GAR_HANDLER(brightness_up_area, keys::brightness_up(g_gps))
GAR_HANDLER(brightness_down_area, keys::brightness_down(g_gps))
GAR_HANDLER(zoom_out_key, keys::zoom_out(g_gps))
GAR_HANDLER(zoom_in_key, keys::zoom_in(g_gps))
GAR_HANDLER(msg_key, keys::msg(g_gps))
GAR_HANDLER(inner_knob_second, keys::inner_knob_second(g_gps))
GAR_HANDLER(inner_knob, keys::inner_knob(g_gps, flags))
GAR_HANDLER(clr_key, keys::clr(g_gps))
GAR_HANDLER(ent_key, keys::ent(g_gps))
GAR_HANDLER(direct_to_key, keys::direct_to(g_gps))
GAR_HANDLER(nav_key, keys::nav(g_gps))
GAR_HANDLER(outer_knob_second, keys::outer_knob_second(g_gps))
GAR_HANDLER(outer_knob, keys::outer_knob(g_gps, flags))
GAR_HANDLER(crsr_key, keys::crsr(g_gps))
GAR_HANDLER(rte_key, keys::rte(g_gps))

#undef GAR_HANDLER

}  // namespace gps
