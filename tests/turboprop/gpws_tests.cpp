// The ground proximity warning: each envelope at and just beyond its
// boundaries, the priority of the callouts, climbing, odd host values, the
// self-test's timeline across the timer's wrap, the buttons and the lamps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "gauge_frame/gauge_frame.h"
#include "turboprop/callouts.h"
#include "turboprop/gpws.h"

// The standard routines look here; these tests call no host. The callouts are
// none, as without a sound device: playing them does nothing.
gf::GaugeHeader* const* gf::module_gauges = nullptr;
namespace tp {
double radio_altitude = 0;
WavSound *snd_pull_up, *snd_terrain, *snd_too_low_terrain, *snd_too_low_flap, *snd_sink_rate,
    *snd_glide_slope;
}  // namespace tp

namespace {

using tp::GpwsInputs;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kGearDown = 16383, kGearUp = 0, kFlapsUp = 0, kFlapsDown = 16383;

// A descent with the flaps down, gear up, no glideslope signal: no envelope
// but the one a case sets up.
GpwsInputs quiet(double h, double vs, double ias = 100) {
  return {h, vs, ias, kFlapsDown, 0, 0, kGearUp};
}

std::string names(uint32_t envelopes) {
  std::string s;
  const std::pair<uint32_t, const char*> kNames[] = {{tp::kBelowGlideslope, "C"},
                                                     {tp::kTooLowTerrain, "E"},
                                                     {tp::kTooLowFlaps, "F"},
                                                     {tp::kPullUp, "G"},
                                                     {tp::kSinkRate, "H"}};
  for (auto [bit, name] : kNames)
    if (envelopes & bit) s += name;
  return s.empty() ? "-" : s;
}

struct Case {
  const char* what;
  GpwsInputs in;
  const char* found;  // envelopes, unlit flash phase
};

void check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tp::GpwsFinding f = tp::evaluate_envelopes(c.in, 0, false);
    EXPECT_EQ(names(f.envelopes), c.found);
    EXPECT_EQ(f.gs_alert, (f.envelopes & tp::kBelowGlideslope) ? 1 : 0);
    EXPECT_EQ(f.warning, 0) << "the unlit phase lights nothing";
  }
}

TEST(GpwsEnvelopes, BelowGlideslopeBands) {
  auto gs = [](double h, double valid, double deviation) {
    return GpwsInputs{h, 0, 100, kFlapsDown, valid, deviation, kGearUp};
  };
  check({
      {"upper band just inside", gs(999.9, 1, -100.1), "C"},
      {"h 1000 is above the band", gs(1000, 1, -500), "-"},
      {"deviation -100 is on the beam", gs(500, 1, -100), "-"},
      {"upper band wants a valid signal", gs(500, 0, -500), "-"},
      {"h 150.01 is the upper band", gs(150.01, 1, -100.1), "C"},
      {"h 150 takes the lower band, limit -100", gs(150, 0, -100.01), "C"},
      {"h 150 at the limit", gs(150, 0, -100), "-"},
      {"h 100, limit -145, signal not asked", gs(100, 0, -145.01), "C"},
      {"h 100 at -144.9", gs(100, 1, -144.9), "-"},
      {"h 50, limit -190", gs(50, 1, -190.01), "C"},
      {"h 50 at -189.9", gs(50, 1, -189.9), "-"},
      {"h 49.9 is below both bands", gs(49.9, 1, -1000), "-"},
  });
}

TEST(GpwsEnvelopes, CancelInhibitsOnlyTheGlideslopeAlert) {
  GpwsInputs in{500, -2600, 100, kFlapsDown, 1, -500, kGearUp};
  tp::GpwsFinding f = tp::evaluate_envelopes(in, 1, false);
  EXPECT_EQ(names(f.envelopes), "GH");
  EXPECT_EQ(f.gs_alert, 0);
  in.height = 100;  // the lower band too
  in.vertical_speed = 0;
  EXPECT_EQ(names(tp::evaluate_envelopes(in, 1, false).envelopes), "-");
}

