// The conversions behind the radar altimeter, lever and switch pictures, with
// host values at the edges of their bands and values no host should give.
// Built for both targets, so the Windows build's arithmetic is held to the
// same answers under Wine.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "gauge_frame/gauge_frame.h"
#include "turboprop/panels.h"
#include "turboprop/radar_altimeter.h"

// The standard routines look here; these tests call no host.
gf::GaugeHeader* const* gf::module_gauges = nullptr;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::nan("");

TEST(PanelConversions, RealToIntegerTruncatesAndStopsAtTheEnds) {
  struct Case {
    double v;
    int32_t fallback, expected;
  } cases[] = {
      {0.0, 7, 0},
      {1.99, 7, 1},
      {-1.99, 7, -1},
      {2147483646.9, 7, 2147483646},
      {2147483647.0, 7, INT32_MAX},
      {1e300, 7, INT32_MAX},
      {kInf, 7, INT32_MAX},
      {-2147483647.9, 7, -2147483647},
      {-2147483648.0, 7, INT32_MIN},
      {-1e300, 7, INT32_MIN},
      {-kInf, 7, INT32_MIN},
      {kNaN, 7, 7},
      {kNaN, -3, -3},
  };
  for (const Case& c : cases) EXPECT_EQ(tp::to_int(c.v, c.fallback), c.expected) << c.v;
}

TEST(PanelConversions, HeightAboveGroundOrNaNWhenItCannotBeKnown) {
  struct Case {
    double altitude, ground, feet;
  } cases[] = {
      {100, 25600, -15},  // on the ground: the antenna's height below
      {0, 0, -15},
      {1100, 256000, 100 * 3.2804 - 15},  // 100 m above 1000 m of ground
      {-50, -25600, 50 * 3.2804 - 15},    // below sea level
  };
  for (const Case& c : cases)
    EXPECT_NEAR(tp::height_above_ground(c.altitude, c.ground), c.feet, 1e-9) << c.altitude;
  const double odd[][2] = {{kNaN, 0},          {0, kNaN},       {kInf, 0},      {0, -kInf},
                           {kInf, kInf * 256}, {1e308, -1e308}, {-1e308, 1e308}};
  for (const auto& o : odd)
    EXPECT_TRUE(std::isnan(tp::height_above_ground(o[0], o[1]))) << o[0] << " " << o[1];
}

// One flight past a decision height of 200 ft: each step's height and the
// lamp it gives (0 lit, -1 dark).
TEST(PanelConversions, DecisionHeightLampLatchesAcrossClimbAndDescent) {
  struct Step {
    double height;
    int lamp;
  } flight[] = {
      {-15, -1},  {150, -1},   {199.9, -1},  // latched from the start, below the DH
      {200, -1},  {200.1, -1},               // above it: unlatched, but not below
      {199.9, 0}, {100, 0},    {20, 0},      // down through it: lit to 20 ft
      {19.9, -1}, {100, -1},   {199.9, -1},  // out below 20 ft and on the climb back
      {200, -1},  {199.9, -1},               // at the DH is not above it
      {1000, -1}, {199.99, 0},               // only after being above it again
      {500, -1},
  };
  double latch = 1.0;
  int n = 0;
  for (const Step& s : flight) {
    EXPECT_EQ(tp::dh_lamp_picture(s.height, 200, latch), s.lamp)
        << "step " << n << " at " << s.height;
    ++n;
  }
}

TEST(PanelConversions, DecisionHeightOfZeroNeverLights) {
  double latch = 1.0;
  for (double h : {1000.0, 100.0, 20.0, 0.0, -15.0, 100.0})
    EXPECT_EQ(tp::dh_lamp_picture(h, 0, latch), tp::kHidden) << h;
}

TEST(PanelConversions, PowerLeverPictures) {
  auto at = [](double percent) { return percent * 16384 / 100; };
  struct Case {
    double v;
    int picture;
  } cases[] = {
      {0, 0},         {at(5), 0},     {at(5.01), 1},  {at(15), 1},    {at(15.01), 2},
      {at(25.01), 3}, {at(35.01), 4}, {at(45.01), 5}, {at(55.01), 6}, {at(65.01), 7},
      {at(75.01), 8}, {at(85), 8},    {at(85.01), 9}, {at(95), 9},    {at(95.01), 10},
      {16383, 10},    {at(-5), 0},    {at(-9.99), 0}, {at(-10), 11},  {-4096, 11},
      {kNaN, 0},      {kInf, 10},     {-kInf, 11},    {1e300, 10},    {-1e300, 11},
  };
  for (const Case& c : cases) EXPECT_EQ(tp::power_lever_picture(c.v), c.picture) << c.v;
}

TEST(PanelConversions, ConditionAndPropellerLeverPictures) {
  struct Case {
    double v;
    int picture;
  } cases[] = {{0, 0},      {819.1, 0}, {819.2, 1}, {16383, 1},
               {-16383, 0}, {kNaN, 0},  {kInf, 1},  {-kInf, 0}};
  for (const Case& c : cases) EXPECT_EQ(tp::lever_picture(c.v), c.picture) << c.v;
}

TEST(PanelConversions, FlapLeverDetents) {
  struct Case {
    double v;
    int picture;
  } cases[] = {
      {0, 0},
      {46, 0},
      {47, 1},
      {6554, 1},
      {6601, 2},
      {9876, 2},
      {9878, 3},
      {14558, 3},
      {14559, 4},
      {16384, 4},
      {1e12, 4},
      {kInf, 4},
      // Below the up stop: up, where a wrapped unsigned detent would say down.
      {-1, 0},
      {-100, 0},
      {-1e12, 0},
      {-kInf, 0},
      {kNaN, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(tp::flap_lever_picture(c.v), c.picture) << c.v;
}

TEST(PanelConversions, ThrottleQuadrantClick) {
  struct Case {
    int32_t y;
    uint32_t value;
  } cases[] = {
      {33, 8191}, {5, 16383}, {0, 16383}, {-40, 16383},   {6, 16090},         {60, 292},
      {61, 0},    {62, 0},    {140, 0},   {INT32_MAX, 0}, {INT32_MIN, 16383},
  };
  for (const Case& c : cases) EXPECT_EQ(tp::throttle_click_value(c.y), c.value) << c.y;
}

}  // namespace
