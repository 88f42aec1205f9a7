// The edgewise engine gauges LFUEL, RFUEL, OILTEMP, OILPRESS, CHT and AMPS
// and their cockpit twins: one face each, told apart by a row of the table
// below. A twin has no mouse areas and never shows its readout; VC_AMPS also
// leaves the lights out of the ammeter's load.
#include <cmath>

#include "core/instruments/engine_instruments.h"
#include "core/instruments/engine_readouts.h"

namespace core {
namespace {

using engine::clamp;
using engine::needle_token;
using engine::string_token;

constexpr uint32_t kEdgewiseHelp = 43820;  // 0xAB2C

enum class Quantity { kFuel, kOilTemp, kOilPress, kCht, kAmps };

struct Edgewise {
  Quantity quantity;
  uint32_t background, needle_bitmap;
  gf::Pos pivot, bitmap_pivot;
  uint32_t token;
  uint32_t strip;
  gf::Pos strip_at;
  gf::Box readout;
  int* flag;
  const char* tooltip;
  gf::Box area;
  gf::NonlinearityEntry table[3];
  uint32_t table_entries;
};

// clang-format off
constexpr Edgewise kLeftFuel{Quantity::kFuel, 20736, 20624, {29, 28}, {1, 1}, 304, 20608, {0, 24},
    {0, 0, 56, 24}, &readout_fuel_left, "Fuel Quantity Left", {0, 0, 56, 31},
    {{9, 6, 0, {}}, {46, 6, 24, {}}}, 2};
constexpr Edgewise kRightFuel{Quantity::kFuel, 20784, 20768, {25, 28}, {1, 1}, 303, 20752, {0, 24},
    {0, 0, 47, 20}, &readout_fuel_right, "Fuel Quantity Right", {0, 0, 56, 31},
    {{7, 4, 0, {}}, {39, 5, 24, {}}}, 2};
constexpr Edgewise kOilTemp{Quantity::kOilTemp, 20832, 20816, {25, 28}, {1, 1}, 416, 20800, {0, 23},
    {0, 0, 49, 22}, &readout_oil_temp, "Oil Temperature", {0, 0, 49, 30},
    {{11, 4, 0, {}}, {42, 5, 245, {}}}, 2};
constexpr Edgewise kOilPress{Quantity::kOilPress, 20880, 20864, {25, 28}, {1, 1}, 148, 20848, {0, 23},
    {0, 0, 56, 24}, &readout_oil_press, "Oil Pressure", {0, 0, 56, 31},
    {{3, 6, 0, {}}, {33, 7, 17873, {}}, {47, 7, 29789, {}}}, 3};
constexpr Edgewise kCht{Quantity::kCht, 21024, 21008, {26, 30}, {1, 1}, 146, 20992, {0, 25},
    {0, 0, 50, 20}, &readout_cht, "CHT", {0, 0, 56, 31},
    {{9, 7, 200, {}}, {43, 7, 500, {}}}, 2};
constexpr Edgewise kAmps{Quantity::kAmps, 16896, 16912, {26, 26}, {1, 1}, 762, 16784, {0, 23},
    {0, 0, 49, 20}, &readout_amps, "Ammeter", {0, 0, 49, 28},
    {{9, 3, -60, {}}, {26, 3, 0, {}}, {42, 3, 60, {}}}, 3};
// clang-format on

// The needle's value: each quantity on its own dial.
template <const Edgewise& R, bool Twin>
double GAUGE_CALL needle_value(gf::Element* e) {
  double v = needle_token(e);
  switch (R.quantity) {
    case Quantity::kFuel:
      return clamp(v, 0.0, 24.0);
    case Quantity::kOilTemp:
      return engine::fahrenheit(v);
    case Quantity::kOilPress:
      return clamp(v, 0.0, 29789.0);
    case Quantity::kCht:
      return clamp(v, 200.0, 500.0);
    case Quantity::kAmps: {
      double a = ammeter_amps(Twin ? AmmeterLoads::kWithoutLights : AmmeterLoads::kAll);
      // An ammeter that cannot tell rests at zero, not at either end.
      return clamp(std::isnan(a) ? 0.0 : a, -60.0, 60.0);
    }
  }
  return v;
}

// The readout's text; a twin's stays empty. Fuel, CHT and amps print what
// the host gives, beyond the dial's ends.
template <const Edgewise& R, bool Twin>
double GAUGE_CALL readout_value(gf::Element* e) {
  bool shown = !Twin && *R.flag == 1;
  double v = string_token(e);
  switch (R.quantity) {
    case Quantity::kFuel:
      engine::readout(e, shown, "%3.1f%s", v, engine::kGallons);
      return v;
    case Quantity::kOilTemp:
      v = engine::fahrenheit(v);
      engine::readout(e, shown, "%3.0f%s", v, engine::kFahrenheit);
      return v;
    case Quantity::kOilPress:
      v /= engine::kRawPerPsi;
      engine::readout(e, shown, "%3.0f%s", v, engine::kPsi);
      return v;
    case Quantity::kCht:
      engine::readout(e, shown, "%3.0f%s", v, engine::kFahrenheit);
      return v;
    case Quantity::kAmps:
      // The load is summed only while the readout shows.
      if (shown) v = ammeter_amps(AmmeterLoads::kAll);
      engine::readout(e, shown, "%3.0f%s", v, engine::kAmps);
      return v;
  }
  return v;
}

template <const Edgewise& R>
uint32_t GAUGE_CALL readout_click(gf::MousePosition*, uint32_t) {
  toggle_readout(*R.flag);
  return 0;
}

// Records of one placement; the host writes into them, so every gauge and
// its twin hold their own.
template <const Edgewise& R, bool Twin>
struct EdgewiseFace {
  gf::NonlinearityEntry table[3] = {R.table[0], R.table[1], R.table[2]};
  gf::StaticImageElement face = gf::static_image(R.background, {}, 0x4001);
  gf::NeedleElement needle =
      gf::detail::needle(R.needle_bitmap, R.pivot, R.bitmap_pivot, 0x4083, R.token,
                         needle_value<R, Twin>, table, R.table_entries, 6, engine::engine_failures);
  gf::IconElement700 strip = gf::plain_icon(R.strip, R.strip_at, 0x3);
  gf::StringElement text = gf::string_element(
      {R.readout.x, R.readout.y}, R.readout.w, R.readout.h, {0x00FFFF, 0x000000, 0x00FFFF},
      gf::kArialBold, 0x5, 7, readout_value<R, Twin>, R.token, 0, 0, 0x7, engine::engine_failures);
};

template <const Edgewise& R>
struct EdgewiseMouse {
  gf::MouseRect list[7] = {
      gf::parent({}, kEdgewiseHelp),
      gf::parent(R.area),
      gf::tooltip(R.tooltip),
      gf::child({0, 0, R.area.w, R.area.h}, gf::kHandCursor, gf::kClickMask, readout_click<R>),
      gf::parent_end(),
      gf::parent_end(),
      gf::list_end(),
  };
};

// A twin's list has only its help; each twin keeps its own.
struct TwinMouse {
  gf::MouseRect list[3] = {
      gf::parent({}, kEdgewiseHelp),
      gf::parent_end(),
      gf::list_end(),
  };
};

void GAUGE_CALL quiet_callback(gf::GaugeHeader*, int32_t, uint32_t) {}

EdgewiseFace<kLeftFuel, false> lfuel;
EdgewiseFace<kLeftFuel, true> vc_lfuel;
EdgewiseFace<kRightFuel, false> rfuel;
EdgewiseFace<kRightFuel, true> vc_rfuel;
EdgewiseFace<kOilTemp, false> oiltemp;
EdgewiseFace<kOilTemp, true> vc_oiltemp;
EdgewiseFace<kOilPress, false> oilpress;
EdgewiseFace<kOilPress, true> vc_oilpress;
EdgewiseFace<kCht, false> cht;
EdgewiseFace<kCht, true> vc_cht;
EdgewiseFace<kAmps, false> amps;
EdgewiseFace<kAmps, true> vc_amps;

EdgewiseMouse<kLeftFuel> lfuel_mouse;
EdgewiseMouse<kRightFuel> rfuel_mouse;
EdgewiseMouse<kOilTemp> oiltemp_mouse;
EdgewiseMouse<kOilPress> oilpress_mouse;
EdgewiseMouse<kCht> cht_mouse;
EdgewiseMouse<kAmps> amps_mouse;
TwinMouse vc_lfuel_mouse, vc_rfuel_mouse, vc_oiltemp_mouse, vc_oilpress_mouse, vc_cht_mouse,
    vc_amps_mouse;

}  // namespace

#define EDGEWISE(NAME, mm, mouse, f) \
  GAUGE_700(NAME, mm, mouse, quiet_callback, f.face, f.needle, f.strip, f.text)

EDGEWISE(LFUEL, 56, lfuel_mouse.list, lfuel);
EDGEWISE(VC_LFUEL, 56, vc_lfuel_mouse.list, vc_lfuel);
EDGEWISE(RFUEL, 47, rfuel_mouse.list, rfuel);
EDGEWISE(VC_RFUEL, 47, vc_rfuel_mouse.list, vc_rfuel);
EDGEWISE(OILTEMP, 49, oiltemp_mouse.list, oiltemp);
EDGEWISE(VC_OILTEMP, 49, vc_oiltemp_mouse.list, vc_oiltemp);
EDGEWISE(OILPRESS, 56, oilpress_mouse.list, oilpress);
EDGEWISE(VC_OILPRESS, 56, vc_oilpress_mouse.list, vc_oilpress);
EDGEWISE(CHT, 50, cht_mouse.list, cht);
EDGEWISE(VC_CHT, 50, vc_cht_mouse.list, vc_cht);
EDGEWISE(AMPS, 49, amps_mouse.list, amps);
EDGEWISE(VC_AMPS, 49, vc_amps_mouse.list, vc_amps);

}  // namespace core
