// The navigation indicators' algorithms through their own definition records:
// needles with a receiver off and on odd host values, the TO/FROM flag, the
// knob pictures' wrap, the readouts' bounds, and the handlers ignoring events
// that are not plain clicks. What the host sees over whole frames (events,
// hidden bits, several placements) is in the scenarios.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "core/avionics/adf.h"
#include "core/avionics/navcom.h"
#include "core/instruments/nav_indicators.h"
#include "gauge_frame/gauge_frame.h"

// The suite holds the indicators alone, not the module's gauge table.
gf::GaugeHeader* const* gf::module_gauges = nullptr;

// The receivers' state the indicators read, which the radios own in the
// module.
namespace core {
double navcom1_power = 1.0, navcom2_power = 1.0;
int32_t adf_power = 1;
double t12d_mode = 1.0, adf_out_of_band = 0.0, adf_test_active = 0.0, adf_test_needle = 0.0;
}  // namespace core

namespace {

using core::ADF_IND_gauge;
using core::VC_ADF_IND_gauge;
using core::VC_VOR1_gauge;
using core::VOR1_gauge;
using core::VOR2_gauge;

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

gf::Element* element(gf::GaugeHeader700& gauge, int n) {
  return gf::element_at(gf::first_element(&gauge.head), n);
}

double needle(gf::GaugeHeader700& gauge, int n, double token) {
  auto* e = reinterpret_cast<gf::NeedleElement*>(element(gauge, n));
  e->token.value.f = token;
  return e->callback(&e->head);
}

double icon(gf::GaugeHeader700& gauge, int n, int32_t token = 0) {
  auto* e = reinterpret_cast<gf::IconElement700*>(element(gauge, n));
  e->token.value.i = token;
  return e->callback(&e->head);
}

// The text a string element writes into a buffer the size the host gives it
// (its maximum length and the terminator), with a guard the callback must
// leave alone.
std::string text(gf::GaugeHeader700& gauge, int n, double token) {
  auto* e = reinterpret_cast<gf::StringElement*>(element(gauge, n));
  char buffer[64];
  std::memset(buffer, '#', sizeof buffer);
  e->text = buffer;
  e->token[0].value.f = token;
  e->callback(&e->head);
  e->text = nullptr;
  EXPECT_EQ(buffer[e->max_length + 1], '#') << "written past the host's buffer";
  return std::string(buffer, strnlen(buffer, size_t(e->max_length) + 1));
}

// The n-th child area (in list order) of a gauge's mouse list.
gf::MouseRect& area(gf::GaugeHeader700& gauge, int n) {
  for (gf::MouseRect* m = gauge.head.mouse; m->kind != gf::kMouseEnd; ++m)
    if (m->kind == gf::kMouseChild && n-- == 0) return *m;
  ADD_FAILURE() << "no such area";
  return *gauge.head.mouse;
}

uint32_t press(gf::MouseRect& a, uint32_t flags) {
  gf::MousePosition at{1, 1};
  return a.handler(&at, flags);
}

enum { kToFrom = 3, kGlideslope = 5, kDeviation = 6, kObsKnob = 8, kReadout = 10 };
enum { kAdfNeedle = 2, kAdfKnob = 3, kAdfReadout = 6 };

TEST(Cdi, NeedlesCentreWithTheReceiverOffOrOnAValueThatIsNoNumber) {
  struct Case {
    double power, token, expected;
  } cases[] = {
      {1, 127, 127}, {1, -127, -127}, {1, 40.5, 40.5}, {2, -90, -90},  // pulled for the test: on
      {0, 127, 0},   {0, -127, 0},    {0.5, 60, 60},   {1, kNaN, 0},
      {1, kInf, 0},  {1, -kInf, 0},   {0, kNaN, 0},    {1, 1e300, 1e300},  // the table pins it
  };
  for (const Case& c : cases) {
    core::navcom1_power = c.power;
    for (int n : {kGlideslope, kDeviation}) {
      EXPECT_EQ(needle(VOR1_gauge, n, c.token), c.expected) << "power " << c.power << " #" << n;
      EXPECT_EQ(needle(VC_VOR1_gauge, n, c.token), c.expected) << "twin, power " << c.power;
    }
  }
  // Each indicator follows its own receiver.
  core::navcom1_power = 0;
  core::navcom2_power = 1;
  EXPECT_EQ(needle(VOR2_gauge, kDeviation, 55), 55);
  EXPECT_EQ(needle(VOR1_gauge, kDeviation, 55), 0);
  core::navcom1_power = 1;
  core::navcom2_power = 0;
  EXPECT_EQ(needle(VOR2_gauge, kGlideslope, 55), 0);
  EXPECT_EQ(needle(VOR1_gauge, kGlideslope, 55), 55);
  core::navcom2_power = 1;
}

TEST(Cdi, ToFromFlagShowsOffUnlessPoweredAndToOrFrom) {
  struct Case {
    double power;
    int32_t flag;
    double picture;
  } cases[] = {
      {1, 0, 0},         {1, 1, 1}, {1, 2, 2}, {1, 3, 0}, {1, -1, 0},
      {1, INT32_MIN, 0}, {0, 1, 0}, {0, 2, 0}, {2, 2, 2},
  };
  for (const Case& c : cases) {
    core::navcom1_power = c.power;
    EXPECT_EQ(icon(VOR1_gauge, kToFrom, c.flag), c.picture) << c.power << " " << c.flag;
  }
  core::navcom1_power = 1;
}

TEST(Knob, PicturesWrapRoundTheEight) {
  struct Case {
    double from, down, up;
  } cases[] = {
      {0, 7, 1},
      {7, 6, 0},
      {3, 2, 4},
      {1, 0, 2},
      {6, 5, 7},
      // Values no click leaves: a fraction steps, anything off the dial wraps.
      {2.5, 1.5, 3.5},
      {0.5, 7, 1.5},
      {6.5, 5.5, 0},
      {-1, 7, 0},
      {8, 7, 0},
      {1e9, 7, 0},
      {kInf, 7, 0},
      {-kInf, 7, 0},
      {kNaN, 7, 1},  // no number at all steps as from 0
  };
  for (const Case& c : cases) {
    EXPECT_EQ(core::knob_picture_down(c.from), c.down) << c.from;
    EXPECT_EQ(core::knob_picture_up(c.from), c.up) << c.from;
  }
}

TEST(Knob, IconShowsAPictureItHas) {
  struct Case {
    double picture, shown;
  } cases[] = {{0, 0}, {7, 7}, {4, 4}, {kNaN, 0}, {kInf, 0}, {-1, 0}, {8, 0}};
  for (const Case& c : cases) {
    core::vor1_knob_picture = c.picture;
    core::adf_knob_picture = c.picture;
    EXPECT_EQ(icon(VOR1_gauge, kObsKnob), c.shown) << c.picture;
    EXPECT_EQ(icon(VC_VOR1_gauge, kObsKnob), c.shown) << c.picture;
    EXPECT_EQ(icon(ADF_IND_gauge, kAdfKnob), c.shown) << c.picture;
  }
  core::vor1_knob_picture = 0;
  core::adf_knob_picture = 0;
}

TEST(Knob, HandlersTurnOnPlainClicksAndTheSecondAreaOnAny) {
  // Areas in list order: knob, its second area, face.
  struct Case {
    gf::GaugeHeader700* gauge;
    double* picture;
    uint32_t result;  // the OBS knobs answer 1, the ADF card knob 0
  } knobs[] = {
      {&VOR1_gauge, &core::vor1_knob_picture, 1},
      {&VOR2_gauge, &core::vor2_knob_picture, 1},
      {&ADF_IND_gauge, &core::adf_knob_picture, 0},
  };
  for (const Case& k : knobs) {
    *k.picture = 0;
    EXPECT_EQ(press(area(*k.gauge, 0), gf::kLeftClick), k.result);
    EXPECT_EQ(*k.picture, 7);
    EXPECT_EQ(press(area(*k.gauge, 0), gf::kRightClick), k.result);
    EXPECT_EQ(*k.picture, 0);
    // Repeats, the wheel and both buttons at once come with other flags.
    for (uint32_t flags : {gf::kLeftClick | gf::kRepeatWhileHeld, gf::kStoredBit,
                           gf::kLeftClick | gf::kRightClick, 0u}) {
      EXPECT_EQ(press(area(*k.gauge, 0), flags), k.result);
      EXPECT_EQ(*k.picture, 0) << std::hex << flags;
    }
    // The second area turns the knob down whatever the flags.
    EXPECT_EQ(press(area(*k.gauge, 1), gf::kRightClick), k.result);
    EXPECT_EQ(*k.picture, 7);
    EXPECT_EQ(press(area(*k.gauge, 1), 0u), k.result);
    EXPECT_EQ(*k.picture, 6);
    *k.picture = 0;
  }
}

TEST(Face, LeftClickTogglesTheReadoutOnlyUncoveredRightClickTheCover) {
  struct Side {
    gf::GaugeHeader700* gauge;
    double* cover;
    int* readout;
  } sides[] = {
      {&VOR1_gauge, &core::vor1_cover, &core::readout_vor1},
      {&VOR2_gauge, &core::vor2_cover, &core::readout_vor2},
      {&ADF_IND_gauge, &core::adf_cover, &core::readout_adf},
  };
  for (const Side& s : sides) {
    gf::MouseRect& face = area(*s.gauge, 2);
    *s.cover = 0;
    *s.readout = 0;
    EXPECT_EQ(press(face, gf::kLeftClick), 0u);
    EXPECT_EQ(*s.readout, 1);
    press(face, gf::kLeftClick);
    EXPECT_EQ(*s.readout, 0);
    // A flag the keyboard gauge left at another value counts as off.
    *s.readout = 5;
    press(face, gf::kLeftClick);
    EXPECT_EQ(*s.readout, 1);
    press(face, gf::kLeftClick | gf::kRepeatWhileHeld);
    press(face, gf::kRightClick | gf::kRepeatWhileHeld);
    EXPECT_EQ(*s.readout, 1);
    EXPECT_EQ(*s.cover, 0);
    press(face, gf::kRightClick);
    EXPECT_EQ(*s.cover, 1);
    press(face, gf::kLeftClick);
    EXPECT_EQ(*s.readout, 1) << "covered: the readout keeps its flag";
    press(face, gf::kRightClick);
    EXPECT_EQ(*s.cover, 0);
    // A cover value that is not exactly on counts as off: the click covers.
    *s.cover = 0.5;
    press(face, gf::kLeftClick);
    EXPECT_EQ(*s.readout, 0);
    press(face, gf::kRightClick);
    EXPECT_EQ(*s.cover, 1);
    *s.cover = 0;
    *s.readout = 0;
  }
}

TEST(Readout, PrintsWholeDegreesWithinItsThreeCharacters) {
  struct Case {
    double value;
    int flag;
    double cover;
    const char* expected;
  } cases[] = {
      {45, 1, 0, " 45"},    {359.6, 1, 0, "360"}, {0, 1, 0, "  0"}, {7, 1, 0, "  7"},
      {45, 0, 0, ""},       {45, 2, 0, ""},       {45, 1, 1, ""},   {45, 1, 0.5, " 45"},
      {1e300, 1, 0, "100"}, {-1e9, 1, 0, "-10"},  {kNaN, 1, 0, ""}, {kInf, 1, 0, ""},
  };
  for (const Case& c : cases) {
    core::readout_vor1 = core::readout_vor2 = core::readout_adf = c.flag;
    core::vor1_cover = core::vor2_cover = core::adf_cover = c.cover;
    EXPECT_EQ(text(VOR1_gauge, kReadout, c.value), c.expected) << c.value;
    EXPECT_EQ(text(VOR2_gauge, kReadout, c.value), c.expected) << c.value;
    EXPECT_EQ(text(ADF_IND_gauge, kAdfReadout, c.value), c.expected) << c.value;
    // The twins print nothing, whatever the flags.
    EXPECT_EQ(text(VC_VOR1_gauge, kReadout, c.value), "");
    EXPECT_EQ(text(VC_ADF_IND_gauge, kAdfReadout, c.value), "");
  }
  core::readout_vor1 = core::readout_vor2 = core::readout_adf = 0;
  core::vor1_cover = core::vor2_cover = core::adf_cover = 0;
}

TEST(AdfNeedle, ParksAtNinetyUnlessTheReceiverCanShowABearing) {
  struct Case {
    int32_t power;
    double mode, out_of_band, token, expected;
  } cases[] = {
      {1, 1, 0, 30, 30},   {1, 3, 0, 270, 270}, {1, 2, 0, -45, -45}, {0, 1, 0, 30, 90},
      {1, 0, 0, 30, 90},   {0, 0, 0, 30, 90},   {1, 1, 1, 30, 90},   {1, 1, 0.5, 30, 30},
      {1, 1, 0, kNaN, 90}, {1, 1, 0, kInf, 90}, {1, 1, 1, kNaN, 90}, {-1, 1, 0, 10, 10},
  };
  core::adf_test_active = 0;
  for (const Case& c : cases) {
    core::adf_power = c.power;
    core::t12d_mode = c.mode;
    core::adf_out_of_band = c.out_of_band;
    EXPECT_EQ(needle(ADF_IND_gauge, kAdfNeedle, c.token), c.expected)
        << c.power << " " << c.mode << " " << c.out_of_band << " " << c.token;
  }
  core::adf_power = 1;
  core::t12d_mode = 1;
  core::adf_out_of_band = 0;
}

TEST(AdfNeedle, TestSweepsOneDegreePerCallOfEitherIndicator) {
  core::adf_power = 0;  // the test needle runs even with the receiver parked
  core::adf_out_of_band = 1;
  core::adf_test_active = 1;
  core::adf_test_needle = 200;
  EXPECT_EQ(needle(ADF_IND_gauge, kAdfNeedle, 30), 200);
  EXPECT_EQ(needle(ADF_IND_gauge, kAdfNeedle, 30), 201);
  EXPECT_EQ(needle(VC_ADF_IND_gauge, kAdfNeedle, 30), 202);
  EXPECT_EQ(core::adf_test_needle, 203);
  // A test value that is no number parks the pointer and stays out of the way.
  core::adf_test_needle = kNaN;
  EXPECT_EQ(needle(ADF_IND_gauge, kAdfNeedle, 30), 90);
  // Not exactly running: the receiver's rules hold and the value rests.
  core::adf_test_active = 0.5;
  core::adf_test_needle = 10;
  core::adf_power = 1;
  core::adf_out_of_band = 0;
  EXPECT_EQ(needle(ADF_IND_gauge, kAdfNeedle, 30), 30);
  EXPECT_EQ(core::adf_test_needle, 10);
  core::adf_test_active = 0;
  core::adf_test_needle = 0;
}

}  // namespace
