// The engine instruments through their own records and a small host that
// answers token reads from a table and records key events: the fuel needles'
// lag, the needles kept to their dials, the readouts' texts (bounded, blank
// for values no dial shows), the ammeter's load over every switch it counts,
// and the EGT reference knob.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/instruments/engine_instruments.h"
#include "gauge_frame/gauge_frame.h"

// The suite holds the engine gauges alone, not the module's gauge table, and
// stands in for the radios' and the lighting's state the ammeter reads.
gf::GaugeHeader* const* gf::module_gauges = nullptr;
namespace core {
// SetUp zeroes these six before a test runs, so a test that touches none of them starts with the
// radios and the radio lights off.
int32_t avionics_lights = 0;
double navcom1_power = 0, navcom2_power = 0;
double xpdr_function = 0;
int32_t adf_power = 0;
int32_t dme_power = 0;
}  // namespace core

namespace {

// NaN compares false with every number, so a limit written as plain less-than and greater-than
// tests can let it through. That is why it is fed in beside the infinities.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

std::map<uint32_t, double> tokens;
std::vector<std::pair<uint32_t, uint32_t>> events;

// A token missing from the table reads as 0. The count test comes first because indexing a missing
// key would insert it into the map.
void GAUGE_CALL read_token(gf::TokenVar* var) {
  double v = tokens.count(var->id) ? tokens[var->id] : 0.0;
  // This token goes into the integer member, the others into the double. The conversion is defined
  // only for values that fit an int32_t, so tests must not give 132 a NaN or an infinity.
  if (var->id == 132)  // the magneto switch is an integer token
    var->value.i = int32_t(v);
  else
    var->value.f = v;
}
// Events are kept in the order sent, so a test can compare the whole list and also notice an event
// that should not have been sent.
uint32_t GAUGE_CALL send_event(uint32_t id, uint32_t value) {
  events.emplace_back(id, value);
  return 1;
}

gf::Element* element(gf::GaugeHeader700& gauge, int n) {
  return gf::element_at(gf::first_element(&gauge.head), n);
}

// What the host does for a needle: refresh its token, then ask its value.
double needle(gf::GaugeHeader700& gauge, int n) {
  // The cast holds only if element n really is a needle, which the kind expectation below checks.
  // The same goes for readouts in text().
  auto* e = reinterpret_cast<gf::NeedleElement*>(element(gauge, n));
  EXPECT_EQ(e->head.kind, gf::kNeedle);
  read_token(&e->token);
  return e->callback(&e->head);
}

// And for a readout: a buffer of its maximum length plus one, then its text.
std::string text(gf::GaugeHeader700& gauge, int n) {
  auto* e = reinterpret_cast<gf::StringElement*>(element(gauge, n));
  EXPECT_EQ(e->head.kind, gf::kString);
  // Static because the gauge's element keeps pointing at the buffer after this function returns.
  // Results are copied out, so a later call may overwrite it.
  static char buffer[64];
  // The fill makes stray writes visible. With a maximum length of 7, bytes 0 to 7 belong to the
  // text and its terminator, and byte 8 must still be 'X' afterwards.
  std::memset(buffer, 'X', sizeof buffer);
  e->text = buffer;
  // Only the first token record is refreshed, so a readout drawing on a second one would need more
  // here.
  read_token(&e->token[0]);
  e->callback(&e->head);
  EXPECT_EQ(buffer[e->max_length + 1], 'X') << gauge.head.name << " wrote past its buffer";
  // strnlen stops at the end of the field, so a text left without its terminator comes back one
  // character too long and fails the comparison instead of running on into the fill.
  return std::string(buffer, strnlen(buffer, e->max_length + 1));
}

// Finds an area by counting child entries from 0 in list order. Other kinds of entry do not use up
// a number, because n is decremented only once the kind has matched.
void click(gf::GaugeHeader700& gauge, int n, uint32_t flags) {
  for (gf::MouseRect* m = gauge.head.mouse; m->kind != gf::kMouseEnd; ++m)
    if (m->kind == gf::kMouseChild && n-- == 0) {
      gf::MousePosition at{1, 1};
      m->handler(&at, flags);
      return;
    }
  ADD_FAILURE() << "no such area";
}

// Points the gauges' global import table at a services table owned by the fixture, and puts the
// gauges' global state back to its start. That state outlives a test, so a new global flag or
// lagged value needs a reset here too, or results would depend on the order of the tests.
class Engine : public ::testing::Test {
 protected:
  void SetUp() override {
    table_.read_token_var = read_token;
    table_.send_key_event = send_event;
    ImportTable.services = &table_;
    tokens.clear();
    events.clear();
    // The lagged fuel positions start at 0, and the step counts in the fuel tests are worked out
    // from there.
    core::fuel_left_shown = core::fuel_right_shown = 0;
    core::readout_fuel_left = core::readout_fuel_right = core::readout_oil_temp = 0;
    core::readout_oil_press = core::readout_cht = core::readout_amps = 0;
    core::readout_map = 0;
    core::navcom1_power = core::navcom2_power = core::xpdr_function = 0;
    core::adf_power = core::dme_power = core::avionics_lights = 0;
  }
  // The table is a member and dies with the fixture, so the global pointer must not outlive it.
  void TearDown() override { ImportTable.services = nullptr; }
  gf::ServicesTable table_{};
};

// The needle moves 0.1 per update whatever the distance left. For a tank of 20 it stands at 10
// after 100 updates and needs about 100 more to arrive.
TEST_F(Engine, FuelNeedleClimbsFromEmptyAndSettlesWithinOneStep) {
  tokens[304] = 20;
  double shown = 0;
  for (int i = 1; i <= 100; ++i) {
    shown = needle(core::FUEL_gauge, 1);
    ASSERT_NEAR(shown, 0.1 * i, 1e-9) << "update " << i;
  }
  // 150 updates are some 50 more than the climb needs, so this also shows that the needle stays
  // put once it has arrived.
  for (int i = 0; i < 150; ++i) shown = needle(core::FUEL_gauge, 1);
  EXPECT_NEAR(shown, 20, 0.1 + 1e-9);
  EXPECT_GE(shown, 20 - 1e-9) << "settles at or just above the quantity";
  // The readout shows what the needle shows, not the tank.
  core::readout_fuel_left = 1;
  // One decimal is printed, so this text holds the settled needle below 20.05, tighter than the
  // tolerance above.
  EXPECT_EQ(text(core::FUEL_gauge, 4), "20.0 G");
  // The right needle has its own lag and has not moved.
  EXPECT_EQ(core::fuel_right_shown, 0);
}

// The 130 updates cover the 120 steps from 0 to 12, so the drain begins with the needle settled.
// The quantity then falls 0.03 per update, less than the needle's 0.1 step, so the needle can keep
// up.
TEST_F(Engine, FuelNeedleFollowsASlowDrainOneStepBehindAtMost) {
  tokens[303] = 12;
  for (int i = 0; i < 130; ++i) needle(core::FUEL_gauge, 2);
  for (double q = 12; q > 6; q -= 0.03) {
    tokens[303] = q;
    double shown = needle(core::FUEL_gauge, 2);
    ASSERT_LE(std::fabs(shown - q), 0.1 + 1e-9) << "at " << q;
  }
}

TEST_F(Engine, FuelNeedleStaysFiniteWhateverTheTankReads) {
  tokens[304] = 5;
  for (int i = 0; i < 30; ++i) needle(core::FUEL_gauge, 1);
  // Thirty steps leave the needle near 3 on its way to 5. Caught in mid-climb, it would betray any
  // movement, up or down, on a value that is no number.
  const double before = core::fuel_left_shown;
  for (double bad : {kNan, -kNan}) {
    tokens[304] = bad;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(needle(core::FUEL_gauge, 1), before);
  }
  tokens[304] = kInf;
  // For the infinities only a finite result is required; where the needle goes is left open.
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(std::isfinite(needle(core::FUEL_gauge, 1)));
  tokens[304] = -kInf;
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(std::isfinite(needle(core::FUEL_gauge, 1)));
  // The stored position is checked as well as the returned one, since the next update starts from
  // it and a NaN kept there would spoil the updates that follow.
  EXPECT_TRUE(std::isfinite(core::fuel_left_shown));
}

// Each needle kept to its dial, with the values a host may give beyond it.
TEST_F(Engine, NeedlesStayOnTheirDials) {
  // One reading and where the needle must stand. Oil temperature arrives in Rankine, so 639.67
  // less 459.67 gives 180, while 1000 would give 540.33 and stops at 245. Manifold pressure is
  // divided by 1021, so 5105 is 5 inches and is held at the dial's lower end of 10. NaN rests at 0
  // in these cases, except on the manifold dial, where it rests at 10.
  struct Case {
    gf::GaugeHeader700* gauge;
    int element;
    uint32_t token;
    double in, out;
  } cases[] = {
      {&core::OILTEMP_gauge, 1, 416, 400, 0},  // below 459.67 Rankine
      {&core::OILTEMP_gauge, 1, 416, 639.67, 180},
      {&core::OILTEMP_gauge, 1, 416, 1000, 245},
      {&core::VC_OILTEMP_gauge, 1, 416, 639.67, 180},
      {&core::OIL_gauge, 1, 416, kNan, 0},
      {&core::OIL_gauge, 2, 148, -5, 0},
      {&core::OIL_gauge, 2, 148, 40000, 29789},
      {&core::OILPRESS_gauge, 1, 148, 17873, 17873},
      {&core::VC_OILPRESS_gauge, 1, 148, kInf, 29789},
      {&core::LFUEL_gauge, 1, 304, 30, 24},
      {&core::VC_LFUEL_gauge, 1, 304, -1, 0},
      {&core::RFUEL_gauge, 1, 303, 12.5, 12.5},
      {&core::VC_RFUEL_gauge, 1, 303, kNan, 0},
      {&core::CHT_gauge, 1, 146, 150, 200},
      {&core::VC_CHT_gauge, 1, 146, 600, 500},
      {&core::CHT_gauge, 1, 146, -kInf, 200},
      {&core::MAP_gauge, 1, 152, 5105, 10},  // 5 inches
      {&core::MAP_gauge, 1, 152, 25525, 25},
      {&core::VC_MAP_gauge, 1, 152, 1e9, 35},
      {&core::MAP_gauge, 1, 152, kNan, 10},
      {&core::FPRESS_gauge, 1, 157, 720, 720 * 0.0069444},
      {&core::FPRESS_gauge, 1, 157, 5000, 15},
      {&core::FPRESS_gauge, 1, 157, -3, 0},
      {&core::EGT_gauge, 2, 144, 9000, 7000},
      {&core::EGT_gauge, 2, 144, -500, -500},  // no lower limit
      {&core::EGT_gauge, 2, 144, kNan, 0},
      {&core::EGT_gauge, 3, 145, 20000, 16384},
      {&core::EGT_gauge, 3, 145, -1, 0},
      {&core::EGT_gauge, 3, 145, 8150, 8150},
  };
  for (const Case& c : cases) {
    // Clearing leaves the case's own token as the only one that is not 0.
    tokens.clear();
    tokens[c.token] = c.in;
    EXPECT_NEAR(needle(*c.gauge, c.element), c.out, 1e-9) << c.gauge->head.name << " at " << c.in;
  }
}

// Readouts: the text while the flag is exactly 1, bounded to the element's
// length, blank while hidden and for a value no dial could show.
TEST_F(Engine, ReadoutTexts) {
  struct Case {
    gf::GaugeHeader700* gauge;
    int element;
    uint32_t token;
    double in;
    // In these strings \260 is the degree sign as a single Latin-1 byte, so it takes one character
    // of the field. An octal escape ends after three digits, which keeps the F that follows out of
    // it.
    const char* shown;
  } cases[] = {
      {&core::LFUEL_gauge, 3, 304, 20, "20.0 G"},
      {&core::LFUEL_gauge, 3, 304, 30.25, "30.2 G"},  // unclamped
      {&core::RFUEL_gauge, 3, 303, 3.06, "3.1 G"},
      {&core::LFUEL_gauge, 3, 304, 1e300, "1000000"},  // cut to seven characters
      {&core::LFUEL_gauge, 3, 304, kNan, ""},
      {&core::OILTEMP_gauge, 3, 416, 400, "  0 \260F"},  // clamped, then printed
      {&core::OILTEMP_gauge, 3, 416, 639.67, "180 \260F"},
      {&core::OIL_gauge, 4, 416, 2000, "245 \260F"},
      {&core::OIL_gauge, 5, 148, 29789, "100 PSI"},
      {&core::OILPRESS_gauge, 3, 148, 17873, " 60 PSI"},
      {&core::OILPRESS_gauge, 3, 148, -kInf, ""},
      {&core::CHT_gauge, 3, 146, 150, "150 \260F"},  // unclamped
      {&core::CHT_gauge, 3, 146, 380.4, "380 \260F"},
      {&core::CHT_gauge, 3, 146, kInf, ""},
      {&core::MAP_gauge, 2, 152, 5105, " 5 HG"},
      {&core::MAP_gauge, 2, 152, 24504, "24 HG"},
      {&core::MAP_gauge, 2, 152, 1e12, "97943"},  // five characters at most
  };
  for (const Case& c : cases) {
    tokens.clear();
    tokens[c.token] = c.in;
    // Setting the whole group of flags to 1 saves the table from naming which flag belongs to
    // which gauge.
    core::readout_fuel_left = core::readout_fuel_right = core::readout_oil_temp = 1;
    core::readout_oil_press = core::readout_cht = 1;
    core::readout_map = 1.0;
    auto* e = reinterpret_cast<gf::StringElement*>(element(*c.gauge, c.element));
    // The expected text is cut to the element's own length, so an entry in the table may be
    // written longer than the field.
    std::string want = std::string(c.shown).substr(0, size_t(e->max_length));
    EXPECT_EQ(text(*c.gauge, c.element), want) << c.gauge->head.name << " at " << c.in;
    // 2 and 0.5 are neither on nor off; they show that a flag which is merely non-zero does not
    // bring up the text.
    core::readout_fuel_left = core::readout_fuel_right = core::readout_oil_temp = 2;
    core::readout_oil_press = core::readout_cht = 0;
    core::readout_map = 0.5;
    EXPECT_EQ(text(*c.gauge, c.element), "") << c.gauge->head.name << " hidden";
  }
}

TEST_F(Engine, TwinsNeverShowAReadout) {
  // The tokens hold printable values and the flags are on, so a blank text can only come from the
  // twin itself.
  tokens = {{304, 10}, {303, 10}, {416, 600}, {148, 10000}, {146, 300}, {152, 20000}, {762, 5}};
  core::readout_fuel_left = core::readout_fuel_right = core::readout_oil_temp = 1;
  core::readout_oil_press = core::readout_cht = core::readout_amps = 1;
  core::readout_map = 1.0;
  for (auto* g : {&core::VC_LFUEL_gauge, &core::VC_RFUEL_gauge, &core::VC_OILTEMP_gauge,
                  &core::VC_OILPRESS_gauge, &core::VC_CHT_gauge, &core::VC_AMPS_gauge})
    EXPECT_EQ(text(*g, 3), "") << g->head.name;
  // The manifold gauges carry their readout as element 2, not 3, so they stay out of the loop. The
  // main gauge is the control: 20000 / 1021 is 19.6, printed as 20.
  EXPECT_EQ(text(core::VC_MAP_gauge, 2), "");
  EXPECT_EQ(text(core::MAP_gauge, 2), "20 HG");
}

// A click on one gauge shows or hides the readout of every gauge sharing
// its flag; a flag that is neither 0 nor 1 becomes 1.
TEST_F(Engine, PartnersShareTheirReadouts) {
  // Pairs a click area with the flag it must toggle. Gauges listed with the same flag are the
  // partners. The manifold flag is a double and does not fit the int pointer, so it is tested
  // separately at the end.
  struct Case {
    gf::GaugeHeader700* gauge;
    int area;
    int* flag;
  } cases[] = {
      {&core::FUEL_gauge, 0, &core::readout_fuel_left},
      {&core::LFUEL_gauge, 0, &core::readout_fuel_left},
      {&core::FUEL_gauge, 1, &core::readout_fuel_right},
      {&core::RFUEL_gauge, 0, &core::readout_fuel_right},
      {&core::OIL_gauge, 0, &core::readout_oil_temp},
      {&core::OILTEMP_gauge, 0, &core::readout_oil_temp},
      {&core::OIL_gauge, 1, &core::readout_oil_press},
      {&core::OILPRESS_gauge, 0, &core::readout_oil_press},
      {&core::CHT_gauge, 0, &core::readout_cht},
      {&core::AMPS_gauge, 0, &core::readout_amps},
  };
  for (const Case& c : cases) {
    // Either button toggles, and two clicks bring the flag back to 0.
    for (uint32_t flags : {gf::kLeftClick, gf::kRightClick}) {
      *c.flag = 0;
      click(*c.gauge, c.area, flags);
      EXPECT_EQ(*c.flag, 1) << c.gauge->head.name;
      click(*c.gauge, c.area, flags);
      EXPECT_EQ(*c.flag, 0) << c.gauge->head.name;
    }
    *c.flag = 7;
    click(*c.gauge, c.area, gf::kLeftClick);
    EXPECT_EQ(*c.flag, 1) << c.gauge->head.name;
  }
  tokens[303] = 8;
  core::readout_fuel_left = core::readout_fuel_right = 0;
  click(core::RFUEL_gauge, 0, gf::kLeftClick);
  // The combined gauge prints its lagged needle, so it takes 80 steps of 0.1 to read 8.0. The
  // single gauge has no lag and prints the tank at once.
  for (int i = 0; i < 80; ++i) needle(core::FUEL_gauge, 2);
  EXPECT_EQ(text(core::RFUEL_gauge, 3), "8.0 G");
  EXPECT_EQ(text(core::FUEL_gauge, 5), "8.0 G");
  // The left flag was cleared above and the click was on the right gauge, so the left readout must
  // stay blank.
  EXPECT_EQ(text(core::FUEL_gauge, 4), "");

  // 0.25 is neither off nor on, so the first click gives 1.0 and the second 0.0.
  core::readout_map = 0.25;
  click(core::MAP_gauge, 0, gf::kRightClick);
  EXPECT_EQ(core::readout_map, 1.0);
  click(core::MAP_gauge, 0, gf::kLeftClick);
  EXPECT_EQ(core::readout_map, 0.0);
}

// The ammeter's load over every switch it counts. The charging condition
// first, then each load alone, then the example of a full panel.
TEST_F(Engine, AmmeterLoadOverTheSwitches) {
  struct Case {
    const char* what;
    std::map<uint32_t, double> switches;  // besides the charging ones
    double navcom1, navcom2, xpdr;
    int32_t adf, dme, lights;
    // With everything on, the avionics bus and its five radios give 6, pitot heat 3, the fuel pump
    // 2 and the autopilot 3, which makes 14 for the twin. Radio lights 1, taxi light 2 and landing
    // light 2 bring the main gauge to 19. A radio adds 1 for any power setting used here, 2
    // included, but only while the avionics master reads 1.
    double amps, vc_amps;
  };
  // Alternator switch on, magnetos at 3 and engine speed 2000. Without these the loads would not
  // count at all.
  const std::map<uint32_t, double> kCharging = {{363, 1}, {132, 3}, {135, 2000}};
  const Case cases[] = {
      {"nothing on", {}, 0, 0, 0, 0, 0, 0, 0, 0},
      {"avionics bus alone", {{740, 1}}, 0, 0, 0, 0, 0, 0, 1, 1},
      {"radios without the avionics master", {}, 1, 1, 1, 1, 1, 0, 0, 0},
      {"both nav/coms", {{740, 1}}, 1, 2, 0, 0, 0, 0, 3, 3},
      {"transponder in test", {{740, 1}}, 0, 0, 2, 0, 0, 0, 2, 2},
      {"ADF and DME", {{740, 1}}, 0, 0, 0, 1, 1, 0, 3, 3},
      {"avionics master at 0.5", {{740, 0.5}}, 1, 1, 1, 1, 1, 0, 0, 0},
      {"pitot heat", {{13, 1}}, 0, 0, 0, 0, 0, 0, 3, 3},
      {"fuel pump", {{367, 1}}, 0, 0, 0, 0, 0, 0, 2, 2},
      {"autopilot", {{103, 1}}, 0, 0, 0, 0, 0, 0, 3, 3},
      {"radio lights", {}, 0, 0, 0, 0, 0, 1, 1, 0},
      {"radio lights at 2", {}, 0, 0, 0, 0, 0, 2, 0, 0},
      {"taxi light", {{369, 1}}, 0, 0, 0, 0, 0, 0, 2, 0},
      {"landing light", {{14, 1}}, 0, 0, 0, 0, 0, 0, 2, 0},
      {"the full panel of the example", {{740, 1}, {13, 1}, {14, 1}}, 1, 1, 0, 1, 1, 0, 10, 8},
      {"everything",
       {{740, 1}, {13, 1}, {367, 1}, {103, 1}, {369, 1}, {14, 1}},
       1,
       1,
       1,
       1,
       1,
       1,
       19,
       14},
  };
  for (const Case& c : cases) {
    // Assigning the whole map drops the previous case's switches, which then read 0 again.
    tokens = kCharging;
    for (auto [t, v] : c.switches) tokens[t] = v;
    core::navcom1_power = c.navcom1;
    core::navcom2_power = c.navcom2;
    core::xpdr_function = c.xpdr;
    core::adf_power = c.adf;
    core::dme_power = c.dme;
    core::avionics_lights = c.lights;
    core::readout_amps = 1;
    EXPECT_EQ(needle(core::AMPS_gauge, 1), c.amps) << c.what;
    EXPECT_EQ(needle(core::VC_AMPS_gauge, 1), c.vc_amps) << c.what;
    char want[16];
    // The number is padded to three places, so 19 reads " 19 A" and 0 reads "  0 A".
    std::snprintf(want, sizeof want, "%3.0f A", c.amps);
    EXPECT_EQ(text(core::AMPS_gauge, 3), want) << c.what;
  }
}

// No load shows unless the alternator charges: its switch on, the magnetos
// not off and the engine above 500.
TEST_F(Engine, AmmeterCountsLoadsOnlyWhileCharging) {
  // The base is the host's own reading, token 762, to which the loads are added. All the switches
  // are on, a load of 19, so a base of -4 gives 15, and 50 gives 69, which the needle stops at 60.
  // Without charging only the base remains. A speed of exactly 500 does not charge and 500.5 does;
  // a NaN speed counts as not charging.
  struct Case {
    double alternator;
    double magnetos;
    double speed;
    double base;
    double amps;
  } cases[] = {
      {1, 3, 2000, 0, 19},  {1, 3, 500, 0, 0},    {1, 3, 500.5, 0, 19}, {0, 3, 2000, 0, 0},
      {0.5, 3, 2000, 0, 0}, {1, 0, 2000, 0, 0},   {1, 1, 2000, 0, 19},  {1, 3, 2000, -4, 15},
      {1, 3, kNan, 0, 0},   {1, 3, 2000, 50, 60},  // clamped on the needle
  };
  for (const Case& c : cases) {
    tokens = {{363, c.alternator},
              {132, c.magnetos},
              {135, c.speed},
              {762, c.base},
              {740, 1},
              {13, 1},
              {367, 1},
              {103, 1},
              {369, 1},
              {14, 1}};
    core::navcom1_power = core::navcom2_power = core::xpdr_function = 1;
    core::adf_power = core::dme_power = core::avionics_lights = 1;
    EXPECT_EQ(needle(core::AMPS_gauge, 1), c.amps)
        << c.alternator << " " << c.magnetos << " " << c.speed << " " << c.base;
  }
  // The readout prints the sum beyond the needle's end, and blanks what no
  // ammeter can read.
  tokens = {{762, 75}};
  // The radios are still on from the loop, but the new table holds no charging tokens, so the sum
  // is the base alone.
  core::readout_amps = 1;
  EXPECT_EQ(text(core::AMPS_gauge, 3), " 75 A");
  EXPECT_EQ(needle(core::AMPS_gauge, 1), 60);
  tokens = {{762, -75}};
  EXPECT_EQ(needle(core::AMPS_gauge, 1), -60);
  tokens = {{762, kNan}};
  EXPECT_EQ(text(core::AMPS_gauge, 3), "");
  // A NaN base blanks the readout, while the needle, which has to stand somewhere, rests at 0.
  EXPECT_EQ(needle(core::AMPS_gauge, 1), 0);
}

// A left click sends 66082 only while the reference is above 1000, a right click 66081 only while
// it is below 15000; at the limit itself nothing is sent. The flags must be exactly one of the two
// clicks, so both together send nothing. A NaN reference sends nothing either way.
TEST_F(Engine, EgtReferenceKnobKeepsToItsTravel) {
  struct Case {
    double reference;
    uint32_t flags;
    std::vector<std::pair<uint32_t, uint32_t>> sent;
  } cases[] = {
      {1000, gf::kLeftClick, {}},
      {1000.5, gf::kLeftClick, {{66082, 0}}},
      {8150, gf::kLeftClick, {{66082, 0}}},
      {15000, gf::kRightClick, {}},
      {14999.9, gf::kRightClick, {{66081, 0}}},
      {8150, gf::kRightClick, {{66081, 0}}},
      {8150, gf::kLeftClick | gf::kRightClick, {}},
      {8150, 0x00200000, {}},
      {kNan, gf::kLeftClick, {}},
      {kNan, gf::kRightClick, {}},
  };
  for (const Case& c : cases) {
    tokens = {{145, c.reference}};
    // Events pile up across clicks, so the list is emptied before each comparison.
    events.clear();
    click(core::EGT_gauge, 0, c.flags);
    EXPECT_EQ(events, c.sent) << c.reference << " flags " << c.flags;
  }
  // Install followed by one pre-update must send the starting reference of 8150 exactly once;
  // which of the two services sends it is not pinned down.
  events.clear();
  core::EGT_gauge.head.callback(&core::EGT_gauge.head, gf::kServiceInstall, 0);
  core::EGT_gauge.head.callback(&core::EGT_gauge.head, gf::kServicePreUpdate, 0);
  EXPECT_EQ(events, (std::vector<std::pair<uint32_t, uint32_t>>{{66083, 8150}}));
}

// Only 0 selects picture 0. Anything else, such as 0.5, -1 or NaN, selects picture 1, so the
// result stays within two pictures for any reading.
TEST_F(Engine, PumpSwitchPictureFollowsItsToken) {
  auto* icon = reinterpret_cast<gf::IconElement700*>(element(core::FPUMP_gauge, 1));
  for (auto [v, picture] :
       std::vector<std::pair<double, double>>{{0, 0}, {1, 1}, {0.5, 1}, {-1, 1}, {kNan, 1}}) {
    // The value goes straight into the element's token record, which the callback reads, so the
    // services table plays no part here.
    icon->token.value.f = v;
    EXPECT_EQ(icon->callback(&icon->head), picture) << v;
  }
}

}  // namespace
