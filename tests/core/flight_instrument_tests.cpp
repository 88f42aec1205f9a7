// The flight instruments' algorithms through their own definition records,
// over a services table of the test's own: needles on values at and past
// their stops and on values that are no number, readouts far outside their
// fields, the knobs' pictures and limits, covers from values only the
// keyboard gauge leaves, and handlers ignoring events that are not plain
// clicks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "core/instruments/flight_instruments.h"
#include "gauge_frame/gauge_frame.h"

// The suite holds the instruments alone, not the module's gauge table.
gf::GaugeHeader* const* gf::module_gauges = nullptr;

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The aircraft as the test sets it, and the events the gauges send it.
std::map<uint32_t, double> tokens;
std::vector<std::pair<uint32_t, uint32_t>> events;

void GAUGE_CALL read_token(gf::TokenVar* var) { var->value.f = tokens[var->id]; }
uint32_t GAUGE_CALL key_event(uint32_t id, uint32_t value) {
  events.push_back({id, value});
  return 0;
}

class Flight : public ::testing::Test {
 protected:
  void SetUp() override {
    table_.read_token_var = read_token;
    table_.send_key_event = key_event;
    ImportTable.services = &table_;
    tokens.clear();
    events.clear();
    core::asi_cover = core::hsi_cover = core::tc_cover = core::vsi_cover = core::adi_cover = 0.0;
    core::readout_asi = core::readout_dg = core::readout_oat = 0;
    core::dg_adjust_knob_picture = core::dg_bug_knob_picture = 0.0;
    core::adi_aircraft_offset = 20.0;
  }
  void TearDown() override { ImportTable.services = nullptr; }
  gf::ServicesTable table_{};
};

gf::Element* element(gf::GaugeHeader700& g, int n) {
  return gf::element_at(gf::first_element(&g.head), n);
}

// An element's value with its (first) token record set as the host would.
double needle(gf::GaugeHeader700& g, int n, double v) {
  auto* e = reinterpret_cast<gf::NeedleElement*>(element(g, n));
  e->token.value.f = v;
  return e->callback(&e->head);
}

std::string text(gf::GaugeHeader700& g, int n, double v0, double v1 = 0) {
  auto* s = reinterpret_cast<gf::StringElement*>(element(g, n));
  char buffer[64];
  std::memset(buffer, '#', sizeof buffer);
  s->text = buffer;
  s->token[0].value.f = v0;
  s->token[1].value.f = v1;
  s->callback(&s->head);
  // Nothing beyond the field and its terminator is written.
  for (int i = s->max_length + 1; i < int(sizeof buffer); ++i)
    EXPECT_EQ(buffer[i], '#') << s->head.x << "," << s->head.y << " wrote past its field";
  s->text = nullptr;
  return std::string(buffer, strnlen(buffer, s->max_length + 1));
}

// The n-th child area (in list order) of a gauge's mouse list.
gf::MouseRect& area(gf::GaugeHeader700& g, int n) {
  for (gf::MouseRect* m = g.head.mouse; m->kind != gf::kMouseEnd; ++m)
    if (m->kind == gf::kMouseChild && n-- == 0) return *m;
  ADD_FAILURE() << "no such area";
  return *g.head.mouse;
}

void press(gf::MouseRect& a, uint32_t flags) {
  gf::MousePosition at{1, 1};
  EXPECT_EQ(a.handler(&at, flags), 0u);
}

void service(gf::GaugeHeader700& g, int32_t id) { g.head.callback(&g.head, id, 0); }

