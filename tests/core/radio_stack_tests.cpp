// The radio stack's state as other gauges see it, through a small host that
// answers token reads from a table and records key events: the needle test
// the ADF indicators show, the keyboard's ADF and transponder keys, and the
// conversions every radio gauge makes of host values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "core/avionics/adf.h"
#include "core/avionics/radio_values.h"
#include "core/avionics/transponder.h"
#include "gauge_frame/gauge_frame.h"

// The suite holds the radio gauges alone, not the module's gauge table.
gf::GaugeHeader* const* gf::module_gauges = nullptr;
namespace core {
int32_t avionics_lights = 0;
}

namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Token values by id; packed tokens (frequencies, codes) are integers.
std::map<uint32_t, double> tokens;
const uint32_t kPacked[] = {16, 18, 38};
std::vector<std::pair<uint32_t, uint32_t>> events;

void GAUGE_CALL read_token(gf::TokenVar* var) {
  double v = tokens.count(var->id) ? tokens[var->id] : 0.0;
  for (uint32_t p : kPacked)
    if (p == var->id) {
      var->value.u = uint32_t(int64_t(v));
      return;
    }
  var->value.f = v;
}
uint32_t GAUGE_CALL send_event(uint32_t id, uint32_t value) {
  events.emplace_back(id, value);
  return 1;
}

class RadioStack : public ::testing::Test {
 protected:
  void SetUp() override {
    table_.read_token_var = read_token;
    table_.send_key_event = send_event;
    ImportTable.services = &table_;
    tokens.clear();
    events.clear();
  }
  void TearDown() override { ImportTable.services = nullptr; }

  // The handler of the n-th child area (in list order) of a gauge.
  static void press(gf::GaugeHeader& gauge, int n, uint32_t flags) {
    for (gf::MouseRect* m = gauge.mouse; m->kind != gf::kMouseEnd; ++m)
      if (m->kind == gf::kMouseChild && n-- == 0) {
        gf::MousePosition at{1, 1};
        m->handler(&at, flags);
        return;
      }
    ADD_FAILURE() << "no such area";
  }

  gf::ServicesTable table_{};
};