TEST(GpwsEnvelopes, TooLowTerrainAndFlaps) {
  auto flaps = [](double h, double vs, double ias, double flap, double gear) {
    return GpwsInputs{h, vs, ias, flap, 0, 0, gear};
  };
  check({
      // Upper band: above 250 kt, or below (ias - 160) x 8.4 + 245 (581 ft at 200 kt).
      {"h 580.9 at 200 kt", quiet(580.9, -1, 200), "E"},
      {"h 581 at 200 kt", quiet(581, -1, 200), "-"},
      {"h 1000 at 251 kt", quiet(1000, -1, 251), "E"},
      {"h 1000 at 249 kt, limit 992.6", quiet(1000, -1, 249), "-"},
      {"h 992.5 at 249 kt", quiet(992.5, -1, 249), "E"},
      {"h 1000.1 is above the band", quiet(1000.1, -1, 300), "-"},
      {"h 245 at 160 kt, limit 245", quiet(245, -1, 160), "-"},
      // Lower band.
      {"h 244.9 at 160 kt", quiet(244.9, -1, 160), "E"},
      {"h 100 at 170 kt, vs -1", quiet(100, -1, 170), "E"},
      {"h 100 at 159.9 kt, flaps down", quiet(100, -1, 159.9), "-"},
      {"h 100, 140 kt, flaps 4000, gear down", flaps(100, -500, 140, 4000, kGearDown), "F"},
      {"the same with the gear up", flaps(100, -500, 140, 4000, kGearUp), "-"},
      {"flaps 8000", flaps(100, -500, 140, 8000, kGearDown), "-"},
      {"gear 16380 is not down", flaps(100, -500, 140, 4000, 16380), "-"},
      {"h 30", flaps(30, -500, 140, kFlapsUp, kGearDown), "F"},
      {"h 29.9", flaps(29.9, -500, 140, kFlapsUp, kGearDown), "-"},
      {"level, vs 0", flaps(100, 0, 140, kFlapsUp, kGearDown), "-"},
  });
}

TEST(GpwsEnvelopes, ExcessiveDescentAndSinkRate) {
  check({
      // 30 < h <= 1219: below -3300 or -1.093 h - 1968 (-2514.5 at 500).
      {"h 500 vs -2514.4", quiet(500, -2514.4), "H"},
      {"h 500 vs -2514.6", quiet(500, -2514.6), "GH"},
      {"h 1219 vs -3300", quiet(1219, -3300), "H"},
      {"h 1219 vs -3300.5", quiet(1219, -3300.5), "GH"},
      {"h 30 is below every band", quiet(30, -5000), "-"},
      {"h 30.1 vs -3300.1", quiet(30.1, -3300.1), "G"},
      // 1219 < h <= 1650: below -5500 or 3365 - 5.375 h (-4160 at 1400).
      {"h 1400 vs -4159.9", quiet(1400, -4159.9), "H"},
      {"h 1400 vs -4160.1", quiet(1400, -4160.1), "GH"},
      {"h 1650 vs -5500", quiet(1650, -5500), "H"},
      {"h 1650 vs -5500.1", quiet(1650, -5500.1), "GH"},
      // 1650 < h <= 2450: below -9800 or 3365 - 5.375 h (-7385 at 2000).
      {"h 2000 vs -7384.9", quiet(2000, -7384.9), "H"},
      {"h 2000 vs -7385.1", quiet(2000, -7385.1), "GH"},
      {"h 2450 vs -9800", quiet(2450, -9800), "H"},
      {"h 2450 vs -9800.1", quiet(2450, -9800.1), "GH"},
      {"h 2450.1 is above every band", quiet(2450.1, -20000), "-"},
      // Sink rate, 50 <= h <= 2450: below -5100 or -1.708 h - 915 (-1769 at 500).
      {"h 500 vs -1768.9", quiet(500, -1768.9), "-"},
      {"h 500 vs -1769.1", quiet(500, -1769.1), "H"},
      {"h 2450 vs -5100.1", quiet(2450, -5100.1), "H"},
      {"h 50 vs -1000.5", quiet(50, -1000.5), "H"},
      {"h 49.9 vs -1500", quiet(49.9, -1500), "-"},
  });
}

TEST(GpwsEnvelopes, ClimbingNeverWarns) {
  for (double h : {35.0, 100.0, 244.0, 500.0, 1000.0, 1500.0, 2400.0})
    for (double vs : {0.0, 1.0, 500.0, 6000.0}) {
      GpwsInputs in{h, vs, 300, kFlapsUp, 0, 0, kGearDown};
      EXPECT_EQ(names(tp::evaluate_envelopes(in, 0, true).envelopes), "-")
          << "h " << h << " vs " << vs;
    }
}

TEST(GpwsEnvelopes, LitPhaseLightsTheRedLampAndSkipsSinkRate) {
  tp::GpwsFinding f = tp::evaluate_envelopes(quiet(500, -2600), 0, true);
  EXPECT_EQ(names(f.envelopes), "G");
  EXPECT_EQ(f.warning, 1);
  f = tp::evaluate_envelopes(quiet(500, -1800), 0, true);
  EXPECT_EQ(names(f.envelopes), "H");
  EXPECT_EQ(f.warning, 1);
  // The glideslope alert alone never lights the red lamp.
  f = tp::evaluate_envelopes({500, 0, 100, kFlapsDown, 1, -500, kGearUp}, 0, true);
  EXPECT_EQ(names(f.envelopes), "C");
  EXPECT_EQ(f.warning, 0);
}

