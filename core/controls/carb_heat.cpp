// CARBHT: the carburettor heat knob. The host sends the on/off event itself;
// the gauge only shows the knob in or out.
#include "core/gauges.h"

namespace core {
namespace {

constexpr uint32_t kCarbHeatToggle = 65571;  // 0x10023

alignas(8) gf::TokenVar carb_heat = gf::token_var(742);

void GAUGE_CALL carb_heat_callback(gf::GaugeHeader* gauge, int32_t service, uint32_t);

gf::StaticImageElement carb_heat_background = gf::static_image(4656, {}, 0x1);
gf::IconElement700 carb_heat_knob_in = gf::plain_icon(4624, {}, 0x3);
gf::IconElement700 carb_heat_knob_out = gf::plain_icon(4640, {}, 0x3);

gf::MouseRect carb_heat_mouse[] = {
    gf::parent({}, 0xA00F),
    gf::event_child({0, 0, 45, 67}, gf::kHandCursor, gf::kClickMask, kCarbHeatToggle),
    gf::parent_end(),
    gf::list_end(),
};

}  // namespace

GAUGE_700(CARBHT, 45, carb_heat_mouse, carb_heat_callback, carb_heat_background, carb_heat_knob_in,
          carb_heat_knob_out);

namespace {

void GAUGE_CALL carb_heat_callback(gf::GaugeHeader* gauge, int32_t service, uint32_t) {
  if (service != gf::kServicePreUpdate) return;
  bool on = gf::read_on(carb_heat);
  gf::Element* first = gf::first_element(gauge);
  gf::show_if(first, 1, !on);
  gf::show_if(first, 2, on);
}

}  // namespace
}  // namespace core