TEST_F(Flight, NeedlesHoldTheirStopsAndRestOnValuesThatAreNoNumber) {
  struct Case {
    gf::GaugeHeader700* gauge;
    int element;
    double in, out;
  } cases[] = {
      {&core::ASI_gauge, 1, 25, 30},
      {&core::ASI_gauge, 1, 30, 30},
      {&core::ASI_gauge, 1, 121.5, 121.5},
      {&core::ASI_gauge, 1, 170, 170},
      {&core::ASI_gauge, 1, 400, 170},
      {&core::ASI_gauge, 1, kNaN, 30},
      {&core::ASI_gauge, 1, kInf, 170},
      {&core::ASI_gauge, 1, -kInf, 30},
      {&core::VC_ASI_gauge, 1, 25, 30},
      {&core::VC_ASI_gauge, 1, kNaN, 30},
      {&core::VSI_gauge, 1, 0, 0},
      {&core::VSI_gauge, 1, 1e6, 2000},
      {&core::VSI_gauge, 1, -1e6, -2000},
      {&core::VSI_gauge, 1, kNaN, 0},
      {&core::VSI_gauge, 1, -kInf, -2000},
      {&core::TURN_gauge, 4, 600, 600},
      {&core::TURN_gauge, 4, -5000, -900},
      {&core::TURN_gauge, 4, 5000, 900},
      {&core::TURN_gauge, 4, kNaN, 0},
      {&core::OAT_gauge, 1, -45, -45},
      {&core::OAT_gauge, 1, -80, -50},
      {&core::OAT_gauge, 1, 75, 60},
      {&core::OAT_gauge, 1, kNaN, 0},
      {&core::VACUUM_gauge, 1, 5.2, 5.2},
      {&core::VACUUM_gauge, 1, 9, 9},
      {&core::VACUUM_gauge, 1, kNaN, 0},
      // The card turns against the heading; 0 stands as 360, one turn out rests at north.
      {&core::DG_gauge, 1, 0, 360},
      {&core::DG_gauge, 1, 90, 270},
      {&core::DG_gauge, 1, 360, 0},
      {&core::DG_gauge, 1, 361, 0},
      {&core::DG_gauge, 1, -1, 0},
      {&core::DG_gauge, 1, kNaN, 0},
      {&core::DG_gauge, 1, kInf, 0},
      {&core::DG_gauge, 1, -kInf, 0},
      {&core::VC_DG_gauge, 1, 45, 315},
      {&core::VC_DG_gauge, 1, kNaN, 0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(needle(*c.gauge, c.element, c.in), c.out)
        << c.gauge->head.name << " #" << c.element << " at " << c.in;
  // 1000 units of 1/256 m/s: 768.9 feet per minute.
  EXPECT_NEAR(needle(core::VSI_gauge, 1, 1000), 768.9, 0.05);
}

TEST_F(Flight, HeadingBugStandsAtBugLessHeadingAndStaysFinite) {
  struct Case {
    double heading, bug, out;
  } cases[] = {
      {350, 10, -340},  // the same angle as 20, left as it is
      {0, 10, 10},     {90, 45, -45},  {kNaN, 10, 0},   {10, kNaN, 0},
      {kInf, 10, 0},   {10, -kInf, 0}, {kInf, kInf, 0},
  };
  for (const Case& c : cases) {
    tokens[84] = c.heading;
    EXPECT_DOUBLE_EQ(needle(core::DG_gauge, 2, c.bug), c.out) << c.heading << " " << c.bug;
    EXPECT_DOUBLE_EQ(needle(core::VC_DG_gauge, 2, c.bug), c.out) << c.heading << " " << c.bug;
  }
}

TEST_F(Flight, ClockHourHandTakesTheHoursRoundTwelve) {
  struct Case {
    double hours, minutes, out;
  } cases[] = {
      {0, 0, 0},  {3, 30, 3.5}, {11, 0, 11},   {12, 0, 0},   {15, 45, 3.75}, {23, 30, 11.5},
      {24, 0, 0}, {-1, 0, 11},  {kNaN, 10, 0}, {5, kNaN, 0}, {kInf, 0, 0},   {5, -kInf, 0},
  };
  for (const Case& c : cases) {
    tokens[4] = c.minutes;
    EXPECT_DOUBLE_EQ(needle(core::CLOCK_gauge, 2, c.hours), c.out) << c.hours << ":" << c.minutes;
  }
}

TEST_F(Flight, BallAndPitchOnOddValues) {
  auto* ball = reinterpret_cast<gf::MovingImageElement*>(element(core::TURN_gauge, 1));
  struct Case {
    double in, out;
  } balls[] = {{0, 0}, {100, 120}, {-127, -152.4}, {kNaN, 0}, {kInf, 127}, {-kInf, -127}};
  for (const Case& c : balls) {
    ball->x_token.value.f = c.in;
    EXPECT_DOUBLE_EQ(ball->x_callback(&ball->head), c.out) << c.in;
  }
  auto* horizon = reinterpret_cast<gf::SpriteElement*>(element(core::ADI_gauge, 2));
  Case pitches[] = {{10, 10}, {-25, -25}, {40, 25}, {-90, -25}, {kNaN, 0}, {kInf, 25}};
  for (const Case& c : pitches) {
    horizon->y_token.value.f = c.in;
    EXPECT_DOUBLE_EQ(horizon->y_callback(&horizon->head), c.out) << c.in;
  }
  auto* strip = reinterpret_cast<gf::MovingImageElement*>(element(core::COMPASS_gauge, 1));
  strip->x_token.value.f = 123;
  EXPECT_EQ(strip->y_callback(&strip->head), 0.0);
}

TEST_F(Flight, ReadoutsShowWhileTheirFlagIsOneAndStayInTheirFields) {
  struct Case {
    gf::GaugeHeader700* gauge;
    int element;
    double v0, v1;
    const char* hidden;
    const char* shown;
  } cases[] = {
      {&core::ASI_gauge, 3, 120, 0, "", "KTS 120"},
      {&core::ASI_gauge, 3, 5, 0, "", "KTS   5"},
      {&core::ASI_gauge, 3, 12345, 0, "", "KTS 123"},
      {&core::ASI_gauge, 2, 120, 8000, "", "TAS 132"},
      {&core::ASI_gauge, 2, 120, 0, "", "TAS 120"},
      // Fast and high, TAS runs past three figures and is cut at the field.
      {&core::ASI_gauge, 2, 600, 40000, "", "TAS 110"},
      // Past any real altitude the rule of thumb gives no number: dashes.
      {&core::ASI_gauge, 2, 120, 1e300, "", "TAS ---"},
      {&core::ASI_gauge, 3, std::numeric_limits<double>::quiet_NaN(), 0, "", "KTS ---"},
      {&core::DG_gauge, 7, 359.4, 0, "", "359"},
      {&core::DG_gauge, 7, 5, 0, "", "  5"},
      {&core::DG_gauge, 7, -12345, 0, "", "-12"},
      {&core::DG_gauge, 7, 1e300, 0, "", "100"},
      {&core::OAT_gauge, 3, 15, 0, "", " 15 C  "},
      {&core::OAT_gauge, 2, 15, 0, "", " 59 F  "},
      {&core::OAT_gauge, 3, -40, 0, "", "-40 C  "},
      {&core::OAT_gauge, 2, -40, 0, "", "-40 F  "},
      {&core::OAT_gauge, 3, -1234, 0, "", "-1234 C"},
      {&core::OAT_gauge, 2, 1e300, 0, "", "1800000"},
  };
  for (const Case& c : cases) {
    core::readout_asi = core::readout_dg = core::readout_oat = 0;
    EXPECT_EQ(text(*c.gauge, c.element, c.v0, c.v1), c.hidden) << c.gauge->head.name;
    core::readout_asi = core::readout_dg = core::readout_oat = 2;  // only 1 shows
    EXPECT_EQ(text(*c.gauge, c.element, c.v0, c.v1), c.hidden) << c.gauge->head.name;
    core::readout_asi = core::readout_dg = core::readout_oat = 1;
    EXPECT_EQ(text(*c.gauge, c.element, c.v0, c.v1), c.shown)
        << c.gauge->head.name << " #" << c.element << " " << c.v0 << " " << c.v1;
  }
  // Under their plates TAS and the heading go blank; IAS is hidden with the plate itself.
  core::readout_asi = core::readout_dg = 1;
  core::asi_cover = core::hsi_cover = 1.0;
  EXPECT_EQ(text(core::ASI_gauge, 2, 120, 0), "");
  EXPECT_EQ(text(core::DG_gauge, 7, 90, 0), "");
  EXPECT_EQ(text(core::ASI_gauge, 3, 120, 0), "KTS 120");
}

TEST_F(Flight, DirectionGyroKnobsSendTheirEventsAndTurnTheirPictures) {
  // Areas in list order: adjust knob, its second area, bug knob, its second area, face.
  struct Case {
    int area;
    uint32_t flags;
    double from;
    std::vector<std::pair<uint32_t, uint32_t>> sent;
    double to;
  } cases[] = {
      {0, gf::kLeftClick, 0, {{65877, 0}}, 7},
      {0, gf::kRightClick, 7, {{65878, 0}}, 0},
      {0, gf::kRightClick, 3, {{65878, 0}}, 4},
      {1, gf::kRightClick, 0, {{65877, 0}}, 7},  // the second area turns down on any button
      {1, gf::kLeftClick | 0x00200000u, 5, {{65877, 0}}, 4},
      {2, gf::kLeftClick, 0, {{65880, 1}}, 7},
      {2, gf::kRightClick, 7, {{65879, 1}}, 0},
      {3, gf::kLeftClick, 2, {{65880, 1}}, 1},
      {0, gf::kLeftClick | 0x00200000u, 3, {}, 3},  // repeats and the wheel move nothing
      {2, 0x00010000u, 3, {}, 3},
      {0, gf::kLeftClick, kNaN, {{65877, 0}}, 7},
      {2, gf::kRightClick, kNaN, {{65879, 1}}, 1},
  };
  for (const Case& c : cases) {
    double& picture = c.area < 2 ? core::dg_adjust_knob_picture : core::dg_bug_knob_picture;
    picture = c.from;
    events.clear();
    press(area(core::DG_gauge, c.area), c.flags);
    EXPECT_EQ(events, c.sent) << "area " << c.area << " from " << c.from;
    EXPECT_DOUBLE_EQ(picture, c.to) << "area " << c.area << " from " << c.from;
  }
  // What the icons hand the host is always a picture of the eight.
  auto* bug_icon = reinterpret_cast<gf::IconElement700*>(element(core::DG_gauge, 4));
  auto* adjust_icon = reinterpret_cast<gf::IconElement700*>(element(core::DG_gauge, 5));
  struct Picture {
    double value, index;
  } pictures[] = {{0, 0}, {7, 7}, {3.6, 3}, {kNaN, 0}, {kInf, 0}, {-1, 0}, {12, 0}};
  for (const Picture& p : pictures) {
    core::dg_bug_knob_picture = core::dg_adjust_knob_picture = p.value;
    EXPECT_EQ(bug_icon->callback(&bug_icon->head), p.index) << p.value;
    EXPECT_EQ(adjust_icon->callback(&adjust_icon->head), p.index) << p.value;
  }
}

TEST_F(Flight, MiniatureAircraftKnobKeepsWithinItsTravel) {
  // Areas: knob, its second area, face.
  struct Case {
    int area;
    uint32_t flags;
    double from, to;
  } cases[] = {
      {0, gf::kLeftClick, 20, 21},   {0, gf::kLeftClick, 27, 27},   {0, gf::kRightClick, 0, 0},
      {0, gf::kRightClick, 20, 19},  {1, gf::kLeftClick, 20, 19},   {1, gf::kRightClick, 0, 0},
      {0, gf::kLeftClick, 40, 27},   {0, gf::kRightClick, -5, 0},   {0, 0x00200000u, 20, 20},
      {0, gf::kLeftClick, kNaN, 21}, {1, gf::kLeftClick, kNaN, 19},
  };
  for (const Case& c : cases) {
    core::adi_aircraft_offset = c.from;
    press(area(core::ADI_gauge, c.area), c.flags);
    EXPECT_DOUBLE_EQ(core::adi_aircraft_offset, c.to) << "area " << c.area << " from " << c.from;
  }
  auto* aircraft = reinterpret_cast<gf::SliderElement*>(element(core::ADI_gauge, 3));
  core::adi_aircraft_offset = 13;
  EXPECT_EQ(aircraft->y_callback(&aircraft->head), 13.0);
  EXPECT_TRUE(events.empty());
}

TEST_F(Flight, FaceClicksToggleCoversAndReadouts) {
  struct Case {
    gf::GaugeHeader700* gauge;
    int area;
    uint32_t flags;
    double* cover;
    int* readout;
  } cases[] = {
      {&core::ASI_gauge, 0, gf::kRightClick, &core::asi_cover, &core::readout_asi},
      {&core::DG_gauge, 4, gf::kRightClick, &core::hsi_cover, &core::readout_dg},
      {&core::TURN_gauge, 0, gf::kLeftClick, &core::tc_cover, nullptr},
      {&core::TURN_gauge, 0, gf::kRightClick, &core::tc_cover, nullptr},
      {&core::VSI_gauge, 0, gf::kLeftClick, &core::vsi_cover, nullptr},
      {&core::ADI_gauge, 2, gf::kRightClick, &core::adi_cover, nullptr},
      {&core::ADI_gauge, 2, gf::kLeftClick, &core::adi_cover, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gauge->head.name);
    gf::MouseRect& a = area(*c.gauge, c.area);
    *c.cover = 0.0;
    press(a, c.flags);
    EXPECT_EQ(*c.cover, 1.0);
    press(a, c.flags);
    EXPECT_EQ(*c.cover, 0.0);
    // A value the keyboard gauge left that is not exactly 1.0 counts as off.
    *c.cover = 0.5;
    press(a, c.flags);
    EXPECT_EQ(*c.cover, 1.0);
    *c.cover = 0.0;
    if (!c.readout) continue;
    // Left click: the readout flag, only while the plate is off.
    *c.readout = 0;
    press(a, gf::kLeftClick);
    EXPECT_EQ(*c.readout, 1);
    *c.readout = 5;
    press(a, gf::kLeftClick);
    EXPECT_EQ(*c.readout, 1);
    press(a, gf::kLeftClick);
    EXPECT_EQ(*c.readout, 0);
    *c.cover = 1.0;
    press(a, gf::kLeftClick);
    EXPECT_EQ(*c.readout, 0);
    // Repeats and other flags move neither.
    press(a, gf::kRightClick | 0x00200000u);
    EXPECT_EQ(*c.cover, 1.0);
    *c.cover = 0.0;
  }
  // The OAT's readouts go by logical negation.
  gf::MouseRect& oat = area(core::OAT_gauge, 0);
  struct Oat {
    int from, to;
  } oats[] = {{0, 1}, {1, 0}, {5, 0}, {-1, 0}};
  for (const Oat& o : oats) {
    core::readout_oat = o.from;
    press(oat, gf::kRightClick);
    EXPECT_EQ(core::readout_oat, o.to) << o.from;
  }
}

TEST_F(Flight, CoversHideWhatTheyCoverAndTheTurnFlagFollowsTheBus) {
  struct Case {
    gf::GaugeHeader700* gauge;
    double* cover;
    int plate;
    std::vector<int> hidden;
    std::vector<int> kept;
  } cases[] = {
      {&core::ASI_gauge, &core::asi_cover, 4, {1, 2, 3}, {0}},
      {&core::VC_ASI_gauge, &core::asi_cover, 2, {1}, {0}},
      {&core::DG_gauge, &core::hsi_cover, 6, {1, 2, 3, 7}, {0, 4, 5}},
      {&core::VC_DG_gauge, &core::hsi_cover, 6, {1, 2, 3}, {0, 4, 5}},
      {&core::TURN_gauge, &core::tc_cover, 5, {1, 2, 3, 4}, {0}},
      {&core::ADI_gauge, &core::adi_cover, 6, {1, 2, 3, 4, 5}, {0}},
      {&core::VSI_gauge, &core::vsi_cover, 2, {1}, {0}},
  };
  tokens[769] = 1.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gauge->head.name);
    auto hidden = [&](int n) { return gf::is_hidden(element(*c.gauge, n)); };
    *c.cover = 1.0;
    service(*c.gauge, gf::kServicePreUpdate);
    EXPECT_FALSE(hidden(c.plate));
    for (int n : c.hidden) EXPECT_TRUE(hidden(n)) << n;
    for (int n : c.kept) EXPECT_FALSE(hidden(n)) << n;
    // Other services leave the elements as they are.
    *c.cover = 0.0;
    service(*c.gauge, gf::kServiceInstall);
    EXPECT_FALSE(hidden(c.plate));
    service(*c.gauge, gf::kServicePreUpdate);
    EXPECT_TRUE(hidden(c.plate));
    for (int n : c.hidden) EXPECT_FALSE(hidden(n)) << n;
    *c.cover = 0.7;  // not exactly 1.0: off
    service(*c.gauge, gf::kServicePreUpdate);
    EXPECT_TRUE(hidden(c.plate));
    *c.cover = 0.0;
  }
  // The flag's own cover shows only on a bus that reads exactly powered.
  struct Bus {
    double bus;
    bool flag_covered;
  } buses[] = {{1.0, true}, {0.0, false}, {0.5, false}, {kNaN, false}, {2.0, false}};
  for (const Bus& b : buses) {
    tokens[769] = b.bus;
    service(core::TURN_gauge, gf::kServicePreUpdate);
    EXPECT_EQ(!gf::is_hidden(element(core::TURN_gauge, 3)), b.flag_covered) << b.bus;
    EXPECT_FALSE(gf::is_hidden(element(core::TURN_gauge, 4))) << b.bus;
  }
  tokens[769] = 1.0;
  core::tc_cover = 1.0;
  service(core::TURN_gauge, gf::kServicePreUpdate);
  EXPECT_TRUE(gf::is_hidden(element(core::TURN_gauge, 3)));
  EXPECT_TRUE(gf::is_hidden(element(core::TURN_gauge, 4)));
}

}  // namespace
