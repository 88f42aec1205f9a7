// TRQ, PRPM, TGT, GRPM, FF, OILP, OILT (one per engine), FQ1 (forward tank),
// FQ2 (aft tank) and ASI: dials with one needle, two for the speed gauges.
// They have no gauge callback and no click areas; all they do is in the
// needle callbacks, which read their own token and clamp to the dial.
#include "turboprop/engine.h"

#include <cmath>

#include "gauge_frame/define.h"

namespace tp {

// Converts each engine or airspeed reading to dial units, limits it to the scale and hands it to a
// needle, whose table places it on the dial. The fuel and oil callbacks have a second job: they
// set these low-value flags for other panels, so a flag is only as fresh as the last run of its
// needle callback. The tables and callbacks come first because the two gauge macros below refer to
// them by name. Each macro use then defines a complete gauge, and the airspeed gauge is written
// out separately.
int32_t fuel_flow_low_1 = 0, fuel_flow_low_2 = 0;
int32_t oil_press_low_1 = 0, oil_press_low_2 = 0;
int32_t oil_temp_low_1 = 0, oil_temp_low_2 = 0;
int32_t fuel_qty_low_1 = 0, fuel_qty_low_2 = 0;

// Keeps the last two digits of the tenths: 87.5 percent arrives as 875 and gives 75. The remainder
// is taken unsigned, so the result stays within 0 to 99 even for negative input; -1 becomes
// 4294967295 and gives 95.
uint32_t vernier(double tenths) {
  int32_t n = INT32_MIN;
  // The open bounds admit exactly the values that fit after truncation. NaN fails both comparisons
  // and, like a value out of range, keeps INT32_MIN, which gives 2147483648 % 100 = 48.
  if (tenths > -2147483649.0 && tenths < 2147483648.0) n = int32_t(tenths);
  return uint32_t(n) % 100u;
}

namespace {

constexpr uint32_t kDialFlags = 0x4001;
constexpr uint32_t kNeedleFlags = 0x4003;
constexpr int32_t kNeedleRate = 6;  // degrees per update; the verniers have none

// An upper bound that is exceeded wins over the lower one, and the bound
// itself passes unchanged.
double clamp(double v, double lo, double hi) {
  // NaN fails both comparisons and is returned as it came, so callers get no substitute value for
  // it.
  if (v > hi) return hi;
  if (v < lo) return lo;
  return v;
}

// The cast is unchecked, so these callbacks may only be attached to a NeedleElement.
double token(gf::Element* e) { return reinterpret_cast<gf::NeedleElement*>(e)->token.value.f; }

constexpr double kPropellerPercent = 0.0395882818685669;
constexpr double kPropellerScale = 0.92;
// Both propeller needles use this one conversion, so they cannot drift apart. A reading of 1000
// gives 36.42 percent: the main needle shows 36.42 and the vernier gets 364.2 tenths and shows 64.
double propeller_percent(double v) { return v * kPropellerPercent * kPropellerScale; }
constexpr double kOilUnit = 0.00006103515625;  // 1 / 16384
constexpr double kPoundsPerTankUnit = 6.69922;

// The token counts hundredths of the dial unit: 5000 shows 50, and the needle stops at 80 from
// 8000 up.
double GAUGE_CALL torque(gf::Element* e) { return clamp(token(e) * 0.01, 0, 80); }
double GAUGE_CALL propeller_main(gf::Element* e) {
  return clamp(propeller_percent(token(e)), 0, 110);
}
// Works on the unclamped percentage, so the vernier keeps turning after the main needle has
// stopped at 110.
double GAUGE_CALL propeller_vernier(gf::Element* e) {
  return vernier(propeller_percent(token(e)) * 10);
}
double GAUGE_CALL turbine_temperature(gf::Element* e) {
  // Rankine to Celsius: 1800 becomes 1000 - 273.15 = 726.85. A reading of 0 would be -273.15 and
  // rests at the bottom of the dial.
  return clamp(token(e) * 0.5555555555555556 - 273.15, 0, 1200);
}
// The reading is used as it stands, without a factor; only the vernier multiplies by 10 to get
// tenths, so 92.5 becomes 925 and shows 25.
double GAUGE_CALL gas_generator_main(gf::Element* e) { return clamp(token(e), 0, 120); }
double GAUGE_CALL gas_generator_vernier(gf::Element* e) { return vernier(token(e) * 10); }
double GAUGE_CALL airspeed(gf::Element* e) { return clamp(token(e), 0, 240); }

// The flags are decided on the reading before it is clamped to the dial.
double fuel_flow(gf::Element* e, int32_t& low) {
  double v = token(e);
  // Strictly below 20, so exactly 20 is not low. A NaN compares false and clears the flag; the
  // other three low flags behave the same way.
  low = v < 20 ? 1 : 0;
  return clamp(v, 0, 500);
}
double oil_pressure(gf::Element* e, int32_t& low) {
  // 16384 units stand for 55, which puts the low limit near 5958: 5957 gives 19.997 and sets the
  // flag, 5958 gives 20.0006 and clears it.
  double p = token(e) * kOilUnit * 55;
  low = p < 20 ? 1 : 0;
  return clamp(p, 0, 500);
}
double oil_temperature(gf::Element* e, int32_t& low) {
  // 16384 units stand for 140. The flag's limit is 0, well inside the dial, which goes down to
  // -70: -4096 gives -35, so the needle shows -35 and the flag is set.
  double t = token(e) * kOilUnit * 140;
  low = t < 0 ? 1 : 0;
  return clamp(t, -70, 150);
}
double fuel_quantity(gf::Element* e, int32_t& low) {
  // The flag works on the converted amount, not the tank reading: 14 units give 93.8 and are low,
  // 15 give 100.5 and are not.
  double q = token(e) * kPoundsPerTankUnit;
  low = q < 100 ? 1 : 0;
  return clamp(q, 0, 1400);
}
// A needle callback receives only its element, so each gauge needs its own wrapper to choose the
// flag it writes. Giving both gauges of a pair the same wrapper would leave one flag unwritten.
double GAUGE_CALL fuel_flow_1(gf::Element* e) { return fuel_flow(e, fuel_flow_low_1); }
double GAUGE_CALL fuel_flow_2(gf::Element* e) { return fuel_flow(e, fuel_flow_low_2); }
double GAUGE_CALL oil_pressure_1(gf::Element* e) { return oil_pressure(e, oil_press_low_1); }
double GAUGE_CALL oil_pressure_2(gf::Element* e) { return oil_pressure(e, oil_press_low_2); }
double GAUGE_CALL oil_temperature_1(gf::Element* e) { return oil_temperature(e, oil_temp_low_1); }
double GAUGE_CALL oil_temperature_2(gf::Element* e) { return oil_temperature(e, oil_temp_low_2); }
double GAUGE_CALL fuel_quantity_1(gf::Element* e) { return fuel_quantity(e, fuel_qty_low_1); }
double GAUGE_CALL fuel_quantity_2(gf::Element* e) { return fuel_quantity(e, fuel_qty_low_2); }

// ---- dial tables, shared by the two gauges of a pair -----------------------

gf::NonlinearityEntry torque_table[] = {{40, 3, 0, {}}, {37, 70, 50, {}}, {3, 36, 80, {}}};
// The last reading, 110, equals the upper limit in propeller_main. Changing the scale means
// changing both.
gf::NonlinearityEntry propeller_table[] = {
    {3, 29, 0, {}}, {65, 15, 50, {}}, {36, 71, 100, {}}, {33, 73, 110, {}}};
gf::NonlinearityEntry gas_generator_table[] = {
    {2, 37, 0, {}}, {44, 72, 100, {}}, {24, 70, 120, {}}};
// Starts and ends at one point: a turn for each 100 tenths.
gf::NonlinearityEntry vernier_table[] = {{22, 37, 0, {}}, {22, 60, 50, {}}, {22, 37, 100, {}}};
// The points are unevenly spaced in temperature because the dial is: 300 to 550 is given in steps
// of 100 or 50, while 800 to 1200 has just its ends.
gf::NonlinearityEntry turbine_table[] = {{60, 8, 0, {}},    {69, 18, 300, {}}, {73, 25, 400, {}},
                                         {73, 34, 500, {}}, {73, 42, 550, {}}, {17, 66, 800, {}},
                                         {2, 45, 1200, {}}};
gf::NonlinearityEntry fuel_flow_table[] = {{33, 2, 0, {}}, {48, 4, 100, {}}, {3, 41, 500, {}}};
gf::NonlinearityEntry oil_pressure_table[] = {{4, 22, 0, {}}, {8, 49, 120, {}}, {4, 43, 125, {}}};
gf::NonlinearityEntry oil_temperature_table[] = {{29, 1, -70, {}}, {7, 48, 150, {}}};
gf::NonlinearityEntry fuel_quantity_table[] = {
    {22, 71, 0, {}}, {1, 37, 300, {}}, {37, 2, 700, {}}, {73, 37, 1100, {}}, {51, 73, 1400, {}}};
// Thirteen points follow the uneven scale, with steps of 10 from 200 up. The table ends at 240,
// where airspeed stops the needle.
gf::NonlinearityEntry airspeed_table[] = {
    {58, 2, 0, {}},     {67, 3, 30, {}},    {96, 17, 60, {}}, {112, 40, 80, {}}, {113, 78, 100, {}},
    {91, 105, 120, {}}, {55, 115, 140, {}}, {9, 86, 170, {}}, {5, 35, 200, {}},  {14, 23, 210, {}},
    {21, 16, 220, {}},  {30, 8, 230, {}},   {36, 4, 240, {}}};

// The needles of all the macro-built gauges share this list; a pair of zeros closes it.
gf::FailureEntry engine_failures[] = {{0x2, 1}, {0, 0}};
gf::FailureEntry airspeed_failures[] = {{0x14, 2}, {0, 0}};

// Whole-gauge area only.
gf::MouseRect engine_mouse[] = {gf::parent(), gf::parent_end(), gf::list_end()};
gf::MouseRect airspeed_mouse[] = {gf::parent({}, 43778), gf::parent_end(), gf::list_end()};

}  // namespace

// A dial with one needle: NAME_dial, NAME_needle.
#define TP_NEEDLE_GAUGE(NAME, width, dial, bitmap, pivot, bitmap_pivot, tok, callback, table)  \
  namespace {                                                                                  \
  gf::StaticImageElement NAME##_dial = gf::static_image(dial, {}, kDialFlags);                 \
  gf::NeedleElement NAME##_needle = gf::needle(bitmap, pivot, bitmap_pivot, kNeedleFlags, tok, \
                                               callback, table, kNeedleRate, engine_failures); \
  }                                                                                            \
  GAUGE_800(NAME, width, engine_mouse, nullptr, NAME##_dial, NAME##_needle)

// A speed dial: its vernier, then the main needle drawn over it.
#define TP_SPEED_GAUGE(NAME, dial, tok, main_callback, vernier_callback, main_table)             \
  namespace {                                                                                    \
  gf::StaticImageElement NAME##_dial = gf::static_image(dial, {}, kDialFlags);                   \
  gf::NeedleElement NAME##_vernier =                                                             \
      gf::needle(0x140, {22, 48}, {4, 4}, kNeedleFlags, tok, vernier_callback, vernier_table, 0, \
                 engine_failures);                                                               \
  gf::NeedleElement NAME##_main =                                                                \
      gf::needle(0x120, {37, 37}, {13, 2}, kNeedleFlags, tok, main_callback, main_table,         \
                 kNeedleRate, engine_failures);                                                  \
  }                                                                                              \
  GAUGE_800(NAME, 75, engine_mouse, nullptr, NAME##_dial, NAME##_vernier, NAME##_main)

// clang-format off
TP_NEEDLE_GAUGE(TRQ1, 75, 0x110, 0x100, (gf::Pos{37, 37}), (gf::Pos{2, 2}), 404, torque, torque_table);
// The positions are in parentheses because the preprocessor does not group by braces: the comma in
// gf::Pos{37, 37} would otherwise split it into two macro arguments. The torque callback writes no
// flag, so both gauges can use it and differ only in name and token.
TP_NEEDLE_GAUGE(TRQ2, 75, 0x110, 0x100, (gf::Pos{37, 37}), (gf::Pos{2, 2}), 443, torque, torque_table);
// The single token number feeds both needles of the gauge, which keeps the vernier and the main
// needle on the same reading.
TP_SPEED_GAUGE(PRPM1, 0x130, 700, propeller_main, propeller_vernier, propeller_table);
TP_SPEED_GAUGE(PRPM2, 0x130, 708, propeller_main, propeller_vernier, propeller_table);
TP_NEEDLE_GAUGE(TGT1, 75, 0x150, 0x160, (gf::Pos{37, 37}), (gf::Pos{3, 2}), 631, turbine_temperature, turbine_table);
TP_NEEDLE_GAUGE(TGT2, 75, 0x150, 0x160, (gf::Pos{37, 37}), (gf::Pos{3, 2}), 650, turbine_temperature, turbine_table);
TP_SPEED_GAUGE(GRPM1, 0x170, 624, gas_generator_main, gas_generator_vernier, gas_generator_table);
TP_SPEED_GAUGE(GRPM2, 0x170, 643, gas_generator_main, gas_generator_vernier, gas_generator_table);
// The pair shares its dial, needle bitmap and table, but has separate callbacks because each
// writes its own flag. The oil gauges follow the same pattern.
TP_NEEDLE_GAUGE(FF1, 65, 0x180, 0x190, (gf::Pos{33, 32}), (gf::Pos{8, 3}), 638, fuel_flow_1, fuel_flow_table);
TP_NEEDLE_GAUGE(FF2, 65, 0x180, 0x190, (gf::Pos{33, 32}), (gf::Pos{8, 3}), 657, fuel_flow_2, fuel_flow_table);
TP_NEEDLE_GAUGE(OILP1, 65, 0x200, 0x190, (gf::Pos{33, 32}), (gf::Pos{8, 3}), 148, oil_pressure_1, oil_pressure_table);
TP_NEEDLE_GAUGE(OILP2, 65, 0x200, 0x190, (gf::Pos{33, 32}), (gf::Pos{8, 3}), 183, oil_pressure_2, oil_pressure_table);
TP_NEEDLE_GAUGE(OILT1, 65, 0x210, 0x190, (gf::Pos{33, 32}), (gf::Pos{8, 3}), 147, oil_temperature_1, oil_temperature_table);
TP_NEEDLE_GAUGE(OILT2, 65, 0x210, 0x190, (gf::Pos{33, 32}), (gf::Pos{8, 3}), 182, oil_temperature_2, oil_temperature_table);
// The two tanks have different dial bitmaps but one table, so the scales on both bitmaps must
// match. The needle bitmap is the one the speed dials use for their main needle.
TP_NEEDLE_GAUGE(FQ1, 75, 0x220, 0x120, (gf::Pos{38, 38}), (gf::Pos{13, 2}), 304, fuel_quantity_1, fuel_quantity_table);
TP_NEEDLE_GAUGE(FQ2, 75, 0x230, 0x120, (gf::Pos{38, 38}), (gf::Pos{13, 2}), 303, fuel_quantity_2, fuel_quantity_table);
// clang-format on

namespace {
// Written out because the macros fix the engine failure list and mouse list, and give the dial no
// failure list at all. Here the dial and the needle both take the airspeed one.
gf::StaticImageElement ASI_dial = gf::static_image(0x250, {}, kDialFlags, airspeed_failures);
gf::NeedleElement ASI_needle = gf::needle(0x260, {60, 60}, {19, 5}, kNeedleFlags, 61, airspeed,
                                          airspeed_table, kNeedleRate, airspeed_failures);
}  // namespace
GAUGE_800(ASI, 121, airspeed_mouse, nullptr, ASI_dial, ASI_needle);

}  // namespace tp
