// FLAPS and FLAP2: the two flap levers. A left click moves the lever one
// notch, a right click or the second area one notch the other way.
#include "core/gauges.h"

namespace core {
namespace {

// Both gauges send these same two events, through flaps_step or straight from the second mouse
// area, and neither keeps a lever position of its own. What they draw comes back from the host's
// tokens.
constexpr uint32_t kFlapsNotch = 65758;      // 0x100DE
constexpr uint32_t kFlapsNotchBack = 65759;  // 0x100DF

// Only flap2_callback reads this record; FLAPS gets the same token, 328, through its own icon
// element.
alignas(8) gf::TokenVar flap_lever = gf::token_var(328);

// Shared by both gauges. The flags must equal one click code exactly; any other value sends
// nothing.
uint32_t GAUGE_CALL flaps_step(gf::MousePosition*, uint32_t flags) {
  if (flags == gf::kLeftClick)
    gf::send_key_event(kFlapsNotch);
  else if (flags == gf::kRightClick)
    gf::send_key_event(kFlapsNotchBack);
  return 0;
}

// FLAPS has no work to do per service, since flaps_picture picks its image from the icon's token.
void GAUGE_CALL ignore_services(gf::GaugeHeader*, int32_t, uint32_t) {}

// ---- FLAPS --------------------------------------------------------------------

double GAUGE_CALL flaps_picture(gf::Element* element);

gf::StaticImageElement flaps_background = gf::static_image(4688, {}, 0x1);
// The lever at 0 degrees, TO, 10, 20 and 30 degrees.
gf::IconElement700 flaps_lever = gf::icon(4672, 5, {}, 0x3, 328, 3, flaps_picture);

// The child's rectangle is relative to its parent, so it starts at 0 although the area begins at x
// 34.
gf::MouseRect flaps_mouse[] = {
    gf::parent(),
    gf::parent({34, 0, 51, 120}),
    gf::tooltip("Flaps"),
    gf::child({0, 0, 51, 120}, gf::kStepCursor, gf::kClickMask, flaps_step),
    gf::event_child({}, gf::kSecondCursor, gf::kClickStoredMask, kFlapsNotchBack),
    gf::parent_end(),
    gf::parent_end(),
    gf::list_end(),
};

}  // namespace

GAUGE_700(FLAPS, 85, flaps_mouse, ignore_services, flaps_background, flaps_lever);

namespace {

// The notches' bands: a lever between two of them shows fully down.
double GAUGE_CALL flaps_picture(gf::Element* element) {
  double value = reinterpret_cast<gf::IconElement700*>(element)->token.value.f;
  if (value == 0) return 0;
  if (value > 4000 && value < 4500) return 1;
  if (value > 8100 && value < 8500) return 2;
  if (value > 12000 && value < 13000) return 3;
  return 4;
}

// ---- FLAP2 --------------------------------------------------------------------

double GAUGE_CALL flap2_pointer(gf::Element* element);
void GAUGE_CALL flap2_callback(gf::GaugeHeader* gauge, int32_t service, uint32_t);

gf::StaticImageElement flap2_background = gf::static_image(5728, {}, 0x1);
// The pointer follows token 329, while the handle pictures follow the lever token, 328.
gf::SliderElement flap2_pointer_slider =
    gf::slider(5744, {4, 0}, 0x3, {}, {329, 1.0, flap2_pointer});
// The handle from fully down (#2) to up (#5).
gf::IconElement700 flap2_handle_down = gf::plain_icon(5712, {18, 69}, 0x3);
gf::IconElement700 flap2_handle_20 = gf::plain_icon(5696, {13, 45}, 0x3);
gf::IconElement700 flap2_handle_10 = gf::plain_icon(5680, {}, 0x3);
gf::IconElement700 flap2_handle_up = gf::plain_icon(5664, {}, 0x3);

gf::MouseRect flap2_mouse[] = {
    gf::parent(),
    gf::parent({0, 0, 46, 117}),
    gf::tooltip("FLAPS2"),
    gf::child({0, 0, 46, 117}, gf::kStepCursor, gf::kClickMask, flaps_step),
    gf::event_child({}, gf::kSecondCursor, gf::kClickStoredMask, kFlapsNotchBack),
    gf::parent_end(),
    gf::parent_end(),
    gf::list_end(),
};

}  // namespace

// The order matters: flap2_callback addresses these elements by position, with the background as
// 0, the slider as 1 and the handles as 2 to 5.
GAUGE_700(FLAP2, 46, flap2_mouse, flap2_callback, flap2_background, flap2_pointer_slider,
          flap2_handle_down, flap2_handle_20, flap2_handle_10, flap2_handle_up);

namespace {

double GAUGE_CALL flap2_pointer(gf::Element* element) {
  // Scales the token down to the slider's y value: 4800 gives 20.
  return reinterpret_cast<gf::SliderElement*>(element)->y_token.value.f / 240;
}

void GAUGE_CALL flap2_callback(gf::GaugeHeader* gauge, int32_t service, uint32_t) {
  if (service != gf::kServicePreUpdate) return;
  double value = gf::read_float(flap_lever);
  // Fully down is the fallback for any value outside the bands below. For example, 5450 selects
  // element 4, the 10-degree handle, but 7000 leaves 2.
  int shown = 2;
  if (value == 0)
    shown = 5;
  else if (value > 5400 && value < 5500)
    shown = 4;
  else if (value > 10900 && value < 11000)
    shown = 3;
  const gf::ChainElements<6> chain(gf::first_element(gauge));
  // Starts at 2 so the background and the pointer are left alone, and sets all four handles each
  // time so exactly one is visible.
  for (int n = 2; n <= 5; ++n) chain.show_if(n, n == shown);
}

}  // namespace
}  // namespace core
