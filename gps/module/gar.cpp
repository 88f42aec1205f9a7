// GAR: the navigator's one gauge. The host draws the bezel; the module draws
// the screen itself on the surface of the second image (gps/screen).
#include "gps/module/gar.h"

#include "gauge_frame/define.h"
#include "gps/module/frame.h"
#include "gps/pages/keys.h"
#include "gps/state.h"

namespace gps {

using gf::child;
using gf::parent;
using gf::parent_end;
using gf::tooltip;


static gf::StaticImageElement gar_bezel = gf::static_image(kBezelBitmap, {0, 0}, 0x1);
// The callback draws on this image, not on the bezel: it takes the first child of the gauge's
// first element and gives up unless that is a static image. At 270 x 80 pixels from (49, 21) it
// covers x 49 to 318 and y 21 to 100 of the bezel.
static gf::StaticImageElement gar_screen = gf::static_image(kScreenBitmap, {49, 21}, 0x26);

// Expands to three separate list entries, so the commas must stay outside any parentheses.
#define GAR_TIP(x, y, w, h, text) parent({x, y, w, h}), tooltip(text), parent_end()

// The g_gps tooltips are buffers that set_tooltip refills while the gauge runs. The area at (91,
// 107) reads "Zoom Out Key" until draw() finds a direct-to entry in duplicate mode, then "Select
// Next Duplicate Waypoint". Of the handlers here, only inner_knob and outer_knob pass their mouse
// flags on to the page logic.
static gf::MouseRect gar_mouse[] = {
    parent(),
    GAR_TIP(0, 0, 423, 138, "GPS VX880 IFR Navigation System"),
    GAR_TIP(48, 20, 270, 80, g_gps.tooltip_a),
    GAR_TIP(247, 107, 31, 31, "Nav Key"),
    GAR_TIP(12, 98, 31, 31, "Power On/Off"),
    GAR_TIP(91, 107, 31, 31, g_gps.tooltip_b),
    GAR_TIP(52, 107, 31, 31, g_gps.tooltip_c),
    GAR_TIP(286, 107, 31, 31, "Display/Cancel Message"),
    GAR_TIP(362, 9, 22, 35, "Clear Key"),
    GAR_TIP(389, 9, 22, 35, "Enter Key"),
    GAR_TIP(335, 9, 22, 35, "Direct To Key"),
    GAR_TIP(331, 47, 31, 31, "Cursor Key"),
    GAR_TIP(363, 72, 30, 66, g_gps.tooltip_d),
    GAR_TIP(397, 72, 30, 66, g_gps.tooltip_e),
    GAR_TIP(170, 107, 31, 31, "Route Key"),
    child({12, 98, 31, 31}, gf::kHandCursor, gf::kLeftMask, power_knob),
    child({0, 0, 0, 0}, gf::kStepCursor, gf::kLeftHeldMask, brightness_up_area),
    child({0, 0, 0, 0}, gf::kSecondCursor, gf::kLeftHeldMask, brightness_down_area),
    child({91, 107, 31, 31}, gf::kHandCursor, gf::kLeftHeldMask, zoom_out_key),
    child({52, 107, 31, 31}, gf::kHandCursor, gf::kLeftHeldMask, zoom_in_key),
    child({286, 107, 31, 31}, gf::kHandCursor, gf::kLeftMask, msg_key),
    child({0, 0, 0, 0}, gf::kSecondCursor, gf::kKnobMask, inner_knob_second),
    child({397, 72, 30, 66}, gf::kStepCursor, gf::kKnobMask, inner_knob),
    child({362, 9, 22, 35}, gf::kHandCursor, gf::kLeftMask, clr_key),
    child({389, 9, 22, 35}, gf::kHandCursor, gf::kLeftMask, ent_key),
    child({335, 9, 22, 35}, gf::kHandCursor, gf::kLeftMask, direct_to_key),
    child({247, 107, 31, 31}, gf::kHandCursor, gf::kLeftMask, nav_key),
    child({0, 0, 0, 0}, gf::kSecondCursor, gf::kKnobMask, outer_knob_second),
    child({363, 72, 30, 66}, gf::kStepCursor, gf::kKnobMask, outer_knob),
    child({331, 47, 31, 31}, gf::kHandCursor, gf::kLeftMask, crsr_key),
    child({170, 107, 31, 31}, gf::kHandCursor, gf::kLeftMask, rte_key),
    parent_end(),
    gf::list_end(),
};
#undef GAR_TIP

// One opening parent, 14 tips of three entries, 16 click areas and two closing entries make 61. A
// new tip adds 3 to the sum and a new click area adds 1, so the formula has to change with the
// list.
static_assert(sizeof gar_mouse / sizeof gar_mouse[0] == 1 + 14 * 3 + 16 + 2, "GAR mouse list");

}  // namespace gps

using gps::gar_bezel;
using gps::gar_mouse;
using gps::gar_screen;
// Defines GAR_gauge, whose head the linkage below hands out, so it must come first.
GAUGE_800(GAR, 423, gar_mouse, gps::gar_callback, gar_bezel, gar_screen);

// The module has no start or stop routine of its own: loading and releasing happen in
// gar_callback, by service code.
GAUGE_LINKAGE(0x800, gf::no_module_routine, gf::no_module_routine, &GAR_gauge.head);
