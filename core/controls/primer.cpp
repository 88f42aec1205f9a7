// PRIMR: the primer. Pulling the knob out sends nothing; pushing it back in
// gives one stroke.
#include "core/gauges.h"

namespace core {

namespace {
bool primer_out = false;  // the knob is pulled out
}  // namespace

namespace {

constexpr uint32_t kPrimerStroke = 66238;  // 0x102BE

uint32_t GAUGE_CALL primer_click(gf::MousePosition*, uint32_t flags);
void GAUGE_CALL primer_callback(gf::GaugeHeader* gauge, int32_t service, uint32_t);

gf::StaticImageElement primer_background = gf::static_image(4208, {}, 0x1);
gf::IconElement700 primer_knob_out = gf::plain_icon(4193, {}, 0x3);
gf::IconElement700 primer_knob_in = gf::plain_icon(4192, {}, 0x3);

gf::MouseRect primer_mouse[] = {
    gf::parent({}, 0xA03D),
    gf::child({0, 0, 75, 77}, gf::kHandCursor, gf::kClickMask, primer_click),
    gf::parent_end(),
    gf::list_end(),
};

}  // namespace

GAUGE_700(PRIMR, 75, primer_mouse, primer_callback, primer_background, primer_knob_out,
          primer_knob_in);

namespace {

uint32_t GAUGE_CALL primer_click(gf::MousePosition*, uint32_t) {
  if (!primer_out) {
    primer_out = true;
  } else {
    primer_out = false;
    gf::send_key_event(kPrimerStroke);
  }
  return 0;
}

void GAUGE_CALL primer_callback(gf::GaugeHeader* gauge, int32_t service, uint32_t) {
  if (service != gf::kServicePreUpdate) return;
  gf::Element* first = gf::first_element(gauge);
  gf::show_if(first, 1, primer_out);
  gf::show_if(first, 2, !primer_out);
}

}  // namespace

}  // namespace core
