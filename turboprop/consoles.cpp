// MOH, the power-lever quadrant seen from the pilot's seat; OH, the centre
// console seen from above; GPS, the NAV/GPS source switch. The lever pictures
// and knob travels come from the levers' host values, which may stand
// anywhere, so each conversion has a rest position for a value it cannot use.
#include <cmath>
#include <cstdint>

#include "gauge_frame/define.h"
#include "turboprop/panels.h"

namespace tp {

// Turns the host's lever and switch values into picture numbers, knob offsets and needle readings,
// and turns mouse clicks into key events. Each element's callback reads its own token and passes
// it through a conversion that settles values a picture or travel cannot use. Clicks do not redraw
// anything themselves: they send an event, and the picture follows once the token reads
// differently. The generator switches are the exception, since their state lives in these two
// variables, written by the OH clicks and read by the OH icons. Each gauge macro near the end ties
// together the elements, click areas and callback defined above it.
int32_t gen_switch_1 = 1, gen_switch_2 = 1;

// Converting a NaN or an out-of-range double to an integer is undefined in C++, so those cases are
// settled before the cast. NaN gives the fallback and values beyond either end stick at that end;
// anything between is cut toward zero.
int32_t to_int(double v, int32_t fallback) {
  if (std::isnan(v)) return fallback;
  if (v <= -2147483648.0) return INT32_MIN;
  if (v >= 2147483647.0) return INT32_MAX;
  return int32_t(v);
}

namespace {
constexpr double kPercentPerUnit = 0.006103515625;  // 100 / 16384
constexpr double kLeverFull = 16383;
}  // namespace

// The switch-over lies at 819.2 units: 819 is 4.9988 percent and gives 0, 820 is 5.0049 percent
// and gives 1. A NaN fails the comparison and also gives 0.
int lever_picture(double v) { return v * kPercentPerUnit >= 5 ? 1 : 0; }

// Upper bounds of the pictures 0 (idle) to 9; above 95 percent is full
// (10), at -10 or below full reverse (11).
int power_lever_picture(double v) {
  double percent = v * kPercentPerUnit;
  if (std::isnan(percent)) return 0;
  // Tested before the table, which would otherwise show every negative value as idle. -10 percent
  // is -1638.4 units, so -1638 still shows picture 0 and -1639 shows 11.
  if (percent <= -10) return 11;
  static const double kUpTo[] = {5, 15, 25, 35, 45, 55, 65, 75, 85, 95};
  // Counts the bounds the lever has passed; a value equal to a bound stays in the lower picture.
  // 8192 units is 50 percent, which exceeds 5 to 45 and stops at 55, giving picture 5. Testing
  // picture < 10 first keeps the index inside the ten entries.
  int picture = 0;
  while (picture < 10 && percent > kUpTo[picture]) ++picture;
  return picture;
}

// A lever below its up stop shows up: the detent is taken as an unsigned
// number, and a negative one would otherwise wrap to fully down.
int flap_lever_picture(double v) {
  // The product runs from 0 to 350 over 16384 units and is cut to a whole number before the bounds
  // apply: 8192 gives 175 and picture 2, while 140.9 counts as 140 and stays in picture 1. NaN
  // takes the fallback 0, and infinities saturate, so they land in the first or last picture.
  int32_t d = to_int(v * 0.00006103515625 * 350, 0);
  if (d <= 0) return 0;
  if (d <= 140) return 1;
  if (d <= 210) return 2;
  if (d <= 310) return 3;
  return 4;
}

// 64-bit so that a position far outside the area cannot overflow.
uint32_t throttle_click_value(int32_t y) {
  // Multiplying before dividing keeps the precision. The scale spans 56 rows, from y = 61 for 0 up
  // to y = 5 for 16383; y = 33 gives 28 * 16383 / 56 = 8191.
  int64_t value = (61 - int64_t(y)) * 16383 / 56;
  // Rows below 61 give a negative value, which must be caught before the unsigned conversion turns
  // it into a huge one.
  if (value < 0) return 0;
  return uint32_t(value > int64_t(kLeverFull) ? int64_t(kLeverFull) : value);
}

namespace {

// The landing and taxi events are shared by the click areas of MOH and OH, so both views work the
// same lights.
constexpr uint32_t kLandingLights = 65751;                      // 0x100D7
constexpr uint32_t kTaxiLights = 66240;                         // 0x102C0
constexpr uint32_t kPowerLever1 = 65820, kPowerLever2 = 65821;  // 0x1011C, 0x1011D
constexpr uint32_t kNavGpsToggle = 66375;                       // 0x10347

// NaN compares unequal to 0, so without the first test an unusable reading would count as on. Any
// other nonzero value, negative ones included, is on.
bool on(double v) { return !std::isnan(v) && v != 0; }
// The cast is unchecked: a callback using this may only be attached to an IconElement800.
// slider_token has the same rule for SliderElement.
double icon_token(gf::Element* e) {
  return reinterpret_cast<gf::IconElement800*>(e)->token.value.f;
}
double slider_token(gf::Element* e, bool y) {
  auto* s = reinterpret_cast<gf::SliderElement*>(e);
  return (y ? s->y_token : s->x_token).value.f;
}
// A travel the host cannot give rests at 0.
double travel(double v) { return std::isfinite(v) ? v : 0; }

double GAUGE_CALL condition_lever(gf::Element* e) { return lever_picture(icon_token(e)); }
double GAUGE_CALL power_lever(gf::Element* e) { return power_lever_picture(icon_token(e)); }
double GAUGE_CALL flap_lever(gf::Element* e) { return flap_lever_picture(icon_token(e)); }
// This and second_when_on exist because the bitmaps differ in which of their two pictures shows
// the switch on.
double GAUGE_CALL first_when_on(gf::Element* e) { return on(icon_token(e)) ? 0 : 1; }
double GAUGE_CALL second_when_on(gf::Element* e) { return on(icon_token(e)) ? 1 : 0; }
// Ignores the element and its token; the picture comes from the module's own switch alone.
double GAUGE_CALL gen_1_picture(gf::Element*) { return gen_switch_1 ? 0 : 1; }
double GAUGE_CALL gen_2_picture(gf::Element*) { return gen_switch_2 ? 0 : 1; }

// ---- MOH ----------------------------------------------------------------------

double GAUGE_CALL flap_pointer_x(gf::Element* e) {
  // The factor is 12 / 16384, so full travel moves the pointer 12 pixels across; flap_pointer_y
  // uses 56 / 16384 for 56 pixels along the other axis.
  return travel(slider_token(e, false) * 0.000732421875);
}
double GAUGE_CALL flap_pointer_y(gf::Element* e) {
  return travel(slider_token(e, true) * 0.00341796875);
}

gf::StaticImageElement moh_quadrant = gf::static_image(0x700, {}, 0x3);
gf::StaticImageElement moh_flap_scale = gf::static_image(0x710, {336, 152}, 0x4003);
gf::SliderElement moh_flap_pointer =
    gf::slider(0x720, {354, 162}, 0x4003, {329, -1, flap_pointer_x}, {329, 1, flap_pointer_y});
auto moh_condition_2 =
    gf::icon<gf::IconElement800>(0x750, 2, {466, 0}, 0x3, 165, 3, condition_lever);
auto moh_condition_1 =
    gf::icon<gf::IconElement800>(0x760, 2, {438, 0}, 0x3, 130, 3, condition_lever);
auto moh_propeller_2 =
    gf::icon<gf::IconElement800>(0x770, 2, {383, 0}, 0x3, 164, 3, condition_lever);
auto moh_propeller_1 =
    gf::icon<gf::IconElement800>(0x780, 2, {329, 0}, 0x3, 129, 3, condition_lever);
// Twelve pictures, one for each result of power_lever_picture, 0 to 11. A change to the count
// there needs a bitmap with as many pictures.
auto moh_power_2 = gf::icon<gf::IconElement800>(0x790, 12, {231, 0}, 0x3, 163, 3, power_lever);
auto moh_power_1 = gf::icon<gf::IconElement800>(0x730, 12, {143, 0}, 0x3, 128, 3, power_lever);
auto moh_landing = gf::icon<gf::IconElement800>(0x800, 2, {0, 0}, 0x3, 14, 0, first_when_on);
auto moh_taxi = gf::icon<gf::IconElement800>(0x810, 2, {100, 1}, 0x3, 369, 0, first_when_on);

gf::MouseRect moh_mouse[] = {
    gf::parent(),
    gf::event_child({0, 0, 89, 58}, gf::kHandCursor, gf::kLeftMask, kLandingLights),
    gf::event_child({96, 0, 27, 40}, gf::kHandCursor, gf::kLeftMask, kTaxiLights),
    gf::parent_end(),
    gf::list_end(),
};

// ---- OH -----------------------------------------------------------------------

void GAUGE_CALL oh_callback(gf::GaugeHeader*, int32_t, uint32_t) {}

// Forward travel and the shorter reverse travel have their own scales.
double GAUGE_CALL power_knob(gf::Element* e) {
  // Forward travel is 81 pixels per 16384 units and reverse 180 per 16384, so 8192 gives 40.5 and
  // -4096 gives -45. A NaN takes the reverse branch, stays NaN and is set to 0 by travel.
  double v = slider_token(e, true);
  return travel(v >= 0 ? v * 0.00494384765625 : v * 0.010986328125);
}
double GAUGE_CALL propeller_knob(gf::Element* e) {
  // 140 pixels per 16384 units. Unlike the power knob there is no reverse range, so negative
  // travel is held at 0.
  double y = travel(slider_token(e, true) * 0.008544921875);
  return y < 0 ? 0 : y;
}
// The OAT needle rests at the bottom of its dial for a reading it cannot use.
double GAUGE_CALL outside_air_temperature(gf::Element* e) {
  double t = reinterpret_cast<gf::NeedleElement*>(e)->token.value.f;
  // Written as a negated comparison so that NaN is caught along with readings below -50; t < -50
  // would let it through to the needle.
  if (!(t >= -50)) return -50;
  return t > 60 ? 60 : t;
}

// Sends no key event: only the flag changes, and the icon shows it at its next callback.
uint32_t GAUGE_CALL gen_1_toggle(gf::MousePosition*, uint32_t) {
  gen_switch_1 = !gen_switch_1;
  return 1;
}
uint32_t GAUGE_CALL gen_2_toggle(gf::MousePosition*, uint32_t) {
  gen_switch_2 = !gen_switch_2;
  return 1;
}
uint32_t GAUGE_CALL throttle_click(gf::MousePosition* at, uint32_t) {
  // One click sets both power levers to the same value. A missing position counts as y = 0, which
  // lies beyond the top of the scale and gives 16383.
  uint32_t value = throttle_click_value(at ? at->y : 0);
  gf::send_key_event(kPowerLever1, value);
  gf::send_key_event(kPowerLever2, value);
  return 1;
}

// Dial points with their readings, in rising order. The first and last readings are the limits in
// outside_air_temperature; move them together.
gf::NonlinearityEntry oat_table[] = {
    {17, 108, -50, {}}, {11, 99, -40, {}}, {30, 62, 0, {}}, {62, 85, 40, {}}, {53, 108, 60, {}}};

// Shortens the OH icons, most of which have two pictures and mode 3. The flap lever overrides
// both.
template <uint32_t Bitmap, uint32_t Pictures = 2>
constexpr gf::IconElement800 console_icon(gf::Pos at, uint32_t tok, gf::ElementCallback callback,
                                          uint32_t mode = 3) {
  return gf::icon<gf::IconElement800>(Bitmap, Pictures, at, 0x3, tok, mode, callback);
}

gf::StaticImageElement oh_console = gf::static_image(0x900, {}, 0x3);
// The x axis is left empty, so the knob moves only along y. The lever tokens are the ones MOH
// uses, so both views follow the same levers.
gf::SliderElement oh_power_1 = gf::slider(0x910, {108, 243}, 0x3, {}, {128, 1, power_knob});
gf::SliderElement oh_power_2 = gf::slider(0x920, {172, 243}, 0x3, {}, {163, 1, power_knob});
gf::SliderElement oh_propeller_1 = gf::slider(0x930, {243, 190}, 0x3, {}, {129, 1, propeller_knob});
gf::SliderElement oh_propeller_2 = gf::slider(0x940, {282, 190}, 0x3, {}, {164, 1, propeller_knob});
auto oh_fuel_2 = console_icon<0x950>({343, 203}, 165, condition_lever);
auto oh_fuel_1 = console_icon<0x960>({323, 203}, 130, condition_lever);
// Five pictures for the results 0 to 4 of flap_lever_picture.
auto oh_flaps = console_icon<0x970, 5>({203, 7}, 328, flap_lever, 0);
auto oh_start_1 = console_icon<0x980>({42, 260}, 563, first_when_on);
auto oh_start_2 = console_icon<0x980>({75, 260}, 573, first_when_on);
// The token given here has no effect on the picture, because the generator callbacks never read
// it.
auto oh_gen_1 = console_icon<0x990>({44, 297}, 573, gen_1_picture);
auto oh_gen_2 = console_icon<0x990>({77, 297}, 573, gen_2_picture);
auto oh_landing = console_icon<0x1000>({20, 323}, 14, second_when_on);
auto oh_taxi = console_icon<0x990>({90, 327}, 369, first_when_on);
auto oh_pitot = console_icon<0x1010>({453, 297}, 13, first_when_on);
auto oh_anti_ice = console_icon<0x1010>({421, 297}, 742, first_when_on);
auto oh_nav = console_icon<0x1010>({410, 327}, 619, first_when_on);
auto oh_beacon = console_icon<0x1010>({439, 327}, 368, first_when_on);
auto oh_panel = console_icon<0x1010>({466, 327}, 10, first_when_on);
gf::NeedleElement oh_oat =
    gf::needle(0x1020, {37, 85}, {14, 2}, 0x3, 800, outside_air_temperature, oat_table, 6);

// The generator areas and the power lever area call functions here; the others send their event
// directly. Each propeller and fuel lever has two areas, one above the other, with separate
// events.
gf::MouseRect oh_mouse[] = {
    gf::parent(),
    gf::event_child({40, 256, 23, 35}, gf::kHandCursor, gf::kLeftHeldMask, 66300),  // ENG START 1
    gf::event_child({70, 256, 23, 35}, gf::kHandCursor, gf::kLeftHeldMask, 66301),  // ENG START 2
    gf::child({39, 293, 21, 23}, gf::kHandCursor, gf::kLeftMask, gen_1_toggle),
    gf::child({72, 293, 21, 23}, gf::kHandCursor, gf::kLeftMask, gen_2_toggle),
    gf::event_child({451, 294, 18, 26}, gf::kHandCursor, gf::kLeftMask, 65858),  // PITOT
    gf::event_child({418, 294, 18, 26}, gf::kHandCursor, gf::kLeftMask, 65571),  // WING anti-ice
    gf::event_child({19, 319, 60, 24}, gf::kHandCursor, gf::kLeftMask, kLandingLights),
    gf::event_child({86, 320, 18, 24}, gf::kHandCursor, gf::kLeftMask, kTaxiLights),
    gf::event_child({408, 324, 18, 26}, gf::kHandCursor, gf::kLeftMask, 66379),  // NAV
    gf::event_child({436, 324, 18, 26}, gf::kHandCursor, gf::kLeftMask, 66239),  // BCN
    gf::event_child({462, 324, 18, 26}, gf::kHandCursor, gf::kLeftMask, 65750),  // PANEL
    gf::child({132, 237, 88, 141}, gf::kHandCursor, gf::kLeftMask, throttle_click),
    // Propeller levers: the lower half pulls back, the upper half pushes forward.
    gf::event_child({236, 265, 35, 106}, gf::kStepCursor, gf::kLeftHeldMask, 66004),
    gf::event_child({236, 158, 35, 106}, gf::kSecondCursor, gf::kLeftHeldMask, 66006),
    gf::event_child({273, 265, 35, 106}, gf::kStepCursor, gf::kLeftHeldMask, 66009),
    gf::event_child({273, 158, 35, 106}, gf::kSecondCursor, gf::kLeftHeldMask, 66011),
    // Fuel (condition) levers, likewise.
    gf::event_child({319, 286, 21, 95}, gf::kStepCursor, gf::kLeftMask, 65983),
    gf::event_child({319, 190, 21, 95}, gf::kSecondCursor, gf::kLeftMask, 65987),
    gf::event_child({341, 286, 21, 95}, gf::kStepCursor, gf::kLeftMask, 65988),
    gf::event_child({341, 190, 21, 95}, gf::kSecondCursor, gf::kLeftMask, 65992),
    // The flap lever: the upper half one notch up, the lower half one down.
    gf::event_child({188, 8, 72, 56}, gf::kSecondCursor, gf::kLeftMask, 65759),
    gf::event_child({188, 65, 72, 56}, gf::kStepCursor, gf::kLeftMask, 65758),
    gf::parent_end(),
    gf::list_end(),
};

// ---- GPS ----------------------------------------------------------------------

// Any other source value is not a switch position: the toggle is hidden.
double GAUGE_CALL source_switch(gf::Element* e) {
  // Compared exactly, so fractions and NaN match neither position and hide the toggle.
  double v = icon_token(e);
  if (v == 0) return 0;
  if (v == 1) return 1;
  return kHidden;
}

gf::StaticImageElement gps_plate = gf::static_image(0x1100, {}, 0x3);
auto gps_toggle = gf::icon<gf::IconElement800>(0x1110, 2, {9, 6}, 0x3, 848, 3, source_switch);

// A single area spans the full width of the gauge, so the plate around the toggle can be clicked
// too.
gf::MouseRect gps_mouse[] = {
    gf::parent(),
    gf::event_child({0, 0, 42, 39}, gf::kHandCursor, gf::kLeftMask, kNavGpsToggle),
    gf::parent_end(),
    gf::list_end(),
};

}  // namespace

GAUGE_800(MOH, 576, moh_mouse, nullptr, moh_quadrant, moh_flap_scale, moh_flap_pointer,
          moh_condition_2, moh_condition_1, moh_propeller_2, moh_propeller_1, moh_power_2,
          moh_power_1, moh_landing, moh_taxi);
// Elements are drawn in the order listed, so the console background must come first or it would
// cover the levers and switches.
GAUGE_800(OH, 512, oh_mouse, oh_callback, oh_console, oh_power_1, oh_power_2, oh_propeller_1,
          oh_propeller_2, oh_fuel_2, oh_fuel_1, oh_flaps, oh_start_1, oh_start_2, oh_gen_1,
          oh_gen_2, oh_landing, oh_taxi, oh_pitot, oh_anti_ice, oh_nav, oh_beacon, oh_panel,
          oh_oat);
GAUGE_800(GPS, 42, gps_mouse, nullptr, gps_plate, gps_toggle);

}  // namespace tp
