// The bench aircraft's engine: started with the key, answering the levers,
// burning the selected tanks, and computing the same values whatever the
// frame interval. Runs in both benches' builds, so Linux and Windows agree.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "host/sim/aircraft.h"
#include "host/sim/engine_model.h"

namespace bench {
namespace {

// Stored and set in the last test to see that it does not spread through the engine's values.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// The speed token is multiplied by the scaler over 65536, so at a scaler of 65536 a token of 2500
// reads as exactly 2500 RPM, which lets tests compare with EXPECT_EQ.
double rpm(const Aircraft& a) {
  return a.get(kEngineSpeedToken) * a.get(kSpeedScalerToken) / 65536;
}

// Takes whole steps and rounds up: 3000 ms at 250 is 12 steps, while 1100 would take 5 and advance
// 1250. `every` must not be 0, or the loop never ends.
void run(Aircraft& a, uint32_t ms, uint32_t every = 250) {
  for (uint32_t t = 0; t < ms; t += every) a.advance(every);
}

// A cold aircraft on the ground, fuel on both, mixture rich, throttle closed.
Aircraft cold() {
  Aircraft a;
  a.set(kFuelLeftToken, 20);
  a.set(kFuelRightToken, 20);
  a.set(kFuelSelectionToken, 1);
  a.set(kMixtureToken, 16383);
  a.set(kPropellerToken, 16383);
  a.set(kOutsideAirToken, 15);
  a.set(kBatteryToken, 1);  // the bus follows the battery
  a.set(kAlternatorToken, 1);
  // Comes after the values above because switching on hands tokens back from the script. Fuel set
  // after this line would be held at its value and not burn.
  a.set_engine_runs(true);
  return a;
}

// Magneto position 4 cranks for 3 seconds, then position 3 runs the engine for 20 seconds so that
// it settles at idle before a test changes anything.
Aircraft running() {
  Aircraft a = cold();
  a.set(kMagnetoToken, 4);
  run(a, 3000);
  a.set(kMagnetoToken, 3);
  run(a, 20000);
  return a;
}

TEST(EngineModel, StandsStillUntilTurnedOn) {
  Aircraft a;
  a.set(kEngineSpeedToken, 2300);
  a.set(kFuelLeftToken, 10);
  a.set(kMagnetoToken, 3);
  run(a, 10000);
  EXPECT_EQ(a.get(kEngineSpeedToken), 2300);
  EXPECT_EQ(a.get(kFuelLeftToken), 10);
  // Speed and fuel were set by the test, but nothing set this one. Its zero shows that the model
  // wrote nothing, since a switched-on engine at rest reads outside pressure here.
  EXPECT_EQ(a.get(kManifoldToken), 0);
}

TEST(EngineModel, TheStarterCranksAndTheEngineCatchesAndIdles) {
  Aircraft a = cold();
  run(a, 5000);
  EXPECT_EQ(rpm(a), 0) << "nothing turns it";
  EXPECT_EQ(a.get(kSpeedScalerToken), 65536);
  EXPECT_NEAR(a.get(kManifoldToken) / 1021, 29.92, 0.01) << "outside pressure while stopped";
  // The token counts from absolute zero in Fahrenheit degrees: 15 °C outside is 59 °F, stored as
  // 518.67.
  EXPECT_NEAR(a.get(kOilTempToken) - 459.67, 59, 0.01) << "starts at the outside air";

  a.set(kMagnetoToken, 4);
  run(a, 3000);
  EXPECT_GT(rpm(a), 150);
  a.set(kMagnetoToken, 3);
  run(a, 20000);
  EXPECT_NEAR(rpm(a), 650, 20) << "idle, throttle closed";
  EXPECT_GT(a.get(kOilPressToken) / 297.890909, 25);
  EXPECT_GT(a.get(kEgtToken), 1000);
  EXPECT_GT(a.get(kFuelPressureToken) * 0.0069444, 2.5);
  EXPECT_GT(a.get(kAmmeterToken), 0) << "the alternator charges above 500 RPM";
  EXPECT_LT(a.get(kFuelLeftToken), 20);
}

TEST(EngineModel, WithoutFuelOrSparkTheStarterOnlyCranks) {
  struct Case {
    const char* what;
    uint32_t token;
    double value;
  } cases[] = {
      {"fuel off", kFuelSelectionToken, 0},
      {"left tank dry", kFuelLeftToken, 0},
      {"mixture at cut-off", kMixtureToken, 0},
  };
  for (const Case& c : cases) {
    Aircraft a = cold();
    // With both tanks selected the full right tank would feed the engine, so an empty left tank
    // matters only when the left alone is selected.
    if (c.token == kFuelLeftToken) a.set(kFuelSelectionToken, 2);
    a.store(c.token, c.value);
    a.set(kMagnetoToken, 4);
    run(a, 5000);
    EXPECT_NEAR(rpm(a), 280, 5) << c.what;
    a.set(kMagnetoToken, 3);
    run(a, 10000);
    EXPECT_EQ(rpm(a), 0) << c.what;
  }
  Aircraft a = cold();
  a.set(kMagnetoToken, 4);
  a.set(kBatteryToken, 0);
  run(a, 5000);
  EXPECT_EQ(rpm(a), 0) << "no starter on a dead bus";
}

TEST(EngineModel, ThrottleAndAltitude) {
  Aircraft a = running();
  const double idle_map = a.get(kManifoldToken) / 1021;
  a.set(kThrottleToken, 16383);
  run(a, 10000);
  EXPECT_NEAR(rpm(a), 2700, 30) << "full throttle at the governor's speed";
  EXPECT_NEAR(a.get(kManifoldToken) / 1021, 29.92, 0.3);
  EXPECT_GT(a.get(kManifoldToken) / 1021, idle_map + 10);
  a.set(kAltitudeToken, 8000);
  run(a, 10000);
  // The altitude of 8000 takes 8 inches off 29.92, leaving 21.92.
  EXPECT_NEAR(a.get(kManifoldToken) / 1021, 21.92, 0.3) << "an inch less a thousand feet";
  a.set(kPropellerToken, 0);
  run(a, 10000);
  EXPECT_NEAR(rpm(a), 2100, 30) << "the propeller lever sets the governor";
}

TEST(EngineModel, HotterWithPowerAndWithAMixtureLeanOfRich) {
  Aircraft idle = running();
  Aircraft full = running();
  full.set(kThrottleToken, 16383);
  // Ten simulated minutes in 600 steps, to give the slow temperatures time to move apart.
  run(idle, 600000, 1000);
  run(full, 600000, 1000);
  EXPECT_GT(full.get(kEgtToken), idle.get(kEgtToken) + 1000);
  EXPECT_GT(full.get(kChtToken), idle.get(kChtToken) + 100);
  EXPECT_GT(full.get(kOilTempToken), idle.get(kOilTempToken) + 30);
  EXPECT_GT(full.get(kFuelFlowToken), idle.get(kFuelFlowToken) * 3);
  const double rich_egt = full.get(kEgtToken);
  full.set(kMixtureToken, 16383 * 0.6);
  run(full, 60000, 1000);
  EXPECT_GT(full.get(kEgtToken), rich_egt) << "leaning toward peak heats the exhaust";
  full.set(kMixtureToken, 0);
  run(full, 30000, 1000);
  EXPECT_EQ(rpm(full), 0) << "cut-off stops the engine";
}

TEST(EngineModel, FuelFromTheSelectedTanks) {
  struct Case {
    int selection;
    double left, right;
    bool left_drains, right_drains;
  } cases[] = {
      {1, 20, 20, true, true}, {2, 20, 20, true, false}, {3, 20, 20, false, true},
      {1, 0, 20, false, true}, {1, 20, 0, true, false},
  };
  // Selection 1 draws on both tanks, 2 on the left, 3 on the right. The last two cases select both
  // with one empty, and the engine must keep its power from the other.
  for (const Case& c : cases) {
    Aircraft a = running();
    a.set(kThrottleToken, 16383);
    a.store(kFuelLeftToken, c.left);  // refuelled by the simulator, not held by a script
    a.store(kFuelRightToken, c.right);
    a.set(kFuelSelectionToken, c.selection);
    run(a, 60000, 1000);
    // An empty tank must also stay out of the negatives: 0 < 0 is false as expected, but any value
    // below zero would count as draining and fail.
    EXPECT_EQ(a.get(kFuelLeftToken) < c.left, c.left_drains) << c.selection << " " << c.left;
    EXPECT_EQ(a.get(kFuelRightToken) < c.right, c.right_drains) << c.selection << " " << c.right;
    EXPECT_GT(rpm(a), 2000);
  }
  // A tank runs dry, stays at zero, and the engine stops.
  Aircraft a = running();
  // Left only, so the fuel remaining in the right tank cannot keep the engine alive.
  a.set(kFuelSelectionToken, 2);
  a.store(kFuelLeftToken, 0.002);
  run(a, 60000, 1000);
  EXPECT_EQ(a.get(kFuelLeftToken), 0);
  EXPECT_EQ(rpm(a), 0);
}

// A script's value holds against the running engine, which reads it as it
// stands; the simulator's own change is where the engine carries on from.
TEST(EngineModel, AScriptsValueHoldsUntilReleased) {
  Aircraft a = running();
  a.set(kEngineSpeedToken, 2500);
  a.set(kFuelLeftToken, 15);
  run(a, 20000);
  EXPECT_EQ(rpm(a), 2500);
  EXPECT_EQ(a.get(kFuelLeftToken), 15) << "held: no fuel burns from it";
  EXPECT_LT(a.get(kFuelRightToken), 20) << "the other tank burns on";
  EXPECT_GT(a.get(kOilPressToken) / 297.890909, 60) << "the oil pump turns at the held speed";
  // Only the speed is released. The left tank stays held at 15, as the check after this run shows.
  a.release(kEngineSpeedToken);
  run(a, 20000);
  EXPECT_NEAR(rpm(a), 650, 20) << "released: back to idle";
  EXPECT_EQ(a.get(kFuelLeftToken), 15);
  a.set_engine_runs(false);
  a.set_engine_runs(true);
  run(a, 10000);
  EXPECT_LT(a.get(kFuelLeftToken), 15) << "switched on again, every token is handed back";
  a.store(kOilTempToken, 459.67 + 200);
  // A single short step, so the oil has no time to drift more than a degree from the stored 200.
  a.advance(50);
  EXPECT_NEAR(a.get(kOilTempToken) - 459.67, 200, 1) << "carries on from the simulator's value";
  EXPECT_FALSE(a.held(kOilTempToken));
}

TEST(EngineModel, TheSameValuesWhateverTheFrameInterval) {
  Aircraft one = cold(), many = cold();
  for (Aircraft* a : {&one, &many}) a->set(kMagnetoToken, 4);
  // One call of 3000 ms against 60 calls of 50. Later it is one of 30000 against 120 of 250, so
  // the result must not depend on how the time is split.
  one.advance(3000);
  run(many, 3000, 50);
  for (Aircraft* a : {&one, &many}) {
    a->set(kMagnetoToken, 3);
    a->set(kThrottleToken, 9000);
  }
  one.advance(30000);
  run(many, 30000, 250);
  for (uint32_t t :
       {kEngineSpeedToken, kManifoldToken, kOilTempToken, kOilPressToken, kEgtToken, kChtToken,
        kFuelPressureToken, kFuelFlowToken, kFuelLeftToken, kFuelRightToken, kAmmeterToken}) {
    double x = one.get(t), y = many.get(t);
    // Compares the bits, not the values: a difference in the last digit fails, and so does 0.0
    // against -0.0, which == would let pass.
    EXPECT_EQ(std::memcmp(&x, &y, sizeof x), 0) << "token " << t << ": " << x << " " << y;
  }
}

TEST(EngineModel, ValuesThatAreNoNumberStartOver) {
  Aircraft a = running();
  // These are values the engine carries on from, so they are stored and left free for it to
  // replace. The levers and surroundings below are set instead, so they remain NaN for the whole
  // run.
  for (uint32_t t : {kEngineSpeedToken, kManifoldToken, kOilTempToken, kOilPressToken, kEgtToken,
                     kChtToken, kFuelLeftToken, kAmmeterToken})
    a.store(t, kNan);
  for (uint32_t t : {kThrottleToken, kAltitudeToken, kMixtureToken, kOutsideAirToken})
    a.set(t, kNan);
  run(a, 10000);
  // The right tank was never given a NaN, but is checked in case one reaches it from the others.
  for (uint32_t t : {kEngineSpeedToken, kManifoldToken, kOilTempToken, kOilPressToken, kEgtToken,
                     kChtToken, kFuelLeftToken, kFuelRightToken, kAmmeterToken}) {
    double v = a.get(t);
    // v == v is false for NaN, and v - v is NaN for an infinity, so only finite numbers pass.
    EXPECT_TRUE(v == v && v - v == 0) << "token " << t << " is " << v;
  }
}

}  // namespace
}  // namespace bench