TEST(GpwsEnvelopes, FlashPhaseFollowsTheTimer) {
  const std::pair<uint32_t, bool> kTimes[] = {{0, false},   {1000, false}, {1001, true},
                                              {1999, true}, {2000, false}, {4294967295u, true}};
  for (auto [ms, lit] : kTimes) EXPECT_EQ(tp::flash_lit(ms), lit) << ms;
}

TEST(GpwsEnvelopes, OneCalloutInPriorityOrder) {
  using namespace tp;
  const std::pair<uint32_t, uint32_t> kCases[] = {
      {0, 0},
      {kBelowGlideslope, kBelowGlideslope},
      {kSinkRate | kBelowGlideslope, kSinkRate},
      {kTooLowFlaps | kSinkRate, kTooLowFlaps},
      {kTooLowTerrain | kSinkRate | kBelowGlideslope, kTooLowTerrain},
      {kPullUp | kTooLowTerrain | kSinkRate, kPullUp},
      {kPullUp | kSinkRate | kBelowGlideslope, kPullUp},
  };
  for (auto [found, plays] : kCases) EXPECT_EQ(callout_envelope(found), plays) << found;
  // The Part's own example: h 500 at -2600 ft/min is a pull-up, not a sink rate.
  EXPECT_EQ(callout_envelope(evaluate_envelopes(quiet(500, -2600), 0, false).envelopes),
            uint32_t(kPullUp));
}

// A value the host should never send leaves every envelope that reads it out,
// instead of landing in an "otherwise" branch or passing a comparison.
TEST(GpwsEnvelopes, NonFiniteInputsFindNothing) {
  struct Odd {
    const char* what;
    GpwsInputs in;
  };
  const GpwsInputs flaps_case{100, -500, 140, 4000, 0, 0, kGearDown};   // F when finite
  const GpwsInputs gs_case{500, 0, 100, kFlapsDown, 1, -500, kGearUp};  // C when finite
  std::vector<Odd> odd;
  for (double v : {kNaN, kInf, -kInf}) {
    GpwsInputs a = flaps_case;
    a.height = v;
    odd.push_back({"height", a});
    a = flaps_case;
    a.vertical_speed = v;
    odd.push_back({"vertical speed", a});
    a = flaps_case;
    a.airspeed = v;
    odd.push_back({"airspeed", a});
    a = flaps_case;
    a.flaps = v;
    odd.push_back({"flaps", a});
    a = flaps_case;
    a.gear = v;
    odd.push_back({"gear", a});
    a = gs_case;
    a.glideslope_deviation = v;
    odd.push_back({"deviation", a});
    a = gs_case;
    a.glideslope_valid = v;
    odd.push_back({"signal", a});
    a = gs_case;
    a.height = v;
    odd.push_back({"height, glideslope", a});
  }
  for (const Odd& o : odd) {
    SCOPED_TRACE(o.what);
    for (bool lit : {false, true}) {
      tp::GpwsFinding f = tp::evaluate_envelopes(o.in, 0, lit);
      EXPECT_EQ(names(f.envelopes), "-") << o.in.height << " " << o.in.vertical_speed;
      EXPECT_EQ(f.warning, 0);
      EXPECT_EQ(f.gs_alert, 0);
    }
  }
  // An odd airspeed leaves the pull-up, which does not read it, as it was.
  GpwsInputs g = quiet(500, -2600, kNaN);
  EXPECT_EQ(names(tp::evaluate_envelopes(g, 0, false).envelopes), "GH");
}

// ---- the self-test -----------------------------------------------------------

void reset_module() {
  tp::gs_alert = tp::gpws_warning = tp::gs_cancel = 0;
  tp::gpws_test_running = tp::gpws_test_start_ms = tp::gpws_test_lamp_state = 0;
  tp::gpws_test_pullup_phase = tp::gpws_test_gs_played = tp::gpws_test_pullup_played = 0;
}

struct Lamps {
  bool red, amber;
};
Lamps lamps() {
  const double red = tp::red_lamp_picture(), amber = tp::amber_lamp_picture();
  EXPECT_TRUE(red == 0 || red == -1);
  EXPECT_TRUE(amber == 0 || amber == -1);
  return {red == 0, amber == 0};
}

struct Step {
  uint32_t e;  // ms since the press
  double lamp_state;
  int32_t pullup_phase;
  int32_t pullup_played;
  bool running, red;
};