TEST(RadioValues, WholeTruncatesAndRefusesWhatNoIntegerHolds) {
  struct Case {
    double in;
    int32_t out;
  } cases[] = {
      {0.0, 0},
      {59.9, 59},
      {-0.7, 0},
      {-59.9, -59},
      {2147483647.0, 2147483647},
      {2147483647.9, 2147483647},
      {2147483648.0, 0},
      {-2147483648.0, -2147483647 - 1},
      {-2147483648.9, -2147483647 - 1},
      {-2147483649.0, 0},
      {1e300, 0},
      {-1e300, 0},
      {kInf, 0},
      {-kInf, 0},
      {kNan, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(core::radio::whole(c.in), c.out) << c.in;
}

TEST(RadioValues, ClockSecondStaysOnTheDial) {
  struct Case {
    double in;
    uint32_t out;
  } cases[] = {{0, 0},    {59.99, 59}, {60, 0},   {61, 1},  {-1, 59},
               {-61, 59}, {kNan, 0},   {kInf, 0}, {1e12, 0}};
  for (const Case& c : cases) EXPECT_EQ(core::radio::clock_second(c.in), c.out) << c.in;
}

TEST(RadioValues, PictureIndexKeptToThePicturesThatExist) {
  struct Case {
    double index;
    int pictures;
    double out;
  } cases[] = {{0, 10, 0}, {9, 10, 9},   {10, 10, 9},  {15, 10, 9},   {4, 5, 4},     {4, 4, 3},
               {-1, 4, 0}, {kNan, 4, 0}, {kInf, 3, 2}, {-kInf, 3, 0}, {1e300, 8, 7}, {2, 3, 2}};
  for (const Case& c : cases)
    EXPECT_EQ(core::radio::picture(c.index, c.pictures), c.out) << c.index << " of " << c.pictures;
}

// T12D areas in list order: mode, mode up, band, band up, 100s, 100s up,
// 10s, 10s up, 1s, 1s up, test.
TEST_F(RadioStack, T12dTestCapturesTheNeedleAndASecondPressEndsIt) {
  core::adf_test_active = 0.0;
  tokens[39] = 123.5;
  press(core::BENDIX_T12D_ADF_gauge.head, 10, gf::kLeftClick);
  EXPECT_EQ(core::adf_test_active, 1.0);
  EXPECT_EQ(core::adf_test_needle, 123.5);
  // The indicator advances the value; a second press ends the test and
  // leaves it.
  core::adf_test_needle = 130.5;
  tokens[39] = 10;
  press(core::BENDIX_T12D_ADF_gauge.head, 10, gf::kRightClick);
  EXPECT_EQ(core::adf_test_active, 0.0);
  EXPECT_EQ(core::adf_test_needle, 130.5);
  EXPECT_TRUE(events.empty());
}

// Cessna 300 areas: mode, mode up, then the digit knobs.
TEST_F(RadioStack, Cessna300TestRunsWhileTheKnobStaysAtThree) {
  core::c300_adf_mode = 2;
  core::adf_test_active = 0.0;
  tokens[39] = 45;
  press(core::CESSNA_300_ADF_gauge.head, 0, gf::kRightClick);
  EXPECT_EQ(core::c300_adf_mode, 3);
  EXPECT_EQ(core::adf_test_active, 1.0);
  EXPECT_EQ(core::adf_test_needle, 45);
  // Past the end it stays at 3 and the running test is not restarted.
  core::adf_test_needle = 50;
  tokens[39] = 0;
  press(core::CESSNA_300_ADF_gauge.head, 1, 0);
  EXPECT_EQ(core::c300_adf_mode, 3);
  EXPECT_EQ(core::adf_test_needle, 50);
  press(core::CESSNA_300_ADF_gauge.head, 0, gf::kLeftClick);
  EXPECT_EQ(core::c300_adf_mode, 2);
  EXPECT_EQ(core::adf_test_active, 0.0);
  // Neither a wheel nor a repeat moves it.
  press(core::CESSNA_300_ADF_gauge.head, 0, 0x00010000u);
  EXPECT_EQ(core::c300_adf_mode, 2);
}

TEST_F(RadioStack, T12dModeSetsThePowerTheIndicatorsRead) {
  gf::GaugeHeader& t12d = core::BENDIX_T12D_ADF_gauge.head;
  core::t12d_mode = 1.0;
  press(t12d, 0, gf::kLeftClick);
  t12d.callback(&t12d, gf::kServicePreUpdate, 0);
  EXPECT_EQ(core::adf_power, 0);
  press(t12d, 1, gf::kLeftClick);  // the up area
  t12d.callback(&t12d, gf::kServicePreUpdate, 0);
  EXPECT_EQ(core::adf_power, 1);
}

TEST_F(RadioStack, T12dBandsAndTheOutOfBandFlag) {
  gf::GaugeHeader& t12d = core::BENDIX_T12D_ADF_gauge.head;
  struct Case {
    uint32_t bcd;
    double band, out;
  } cases[] = {
      {0x199, 0, 1}, {0x200, 0, 0}, {0x399, 0, 0},  {0x350, 1, 1},  {0x400, 1, 0}, {0x799, 1, 0},
      {0x800, 1, 1}, {0x800, 2, 0}, {0x1599, 2, 0}, {0x1600, 2, 1}, {0x414, 2, 1}, {0xFFFF, 2, 1},
  };
  for (const Case& c : cases) {
    tokens[16] = c.bcd;
    core::t12d_band = c.band;
    t12d.callback(&t12d, gf::kServicePreUpdate, 0);
    EXPECT_EQ(core::adf_out_of_band, c.out) << std::hex << c.bcd << " band " << c.band;
  }
}

TEST_F(RadioStack, KeyboardAdfKeyParksAndRestoresLikeThePowerSwitch) {
  core::adf_power = 1;
  core::adf_saved_freq = 0;
  tokens[16] = 0x350;
  core::adf_keyboard_power();
  EXPECT_EQ(core::adf_power, 0);
  EXPECT_EQ(core::adf_saved_freq, 350u);
  core::adf_keyboard_power();
  EXPECT_EQ(core::adf_power, 1);
  EXPECT_EQ(core::adf_saved_freq, 0u);
  EXPECT_EQ(events, (std::vector<std::pair<uint32_t, uint32_t>>{{65714, 0x555}, {65714, 0x350}}));
}

// Whatever the host's frequency, what goes back to it is four BCD digits.
TEST_F(RadioStack, SetEventsCarryFourBcdDigits) {
  struct Case {
    uint32_t token16, restored;
  } cases[] = {
      {0x350, 0x350}, {0x1799, 0x1799}, {0x1A5, 0x205}, {0xFFFFFFFF, 0x6665}, {0x12345, 0x2345},
  };
  for (const Case& c : cases) {
    core::adf_power = 1;
    core::adf_saved_freq = 0;
    events.clear();
    tokens[16] = c.token16;
    core::adf_keyboard_power();
    core::adf_keyboard_power();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].second, c.restored) << std::hex << c.token16;
    for (auto [event, argument] : events)
      for (int shift = 0; shift < 32; shift += 4) EXPECT_LE((argument >> shift) & 15, 9u);
  }
}

TEST_F(RadioStack, KeyboardTransponderKeysFollowTheKt76aSelector) {
  struct Case {
    double from;
    int direction;
    double second;
    double to;
    bool clicks;
    uint32_t test_end;  // only when TST is entered
  } cases[] = {
      {0, -1, 0, 0, false, 99}, {0, +1, 0, 1, true, 99},  {2, -1, 0, 1, true, 99},
      {3, -1, 0, 2, true, 99},  {4, -1, 0, 3, false, 99}, {3, +1, 58, 4, false, 0},
      {4, +1, 59, 4, false, 1}, {2, +1, 10, 3, true, 99}, {3, +1, kNan, 4, false, 2},
  };
  for (const Case& c : cases) {
    core::xpdr_function = c.from;
    core::xpdr_test_end = 99;
    tokens[5] = c.second;
    EXPECT_EQ(core::xpdr_selector_step(c.direction), c.clicks) << c.from << " " << c.direction;
    EXPECT_EQ(core::xpdr_function, c.to) << c.from << " " << c.direction;
    EXPECT_EQ(core::xpdr_test_end, c.test_end) << c.from << " " << c.direction;
  }
}

}  // namespace
