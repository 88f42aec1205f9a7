// FUEL, OIL, EGT, FPRESS, MAP, VC_MAP and FPUMP: the round and paired engine
// dials and the electric fuel pump switch.
//
// FUEL and OIL draw, in chain order, the face, the two needles, the strip over
// their pivots and the two readouts: the needles lie above the face and below
// the bezel strip, as on the edgewise gauges, and a readout shown covers its
// half of the dial.
#include <cmath>

#include "core/instruments/engine_instruments.h"
#include "core/instruments/engine_readouts.h"
#include "core/services/sound.h"

namespace core {
namespace {

using engine::clamp;
using engine::engine_failures;
using engine::needle_token;
using engine::readout;
using engine::string_token;

// Host token numbers. Those that drive a dial are attached to its needle, and where there is a
// readout to that as well, so needle and text each carry a token of their own.
constexpr uint32_t kFuelLeft = 304;
constexpr uint32_t kFuelRight = 303;
constexpr uint32_t kOilTemp = 416;
constexpr uint32_t kOilPress = 148;
constexpr uint32_t kEgt = 144;
constexpr uint32_t kEgtReference = 145;
constexpr uint32_t kManifold = 152;
constexpr uint32_t kFuelPressure = 157;
constexpr uint32_t kFuelPump = 367;
constexpr uint32_t kBusPowered = 769;

constexpr uint32_t kEgtReferenceDown = 66082;
constexpr uint32_t kEgtReferenceUp = 66081;
constexpr uint32_t kEgtReferenceSet = 66083;
// Just under half of the 0 to 16384 travel, so a freshly installed gauge shows the pointer near
// the middle of its sweep.
constexpr double kEgtReferenceInstalled = 8150;
constexpr uint32_t kFuelPumpToggle = 66339;

constexpr uint32_t kEgtHelp = 43805;       // 0xAB1D
constexpr uint32_t kEngineHelp = 43820;    // 0xAB2C
constexpr uint32_t kManifoldHelp = 43846;  // 0xAB46

// These serve the knob and service callbacks, which are not handed an element whose token they
// could read.
alignas(8) gf::TokenVar egt_reference = gf::token_var(kEgtReference);
alignas(8) gf::TokenVar fuel_pump = gf::token_var(kFuelPump);
alignas(8) gf::TokenVar bus_powered = gf::token_var(kBusPowered);

constexpr gf::Colours kReadoutColours{0x00FFFF, 0x000000, 0x00FFFF};

// max_length counts the number and its unit together: "12.3 G" takes 6 of the 7 characters on
// FUEL, and "29 HG" takes all 5 on MAP.
constexpr gf::StringElement readout_box(gf::Pos at, int32_t w, int32_t h, int32_t max_length,
                                        uint32_t token, gf::ElementCallback callback) {
  return gf::string_element(at, w, h, kReadoutColours, gf::kArialBold, 0x5, max_length, callback,
                            token, 0, 0, 0x7, engine_failures);
}

// Taking the table as an array reference lets N be deduced, so an entry can be added without a
// count to keep in step. The failure list is always attached here; a needle that must keep working
// calls gf::needle directly, as the EGT reference does.
template <size_t N>
gf::NeedleElement dial_needle(uint32_t bitmap, gf::Pos pivot, gf::Pos bitmap_pivot, uint32_t token,
                              gf::ElementCallback callback, gf::NonlinearityEntry (&table)[N]) {
  return gf::needle(bitmap, pivot, bitmap_pivot, 0x4083, token, callback, table, 6,
                    engine_failures);
}

// ---- FUEL --------------------------------------------------------------------

double GAUGE_CALL fuel_left_needle(gf::Element* e) {
  // The step is stored back in the shared variable, so the speed depends on how often this runs:
  // from 0 to 10 gallons takes about 100 calls. Any further caller that stepped the same variable
  // would make the needle move faster.
  fuel_left_shown = fuel_lag_step(fuel_left_shown, needle_token(e));
  return fuel_left_shown;
}
double GAUGE_CALL fuel_right_needle(gf::Element* e) {
  fuel_right_shown = fuel_lag_step(fuel_right_shown, needle_token(e));
  return fuel_right_shown;
}
double GAUGE_CALL fuel_left_readout(gf::Element* e) {
  // Prints the lagged quantity rather than the element's own token, so the text agrees with the
  // needle while it is still climbing. It only reads the variable; stepping it is left to the
  // needle callback.
  readout(e, readout_fuel_left == 1, "%3.1f%s", fuel_left_shown, engine::kGallons);
  return fuel_left_shown;
}
double GAUGE_CALL fuel_right_readout(gf::Element* e) {
  readout(e, readout_fuel_right == 1, "%3.1f%s", fuel_right_shown, engine::kGallons);
  return fuel_right_shown;
}

// Each entry is a point on the dial and the gallons it stands for, in rising order. The scale is
// uneven: 0 to 10 gallons spans 22 pixels across, while 10 to 13 takes another 15.
gf::NonlinearityEntry fuel_left_table[] = {{4, 11, 0, {}}, {26, 12, 10, {}}, {41, 12, 13, {}}};
gf::NonlinearityEntry fuel_right_table[] = {{68, 11, 0, {}}, {88, 12, 10, {}}, {104, 12, 13, {}}};
gf::StaticImageElement fuel_face = gf::static_image(4736, {}, 0x4002);
gf::NeedleElement fuel_left =
    dial_needle(4752, {26, 41}, {1, 3}, kFuelLeft, fuel_left_needle, fuel_left_table);
gf::NeedleElement fuel_right =
    dial_needle(4752, {88, 41}, {1, 3}, kFuelRight, fuel_right_needle, fuel_right_table);
gf::IconElement700 fuel_strip = gf::plain_icon(4864, {0, 32}, 0x3);
gf::StringElement fuel_left_text = readout_box({5, 11}, 55, 22, 7, kFuelLeft, fuel_left_readout);
gf::StringElement fuel_right_text =
    readout_box({65, 11}, 55, 22, 7, kFuelRight, fuel_right_readout);

// A mouse callback receives no user data, so the flag is a template argument and each readout gets
// its own instantiation.
template <int& Flag>
uint32_t GAUGE_CALL toggle_click(gf::MousePosition*, uint32_t) {
  toggle_readout(Flag);
  return 0;
}
// readout_map is a double and cannot bind to the int& parameter of toggle_click, so it needs this
// callback and the double overload of toggle_readout.
uint32_t GAUGE_CALL map_click(gf::MousePosition*, uint32_t) {
  toggle_readout(readout_map);
  return 0;
}

// Two halves, each its own tooltip and readout.
constexpr gf::Box kLeftHalf{0, 0, 52, 32};
constexpr gf::Box kRightHalf{60, 0, 52, 32};
// Measured from the enclosing half, not from the gauge, so one box serves both: inside kRightHalf
// it starts at x 60. The strip from x 52 to 60 belongs to neither half.
constexpr gf::Box kHalf{0, 0, 52, 32};

// Each parent needs its own parent_end, and list_end must come last. The inner parents keep each
// tooltip with the click area of the same tank.
gf::MouseRect fuel_mouse[] = {
    gf::parent(),
    gf::parent(kLeftHalf),
    gf::tooltip("Fuel Quantity Left"),
    gf::child(kHalf, gf::kHandCursor, gf::kClickMask, toggle_click<readout_fuel_left>),
    gf::parent_end(),
    gf::parent(kRightHalf),
    gf::tooltip("Fuel Quantity Right"),
    gf::child(kHalf, gf::kHandCursor, gf::kClickMask, toggle_click<readout_fuel_right>),
    gf::parent_end(),
    gf::parent_end(),
    gf::list_end(),
};

// ---- OIL ---------------------------------------------------------------------

double GAUGE_CALL oil_temp_needle(gf::Element* e) { return engine::fahrenheit(needle_token(e)); }
// Stays in raw units because oil_press_table is in raw units too; 29789 is the table's last point,
// about 100 psi.
double GAUGE_CALL oil_press_needle(gf::Element* e) { return clamp(needle_token(e), 0.0, 29789.0); }
double GAUGE_CALL oil_temp_readout(gf::Element* e) {
  // The conversion also clamps to 0..245, so text and needle stop together: 639.67 Rankine gives
  // 180, and a token that is no number reads 0.
  double f = engine::fahrenheit(string_token(e));
  readout(e, readout_oil_temp == 1, "%3.0f%s", f, engine::kFahrenheit);
  return f;
}
double GAUGE_CALL oil_press_readout(gf::Element* e) {
  // Not clamped, unlike the needle: raw 35747 prints as 120 PSI while the needle stays at the 100
  // psi end.
  double psi = string_token(e) / engine::kRawPerPsi;
  readout(e, readout_oil_press == 1, "%3.0f%s", psi, engine::kPsi);
  return psi;
}

gf::NonlinearityEntry oil_temp_table[] = {{7, 11, 0, {}}, {41, 12, 245, {}}};
// Raw pressures: 17873 is about 60 psi, so the middle point splits the dial at 60 of 100.
gf::NonlinearityEntry oil_press_table[] = {
    {65, 13, 0, {}}, {89, 10, 17873, {}}, {106, 11, 29789, {}}};
gf::StaticImageElement oil_face = gf::static_image(4896, {}, 0x4001);
gf::NeedleElement oil_temp =
    dial_needle(4912, {24, 39}, {1, 3}, kOilTemp, oil_temp_needle, oil_temp_table);
gf::NeedleElement oil_press =
    dial_needle(4912, {85, 39}, {1, 3}, kOilPress, oil_press_needle, oil_press_table);
gf::IconElement700 oil_strip = gf::plain_icon(4928, {0, 32}, 0x3);
gf::StringElement oil_temp_text = readout_box({5, 11}, 55, 22, 7, kOilTemp, oil_temp_readout);
gf::StringElement oil_press_text = readout_box({65, 11}, 55, 22, 7, kOilPress, oil_press_readout);

gf::MouseRect oil_mouse[] = {
    gf::parent(),
    gf::parent(kLeftHalf),
    gf::tooltip("Oil Temperature"),
    gf::child(kHalf, gf::kHandCursor, gf::kClickMask, toggle_click<readout_oil_temp>),
    gf::parent_end(),
    gf::parent(kRightHalf),
    gf::tooltip("Oil Pressure"),
    gf::child(kHalf, gf::kHandCursor, gf::kClickMask, toggle_click<readout_oil_press>),
    gf::parent_end(),
    gf::parent_end(),
    gf::list_end(),
};

// ---- EGT ---------------------------------------------------------------------

// The dial ends at 7000; below it the table's first point holds the needle.
double GAUGE_CALL egt_needle(gf::Element* e) {
  double v = needle_token(e);
  // Needed before the comparison below, which is false for a NaN and would return it unchanged to
  // the host.
  if (std::isnan(v)) return 0.0;
  return v > 7000.0 ? 7000.0 : v;
}
double GAUGE_CALL egt_reference_needle(gf::Element* e) {
  return clamp(needle_token(e), 0.0, 16384.0);
}

// The points for 2000 and 7000 are the two ends of the reference table, so the reference pointer's
// whole travel sweeps the same arc as those temperatures.
gf::NonlinearityEntry egt_table[] = {
    {4, 50, 0, {}},     {7, 32, 2000, {}},  {20, 23, 3000, {}}, {36, 18, 4000, {}},
    {52, 28, 5000, {}}, {69, 23, 6000, {}}, {82, 32, 7000, {}},
};
gf::NonlinearityEntry egt_reference_table[] = {{7, 32, 0, {}}, {82, 32, 16384, {}}};
gf::StaticImageElement egt_backing = gf::static_image(18752, {}, 0x1);
gf::IconElement700 egt_face = gf::plain_icon(18720, {}, 0x4003);
gf::NeedleElement egt_temperature =
    dial_needle(18704, {45, 70}, {0, 2}, kEgt, egt_needle, egt_table);
// The reference is a setting, not a reading: it moves at once and never fails.
gf::NeedleElement egt_reference_pointer = gf::needle(18736, {45, 70}, {0, 1}, 0x4083, kEgtReference,
                                                     egt_reference_needle, egt_reference_table);
// Last in the EGT chain, so it is drawn over both needles.
gf::IconElement700 egt_bezel = gf::plain_icon(18688, {2, 49}, 0x4003);

// Left lowers the reference, right raises it, each within its travel.
uint32_t GAUGE_CALL egt_knob(gf::MousePosition*, uint32_t flags) {
  // Compared for equality, so flags that hold anything besides the one click do nothing.
  if (flags == gf::kLeftClick) {
    // The limit is tested before the event goes out, and the host does the stepping. At exactly
    // 1000 a left click sends nothing, and a NaN fails both this test and the one for raising.
    if (gf::read_float(egt_reference) > 1000.0) gf::send_key_event(kEgtReferenceDown, 0);
  } else if (flags == gf::kRightClick) {
    if (gf::read_float(egt_reference) < 15000.0) gf::send_key_event(kEgtReferenceUp, 0);
  }
  return 0;
}

gf::MouseRect egt_mouse[] = {
    gf::parent({}, kEgtHelp),
    gf::child({0, 50, 91, 40}, gf::kStepCursor, gf::kKnobMask, egt_knob),
    gf::parent_end(),
    gf::list_end(),
};

void GAUGE_CALL egt_callback(gf::GaugeHeader*, int32_t service, uint32_t) {
  // Sent for the install service alone, so a reference the user has turned since is left as it is
  // by the other services.
  if (service == gf::kServiceInstall)
    gf::send_key_event(kEgtReferenceSet, uint32_t(kEgtReferenceInstalled));
}

// ---- FPRESS ------------------------------------------------------------------

constexpr double kPsiPerPoundsPerSquareFoot = 0.0069444;

double GAUGE_CALL fuel_pressure_needle(gf::Element* e) {
  // Pounds per square foot over 144 give psi: 864 becomes about 6, the table's fourth point.
  // Values from 10 to 15 pass the clamp but lie beyond the last point, which holds the needle.
  return clamp(needle_token(e) * kPsiPerPoundsPerSquareFoot, 0.0, 15.0);
}

gf::NonlinearityEntry fuel_pressure_table[] = {
    {17, 53, 0, {}}, {13, 34, 2, {}}, {24, 19, 4, {}},
    {45, 20, 6, {}}, {57, 35, 8, {}}, {48, 56, 10, {}},
};
gf::StaticImageElement fuel_pressure_face = gf::static_image(18784, {}, 0x4001);
gf::NeedleElement fuel_pressure =
    dial_needle(18768, {33, 39}, {12, 8}, kFuelPressure, fuel_pressure_needle, fuel_pressure_table);

gf::MouseRect fuel_pressure_mouse[] = {
    gf::parent({}, kEngineHelp),
    gf::parent_end(),
    gf::list_end(),
};

// ---- MAP and VC_MAP ----------------------------------------------------------

double inches(double raw) { return raw / engine::kRawPerInch; }

double GAUGE_CALL manifold_needle(gf::Element* e) {
  // Low pressures rest at 10 inches, as does a NaN. The readout is not clamped: raw 8168 prints 8
  // HG while the needle points to 10.
  return clamp(inches(needle_token(e)), 10.0, 35.0);
}
double GAUGE_CALL manifold_readout(gf::Element* e) {
  double hg = inches(string_token(e));
  // The flag is a double, so it is compared with 1.0; any other value hides the text.
  readout(e, readout_map == 1.0, "%2.0f%s", hg, engine::kInches);
  return hg;
}
double GAUGE_CALL vc_manifold_readout(gf::Element* e) {
  double hg = inches(string_token(e));
  // Passing false empties the text on each call, so the twin ignores readout_map even when a click
  // on MAP turns it on.
  readout(e, false, "%2.0f%s", hg, engine::kInches);
  return hg;
}

// Each placement needs records of its own, so the twin is a second instance.
struct ManifoldFace {
  gf::NonlinearityEntry table[7] = {
      {30, 120, 5, {}},  {14, 91, 10, {}},  {22, 46, 15, {}},  {56, 18, 20, {}},
      {101, 17, 25, {}}, {137, 45, 30, {}}, {147, 92, 35, {}},
  };
  gf::StaticImageElement face = gf::static_image(18816, {}, 0x4001);
  gf::NeedleElement needle =
      dial_needle(18800, {79, 81}, {32, 8}, kManifold, manifold_needle, table);
  // Has no initializer because the readout callback is the one thing in which the two instances
  // differ; the constructor fills it in.
  gf::StringElement text;
  explicit ManifoldFace(gf::ElementCallback readout_callback)
      : text(readout_box({44, 64}, 68, 33, 5, kManifold, readout_callback)) {}
};

ManifoldFace manifold(manifold_readout);
ManifoldFace vc_manifold(vc_manifold_readout);

gf::MouseRect manifold_mouse[] = {
    gf::parent({}, kManifoldHelp),
    gf::child({0, 0, 162, 163}, gf::kHandCursor, gf::kClickMask, map_click),
    gf::parent_end(),
    gf::list_end(),
};
// Without a child area the twin offers its help but takes no clicks, so it cannot toggle the panel
// gauge's readout.
gf::MouseRect vc_manifold_mouse[] = {
    gf::parent({}, kManifoldHelp),
    gf::parent_end(),
    gf::list_end(),
};

// ---- FPUMP -------------------------------------------------------------------

double GAUGE_CALL pump_switch(gf::Element* e) {
  // The icon has two pictures, so the token is reduced to index 0 or 1 whatever nonzero value the
  // host uses for on.
  return reinterpret_cast<gf::IconElement700*>(e)->token.value.f != 0.0 ? 1.0 : 0.0;
}

gf::StaticImageElement pump_plate = gf::static_image(20576, {}, 0x1);
gf::IconElement700 pump_lever = gf::icon(20592, 2, {}, 0x3, kFuelPump, 3, pump_switch);

// The host sends the pump's toggle itself; the gauge only hears the result.
gf::MouseRect pump_mouse[] = {
    gf::parent(),
    gf::parent({0, 0, 25, 45}),
    gf::tooltip("Electric Fuel Pump Switch"),
    gf::event_child({0, 0, 25, 45}, gf::kHandCursor, gf::kClickMask, kFuelPumpToggle),
    gf::parent_end(),
    gf::parent_end(),
    gf::list_end(),
};

// The pump hums while it is switched on and the bus feeds it.
void GAUGE_CALL pump_callback(gf::GaugeHeader*, int32_t service, uint32_t) {
  if (service != gf::kServicePreUpdate) return;
  // Runs at each pre-update and follows the switch token, so the sound is right however the pump
  // was switched, not just after a click here.
  if (gf::read_on(fuel_pump))
    sound_play(snd_fuel_pump, 1);
  else
    sound_stop(snd_fuel_pump);
  // Must come after the switch test: a dead bus then overrides the play request made just above.
  // In the reverse order a switched-on pump would hum without power.
  if (gf::read_float(bus_powered) == 0.0) sound_stop(snd_fuel_pump);
}

// For the gauges that have no service work; their needles and readouts are driven by element
// callbacks alone.
void GAUGE_CALL quiet_callback(gf::GaugeHeader*, int32_t, uint32_t) {}

}  // namespace

// The elements are listed back to front, and that order is the drawing order. Moving the strip
// ahead of the needles would leave their pivots uncovered.
GAUGE_700(FUEL, 114, fuel_mouse, quiet_callback, fuel_face, fuel_left, fuel_right, fuel_strip,
          fuel_left_text, fuel_right_text);
GAUGE_700(OIL, 114, oil_mouse, quiet_callback, oil_face, oil_temp, oil_press, oil_strip,
          oil_temp_text, oil_press_text);
GAUGE_700(EGT, 61, egt_mouse, egt_callback, egt_backing, egt_face, egt_temperature,
          egt_reference_pointer, egt_bezel);
GAUGE_700(FPRESS, 47, fuel_pressure_mouse, quiet_callback, fuel_pressure_face, fuel_pressure);
GAUGE_700(MAP, 110, manifold_mouse, quiet_callback, manifold.face, manifold.needle, manifold.text);
// Uses the members of vc_manifold throughout; the element records must not be mixed with those of
// MAP, although both needles run the same callback.
GAUGE_700(VC_MAP, 110, vc_manifold_mouse, quiet_callback, vc_manifold.face, vc_manifold.needle,
          vc_manifold.text);
GAUGE_700(FPUMP, 25, pump_mouse, pump_callback, pump_plate, pump_lever);

}  // namespace core
