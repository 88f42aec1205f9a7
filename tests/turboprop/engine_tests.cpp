// The engine indications: each gauge's definition as the host reads it, the
// needle values from their tokens, and the low-value flags.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gauge_frame/gauge_frame.h"
#include "turboprop/engine.h"
#include "turboprop/engine_gauges.h"

// The standard routines look here; these tests call no host.
gf::GaugeHeader* const* gf::module_gauges = nullptr;

namespace {

// Needles count from 1 under the dial, which is the gauge's first element. A missing element gives
// null, and 99 then takes the place of its kind so that nothing reads through the null pointer.
// Both checks record a failure without stopping, so a caller that goes on to use the result needs
// its own check, as the definitions test has. The cast relies on the element being the head of the
// needle record.
gf::NeedleElement* needle(gf::GaugeHeader800& g, int n) {
  gf::Element* e = gf::element_at(g.head.elements[0], n);
  EXPECT_NE(e, nullptr);
  EXPECT_EQ(e ? e->kind : 99u, gf::kNeedle);
  return reinterpret_cast<gf::NeedleElement*>(e);
}

// The host refreshes the needle's token, then calls its callback.
double value(gf::GaugeHeader800& g, int n, double token) {
  gf::NeedleElement* e = needle(g, n);
  // Writing the token by hand takes the place of the host's refresh, so the callback works from
  // exactly this number. Besides returning the needle value, the callbacks of some gauges set or
  // clear a low-value flag.
  e->token.value.f = token;
  return e->callback(&e->head);
}

struct Table {
  // Each inner vector must hold three numbers, because the definitions test indexes 0 to 2
  // unchecked.
  std::vector<std::vector<double>> points;  // x, y, value
};

// px and py are compared with the element's own position, bx and by with its offset, and rate with
// its rate limit. The token is the id the host looks up, not a value.
struct NeedleDef {
  uint32_t bitmap;
  int32_t px, py, bx, by;
  uint32_t token;
  int32_t rate;
  Table table;
};

// The needles stand in element order: index 0 here is element 1 under the dial.
struct GaugeDef {
  gf::GaugeHeader800* gauge;
  const char* name;
  uint32_t width;
  uint32_t dial;
  std::vector<NeedleDef> needles;
};

const Table kTorque{{{40, 3, 0}, {37, 70, 50}, {3, 36, 80}}};
const Table kPropeller{{{3, 29, 0}, {65, 15, 50}, {36, 71, 100}, {33, 73, 110}}};
const Table kGasGenerator{{{2, 37, 0}, {44, 72, 100}, {24, 70, 120}}};
// 0 and 100 share one point and 50 lies on the opposite side, so the needle comes full circle each
// time its value gains 100.
const Table kVernier{{{22, 37, 0}, {22, 60, 50}, {22, 37, 100}}};
const Table kTurbine{{{60, 8, 0},
                      {69, 18, 300},
                      {73, 25, 400},
                      {73, 34, 500},
                      {73, 42, 550},
                      {17, 66, 800},
                      {2, 45, 1200}}};
const Table kFuelFlow{{{33, 2, 0}, {48, 4, 100}, {3, 41, 500}}};
// The table stops at 125 although the value test expects readings up to 500, so a callback's bound
// cannot be taken from the last entry of its table.
const Table kOilPressure{{{4, 22, 0}, {8, 49, 120}, {4, 43, 125}}};
const Table kOilTemperature{{{29, 1, -70}, {7, 48, 150}}};
const Table kFuelQuantity{
    {{22, 71, 0}, {1, 37, 300}, {37, 2, 700}, {73, 37, 1100}, {51, 73, 1400}}};
const Table kAirspeed{{{58, 2, 0},
                       {67, 3, 30},
                       {96, 17, 60},
                       {112, 40, 80},
                       {113, 78, 100},
                       {91, 105, 120},
                       {55, 115, 140},
                       {9, 86, 170},
                       {5, 35, 200},
                       {14, 23, 210},
                       {21, 16, 220},
                       {30, 8, 230},
                       {36, 4, 240}}};

// The vernier comes first, so in the value cases needle 1 is the vernier and needle 2 the main
// one. Both read the same token; only the main needle has a rate limit other than 0.
std::vector<NeedleDef> speed(uint32_t token, const Table& main) {
  return {{0x140, 22, 48, 4, 4, token, 0, kVernier}, {0x120, 37, 37, 13, 2, token, 6, main}};
}
NeedleDef one(uint32_t bitmap, int32_t px, int32_t py, int32_t bx, int32_t by, uint32_t token,
              const Table& t) {
  return {bitmap, px, py, bx, by, token, 6, t};
}

// The rows point at the module's live gauges, the same objects whose callbacks the other tests
// run. The two gauges of a pair differ in name and token, and the fuel quantity pair also in its
// dial bitmap.
std::vector<GaugeDef> gauges() {
  using namespace tp;
  return {
      {&TRQ1_gauge, "TRQ1", 75, 0x110, {one(0x100, 37, 37, 2, 2, 404, kTorque)}},
      {&TRQ2_gauge, "TRQ2", 75, 0x110, {one(0x100, 37, 37, 2, 2, 443, kTorque)}},
      {&PRPM1_gauge, "PRPM1", 75, 0x130, speed(700, kPropeller)},
      {&PRPM2_gauge, "PRPM2", 75, 0x130, speed(708, kPropeller)},
      {&TGT1_gauge, "TGT1", 75, 0x150, {one(0x160, 37, 37, 3, 2, 631, kTurbine)}},
      {&TGT2_gauge, "TGT2", 75, 0x150, {one(0x160, 37, 37, 3, 2, 650, kTurbine)}},
      {&GRPM1_gauge, "GRPM1", 75, 0x170, speed(624, kGasGenerator)},
      {&GRPM2_gauge, "GRPM2", 75, 0x170, speed(643, kGasGenerator)},
      {&FF1_gauge, "FF1", 65, 0x180, {one(0x190, 33, 32, 8, 3, 638, kFuelFlow)}},
      {&FF2_gauge, "FF2", 65, 0x180, {one(0x190, 33, 32, 8, 3, 657, kFuelFlow)}},
      {&OILP1_gauge, "OILP1", 65, 0x200, {one(0x190, 33, 32, 8, 3, 148, kOilPressure)}},
      {&OILP2_gauge, "OILP2", 65, 0x200, {one(0x190, 33, 32, 8, 3, 183, kOilPressure)}},
      {&OILT1_gauge, "OILT1", 65, 0x210, {one(0x190, 33, 32, 8, 3, 147, kOilTemperature)}},
      {&OILT2_gauge, "OILT2", 65, 0x210, {one(0x190, 33, 32, 8, 3, 182, kOilTemperature)}},
      {&FQ1_gauge, "FQ1", 75, 0x220, {one(0x120, 38, 38, 13, 2, 304, kFuelQuantity)}},
      {&FQ2_gauge, "FQ2", 75, 0x230, {one(0x120, 38, 38, 13, 2, 303, kFuelQuantity)}},
      {&ASI_gauge, "ASI", 121, 0x250, {one(0x260, 60, 60, 19, 5, 61, kAirspeed)}},
  };
}

TEST(EngineGauges, DefinitionsAsTheHostReadsThem) {
  for (const GaugeDef& d : gauges()) {
    SCOPED_TRACE(d.name);
    const gf::GaugeHeader& h = d.gauge->head;
    EXPECT_EQ(h.version, 800u);
    EXPECT_EQ(std::string(h.name), d.name);
    EXPECT_EQ(h.width_mm, d.width);
    EXPECT_EQ(h.height_mm, 0u);
    EXPECT_EQ(h.callback, nullptr);
    bool asi = std::string(d.name) == "ASI";

    // Whole-gauge area only; ASI's carries its help text.
    ASSERT_NE(h.mouse, nullptr);
    EXPECT_EQ(h.mouse[0].kind, gf::kMouseParent);
    // The OR is zero only when all four numbers are zero.
    EXPECT_EQ(h.mouse[0].x | h.mouse[0].y | h.mouse[0].w | h.mouse[0].h, 0);
    EXPECT_EQ(h.mouse[0].help_id, asi ? 43778u : 0u);
    EXPECT_EQ(h.mouse[1].kind, gf::kMouseParentEnd);
    EXPECT_EQ(h.mouse[2].kind, gf::kMouseEnd);
    EXPECT_EQ(h.mouse[2].cursor, -1);

    gf::Element* dial = h.elements[0];
    ASSERT_NE(dial, nullptr);
    // The dial is the only top-level element, with the needles beneath it, and a null pointer ends
    // the list.
    EXPECT_EQ(h.elements[1], nullptr);
    EXPECT_EQ(dial->kind, gf::kStaticImage);
    EXPECT_EQ(dial->bitmap, d.dial);
    EXPECT_EQ(dial->x | dial->y, 0);
    EXPECT_EQ(dial->image_flags, 0x4001u);
    // On ASI a failure entry sits on the dial as well as on the needle; the other gauges carry one
    // on their needles alone. A key of 0 ends each failure list.
    if (asi) {
      ASSERT_NE(dial->failures, nullptr);
      EXPECT_EQ(dial->failures[0].key, 0x14u);
      EXPECT_EQ(dial->failures[0].action, 2u);
      EXPECT_EQ(dial->failures[1].key, 0u);
    } else {
      EXPECT_EQ(dial->failures, nullptr);
    }
    // Asking for one element past the last expected needle catches an extra one: element 2 for
    // TRQ1, element 3 for PRPM1.
    EXPECT_EQ(gf::element_at(dial, int(d.needles.size()) + 1), nullptr);

    for (size_t i = 0; i < d.needles.size(); ++i) {
      SCOPED_TRACE("needle " + std::to_string(i + 1));
      const NeedleDef& n = d.needles[i];
      gf::NeedleElement* e = needle(*d.gauge, int(i) + 1);
      ASSERT_NE(e, nullptr);
      // Each needle must point back to its own gauge, which would catch a record copied from its
      // twin with the pointer left unchanged.
      EXPECT_EQ(e->head.gauge, &d.gauge->head);
      EXPECT_EQ(e->head.bitmap, n.bitmap);
      EXPECT_EQ(e->head.x, n.px);
      EXPECT_EQ(e->head.y, n.py);
      EXPECT_EQ(e->head.offset_x, n.bx);
      EXPECT_EQ(e->head.offset_y, n.by);
      EXPECT_EQ(e->head.image_flags, 0x4003u);
      EXPECT_EQ(e->token.id, n.token);
      EXPECT_EQ(e->rate_limit, n.rate);
      EXPECT_NE(e->callback, nullptr);
      ASSERT_NE(e->head.failures, nullptr);
      EXPECT_EQ(e->head.failures[0].key, asi ? 0x14u : 0x2u);
      EXPECT_EQ(e->head.failures[0].action, asi ? 2u : 1u);
      EXPECT_EQ(e->head.failures[1].key, 0u);
      // This must stop the test on a mismatch, since the loop below indexes the module's table by
      // the expected count.
      ASSERT_EQ(e->table_entries, n.table.points.size());
      for (size_t k = 0; k < n.table.points.size(); ++k) {
        EXPECT_EQ(e->table[k].x, n.table.points[k][0]) << "entry " << k;
        EXPECT_EQ(e->table[k].y, n.table.points[k][1]) << "entry " << k;
        EXPECT_EQ(e->table[k].value, n.table.points[k][2]) << "entry " << k;
      }
    }
  }
}

// Both gauges of a pair turn their needles alike.
TEST(EngineGauges, NeedleValuesFromTheirTokens) {
  using namespace tp;
  struct Case {
    gf::GaugeHeader800* one;
    gf::GaugeHeader800* two;
    int needle;
    double token, value;
  };
  // 1 / (0.0395882818685669 x 0.92): the token of 1 percent propeller speed.
  const double kPercent = 1 / (0.0395882818685669 * 0.92);
  // Conversion comes before the bound: a propeller token of 4000 is about 145.7 percent and reads
  // 110. The vernier takes ten times the percentage and keeps the last two digits of its whole
  // part, so 57.34 percent becomes 573 and then 73.
  const Case cases[] = {
      {&TRQ1_gauge, &TRQ2_gauge, 1, 3500, 35},
      {&TRQ1_gauge, &TRQ2_gauge, 1, 8000, 80},  // the bound itself
      {&TRQ1_gauge, &TRQ2_gauge, 1, 9000, 80},
      {&TRQ1_gauge, &TRQ2_gauge, 1, -10, 0},
      {&PRPM1_gauge, &PRPM2_gauge, 2, 2000, 2000 * 0.0395882818685669 * 0.92},
      {&PRPM1_gauge, &PRPM2_gauge, 2, 4000, 110},
      {&PRPM1_gauge, &PRPM2_gauge, 1, 57.34 * kPercent, 73},
      {&PRPM1_gauge, &PRPM2_gauge, 1, 0, 0},
      {&TGT1_gauge, &TGT2_gauge, 1, 0, 0},  // -273.15 degrees
      {&TGT1_gauge, &TGT2_gauge, 1, 1800, 1800 * 0.5555555555555556 - 273.15},
      {&TGT1_gauge, &TGT2_gauge, 1, 5000, 1200},
      {&GRPM1_gauge, &GRPM2_gauge, 2, 96.58, 96.58},
      {&GRPM1_gauge, &GRPM2_gauge, 2, 130, 120},
      {&GRPM1_gauge, &GRPM2_gauge, 1, 96.58, 65},
      {&GRPM1_gauge, &GRPM2_gauge, 1, 100, 0},
      {&GRPM1_gauge, &GRPM2_gauge, 1, -0.5, 91},  // -5 as an unsigned number
      {&FF1_gauge, &FF2_gauge, 1, 250, 250},
      {&FF1_gauge, &FF2_gauge, 1, 700, 500},
      {&OILP1_gauge, &OILP2_gauge, 1, 16384, 55},
      {&OILP1_gauge, &OILP2_gauge, 1, 0, 0},
      {&OILP1_gauge, &OILP2_gauge, 1, 200000, 500},
      {&OILT1_gauge, &OILT2_gauge, 1, 16384, 140},
      {&OILT1_gauge, &OILT2_gauge, 1, -80 * 16384 / 140.0, -70},
      {&OILT1_gauge, &OILT2_gauge, 1, 20000, 150},
      {&FQ1_gauge, &FQ2_gauge, 1, 100, 669.922},
      {&FQ1_gauge, &FQ2_gauge, 1, 300, 1400},
      {&ASI_gauge, &ASI_gauge, 1, 145.5, 145.5},
      {&ASI_gauge, &ASI_gauge, 1, 300, 240},
      {&ASI_gauge, &ASI_gauge, 1, -3, 0},
  };
  for (const Case& c : cases) {
    // ASI has no twin, so its rows name it twice and simply run twice.
    for (gf::GaugeHeader800* g : {c.one, c.two}) {
      SCOPED_TRACE(std::string(g->head.name) + " needle " + std::to_string(c.needle) + " token " +
                   std::to_string(c.token));
      EXPECT_NEAR(value(*g, c.needle, c.token), c.value, 1e-9);
    }
  }
}

TEST(EngineGauges, VernierTurnsOncePerTenPercent) {
  // The argument is the percentage times ten, so 1000 is ten whole turns and ends at 0. The
  // fraction is dropped, not rounded: 99.99 gives 99.
  EXPECT_EQ(tp::vernier(1000), 0u);
  EXPECT_EQ(tp::vernier(573.4), 73u);
  EXPECT_EQ(tp::vernier(99.99), 99u);
  EXPECT_EQ(tp::vernier(-5), 91u);  // 4294967291 % 100
  // Beyond the 32-bit range: the processor's indefinite integer, 0x80000000.
  EXPECT_EQ(tp::vernier(1e12), 2147483648u % 100);
  // NaN ends up at the same 48 as a number too large to convert.
  EXPECT_EQ(tp::vernier(std::nan("")), 2147483648u % 100);
}

TEST(EngineGauges, LowValueFlagsFollowTheUnclampedReading) {
  using namespace tp;
  struct Case {
    gf::GaugeHeader800* gauge;
    int32_t* flag;
    // Both are tokens, not readings: an oil pressure of 20 is a token of about 5957.8, and a fuel
    // quantity of 100 one of about 14.93.
    double low, threshold;  // a token below the threshold, the threshold's token
  };
  const Case cases[] = {
      {&FF1_gauge, &fuel_flow_low_1, 19.9, 20},
      {&FF2_gauge, &fuel_flow_low_2, -5, 20},
      {&OILP1_gauge, &oil_press_low_1, 0, 20 * 16384 / 55.0},
      {&OILP2_gauge, &oil_press_low_2, 100, 20 * 16384 / 55.0},
      {&OILT1_gauge, &oil_temp_low_1, -80 * 16384 / 140.0, 0},
      {&OILT2_gauge, &oil_temp_low_2, -1, 0},
      {&FQ1_gauge, &fuel_qty_low_1, 14.9, 100 / 6.69922},
      {&FQ2_gauge, &fuel_qty_low_2, 0, 100 / 6.69922},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gauge->head.name);
    // The flags are module globals that outlive a test. This holds after the value test too,
    // because the last token it gives each of these gauges is well above the threshold. A low
    // token added at the end of its rows would break this check.
    EXPECT_EQ(*c.flag, 0);  // as loaded
    value(*c.gauge, 1, c.low);
    EXPECT_EQ(*c.flag, 1);
    // Every other flag belongs to another gauge.
    for (const Case& other : cases) {
      if (other.flag != c.flag) {
        EXPECT_EQ(*other.flag, 0) << other.gauge->head.name;
      }
    }
    // The factor keeps rounding in the conversion from landing just under the threshold. It also
    // clears the flag again, which the next case needs when it expects every other flag to be 0.
    // For oil temperature the threshold token is 0, so the factor changes nothing and the boundary
    // itself is tested.
    value(*c.gauge, 1, c.threshold * 1.000001);
    EXPECT_EQ(*c.flag, 0);
  }
  // Exactly at the threshold reads as not low (the conversions reach it exactly).
  value(tp::FF1_gauge, 1, 20);
  EXPECT_EQ(tp::fuel_flow_low_1, 0);
  value(tp::OILT1_gauge, 1, 0);
  EXPECT_EQ(tp::oil_temp_low_1, 0);
  // 700 pounds an hour: no flag, the dial's end.
  EXPECT_EQ(value(tp::FF2_gauge, 1, 700), 500);
  EXPECT_EQ(tp::fuel_flow_low_2, 0);
}

}  // namespace
