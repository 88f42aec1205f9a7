// The altimeters' algorithms through their own definition records: the
// pointers on odd altitudes, the bug areas on values only the keyboard gauge
// reaches, and the handlers ignoring events that are not plain clicks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/instruments/altimeter.h"
#include "gauge_frame/gauge_frame.h"

// The suite holds the altimeters alone, not the module's gauge table.
gf::GaugeHeader* const* gf::module_gauges = nullptr;

namespace {

using core::Alt_gauge;

double pointer(int n, double altitude) {
  auto* needle =
      reinterpret_cast<gf::NeedleElement*>(gf::element_at(gf::first_element(&Alt_gauge.head), n));
  needle->token.value.f = altitude;
  return needle->callback(&needle->head);
}

// The n-th child area (in list order) of Alt's mouse list.
gf::MouseRect& area(int n) {
  for (gf::MouseRect* m = Alt_gauge.head.mouse; m->kind != gf::kMouseEnd; ++m)
    if (m->kind == gf::kMouseChild && n-- == 0) return *m;
  ADD_FAILURE() << "no such area";
  return *Alt_gauge.head.mouse;
}

uint32_t press(gf::MouseRect& a, uint32_t flags) {
  gf::MousePosition at{1, 1};
  return a.handler(&at, flags);
}

TEST(Altimeter, HundredsPointerOnOddAltitudes) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double altitude, expected;
  } cases[] = {
      {0, 0},         {1000, 1000}, {1000.5, 0.5},    {2000, 1000}, {2000.5, 0.5}, {-50, -50},
      {-5000, -5000}, {12345, 345}, {3e9 + 250, 250}, {inf, 0},     {-inf, 0},  // a damaged value
                                                                                // leaves the
                                                                                // pointer at the
                                                                                // top
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(pointer(6, c.altitude), c.expected) << c.altitude;

  // Far past any aircraft's altitude the answer still comes, on the dial.
  double huge = pointer(6, 1e300);
  EXPECT_GE(huge, 0.0);
  EXPECT_LE(huge, 1000.0);
  EXPECT_EQ(pointer(6, std::nan("")), 0.0);
  EXPECT_DOUBLE_EQ(pointer(5, 12345), 1234.5);
  EXPECT_DOUBLE_EQ(pointer(4, 12345), 123.45);
}

TEST(Altimeter, BugAreasWrapFromValuesTheKeysLeave) {
  // Areas in list order: knob second area, knob, green, orange, yellow, centre.
  gf::MouseRect& green = area(2);
  struct Case {
    int32_t from;
    uint32_t flags;
    int32_t to;
  } cases[] = {
      {10, gf::kLeftClick, 1000},
      {1000, gf::kRightClick, 10},
      {4, gf::kLeftClick, 1000},
      {4, gf::kRightClick, 14},
      {0, gf::kRightClick, 10},
      {20, gf::kLeftClick, 10},
      {995, gf::kRightClick, 10},
      {990, gf::kRightClick, 1000},
      // Repeats and the wheel come with other flags and move nothing.
      {500, gf::kLeftClick | 0x00200000u, 500},
      {500, 0x00010000u, 500},
      {500, gf::kLeftClick | gf::kRightClick, 500},
  };
  for (const Case& c : cases) {
    core::alt_bug_green = c.from;
    EXPECT_EQ(press(green, c.flags), 0u);
    EXPECT_EQ(core::alt_bug_green, c.to) << c.from << " flags " << std::hex << c.flags;
  }
  core::alt_bug_orange = 4;
  press(area(3), gf::kLeftClick);
  EXPECT_EQ(core::alt_bug_orange, 1000);
  core::alt_bug_yellow = 1000;
  press(area(4), gf::kRightClick);
  EXPECT_EQ(core::alt_bug_yellow, 10);
}

TEST(Altimeter, CentreActsOnPlainClicksOnly) {
  gf::MouseRect& centre = area(5);
  core::alt_cover = 0.0;
  core::alt_readout_mode = 2;
  press(centre, gf::kLeftClick | 0x00200000u);
  press(centre, gf::kRightClick | 0x00200000u);
  EXPECT_EQ(core::alt_readout_mode, 2);
  EXPECT_EQ(core::alt_cover, 0.0);
  press(centre, gf::kLeftClick);
  EXPECT_EQ(core::alt_readout_mode, 0);
  // A cover value the keyboard gauge left that is not exactly 1.0 counts as off.
  core::alt_cover = 0.5;
  press(centre, gf::kLeftClick);
  EXPECT_EQ(core::alt_readout_mode, 1);
  press(centre, gf::kRightClick);
  EXPECT_EQ(core::alt_cover, 1.0);
  press(centre, gf::kLeftClick);
  EXPECT_EQ(core::alt_readout_mode, 1);
  press(centre, gf::kRightClick);
  EXPECT_EQ(core::alt_cover, 0.0);
}

}  // namespace