// Run over the same test from several start times, among them one that wraps
// the 32-bit timer half-way through.
TEST(GpwsSelfTest, TimelineHoldsAcrossTheTimersWrap) {
  const Step kTimeline[] = {
      {0, 1, 0, 0, true, true},     {999, 1, 0, 0, true, true},    {1000, 2, 0, 0, true, false},
      {1999, 2, 0, 0, true, false}, {2000, 2, 1, 1, true, true},   {3499, 2, 1, 1, true, true},
      {3500, 2, 0, 0, true, false}, {3999, 2, 0, 0, true, false},  {4000, 2, 1, 1, true, true},
      {5499, 2, 1, 1, true, true},  {5500, 2, 0, 0, true, false},  {6000, 2, 1, 1, true, true},
      {7499, 2, 1, 1, true, true},  {7500, 0, 0, 0, false, false},
  };
  for (uint32_t start : {0u, 123456u, 4294967295u - 3000u, 4294967295u}) {
    SCOPED_TRACE("start " + std::to_string(start));
    reset_module();
    tp::gpws_self_test_button(start);
    EXPECT_EQ(tp::gpws_test_running, 1.0);
    for (const Step& s : kTimeline) {
      SCOPED_TRACE("e " + std::to_string(s.e));
      tp::gpws_self_test_step(start + s.e);  // wraps like the timer
      EXPECT_EQ(tp::gpws_test_lamp_state, s.lamp_state);
      EXPECT_EQ(tp::gpws_test_pullup_phase, s.pullup_phase);
      EXPECT_EQ(tp::gpws_test_pullup_played, s.pullup_played);
      EXPECT_EQ(tp::gpws_test_running == 1.0, s.running);
      EXPECT_EQ(tp::gpws_test_gs_played, s.running ? 1 : 0);
      Lamps l = lamps();
      EXPECT_EQ(l.red, s.red);
      EXPECT_EQ(l.amber, s.running) << "amber for the whole test";
    }
    // Ended by itself: further steps do nothing.
    tp::gpws_self_test_step(start + 1000);
    EXPECT_EQ(tp::gpws_test_lamp_state, 0.0);
  }
}

TEST(GpwsSelfTest, ButtonsAndTheirLimits) {
  reset_module();
  // The cancel button does nothing while no alert holds.
  tp::gpws_cancel_button();
  EXPECT_EQ(tp::gs_cancel, 0);
  // A second press aborts the test and darkens both lamps at once.
  tp::gpws_self_test_button(5000);
  tp::gpws_self_test_step(7100);
  EXPECT_TRUE(lamps().red);
  tp::gpws_self_test_button(7200);
  EXPECT_EQ(tp::gpws_test_running, 0.0);
  EXPECT_EQ(tp::gpws_test_pullup_played, 0);
  EXPECT_EQ(tp::gpws_test_gs_played, 0);
  Lamps l = lamps();
  EXPECT_FALSE(l.red);
  EXPECT_FALSE(l.amber);
  // While the alert holds the test does not start, and cancel latches.
  tp::gs_alert = 1;
  tp::gpws_self_test_button(9000);
  EXPECT_EQ(tp::gpws_test_running, 0.0);
  EXPECT_TRUE(lamps().amber) << "the alert lights amber steadily";
  tp::gpws_cancel_button();
  EXPECT_EQ(tp::gs_cancel, 1);
  // A press during the alert does not abort a running test either.
  tp::gs_alert = 0;
  tp::gpws_self_test_button(10000);
  tp::gs_alert = 1;
  tp::gpws_self_test_button(10100);
  EXPECT_EQ(tp::gpws_test_running, 1.0);
  reset_module();
}

TEST(GpwsLamps, RedFromTheTestOrAnEnvelope) {
  struct L {
    double state;
    int32_t phase, warning, alert;
    bool red, amber;
  };
  const L kCases[] = {
      {0, 0, 0, 0, false, false}, {1, 0, 0, 0, true, true},   {2, 0, 0, 0, false, true},
      {2, 1, 0, 0, true, true},   {0, 1, 0, 0, false, false}, {0, 0, 1, 0, true, false},
      {0, 0, 0, 1, false, true},  {0, 0, 1, 1, true, true},
  };
  for (const L& c : kCases) {
    reset_module();
    tp::gpws_test_lamp_state = c.state;
    tp::gpws_test_pullup_phase = c.phase;
    tp::gpws_warning = c.warning;
    tp::gs_alert = c.alert;
    Lamps l = lamps();
    EXPECT_EQ(l.red, c.red) << c.state << " " << c.phase << " " << c.warning;
    EXPECT_EQ(l.amber, c.amber) << c.state << " " << c.alert;
  }
  reset_module();
}

}  // namespace
