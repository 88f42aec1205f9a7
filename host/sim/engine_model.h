// The bench aircraft's engine and fuel system: while it runs, every advance of
// the clock moves the engine tokens toward what the levers, switches, tanks
// and altitude make of them, so gauges see an engine start, warm up, respond
// to the throttle and burn fuel. Each token moves from the value it holds, so
// a token the simulator changes (a key event, a refuel) is where the engine
// carries on from; one a script sets is held (Aircraft::set).
#pragma once

#include <cstdint>
#include <vector>

namespace bench {

class Aircraft;

// Tokens the model reads.
constexpr uint32_t kThrottleToken = 128;       // 0..16383
constexpr uint32_t kPropellerToken = 129;      // 0..16383
constexpr uint32_t kMixtureToken = 130;        // 0..16383, full rich at 16383
constexpr uint32_t kMagnetoToken = 132;        // 0 off, 1 right, 2 left, 3 both, 4 start
constexpr uint32_t kFuelSelectionToken = 307;  // 0 off, 1 both, 2 left, 3 right
constexpr uint32_t kAltitudeToken = 73;        // feet
constexpr uint32_t kOutsideAirToken = 341;     // degrees Celsius
constexpr uint32_t kBatteryToken = 364;
constexpr uint32_t kAlternatorToken = 363;
constexpr uint32_t kFuelPumpToken = 367;
constexpr uint32_t kBusPoweredToken = 769;

// Tokens the model writes.
constexpr uint32_t kEngineSpeedToken = 135;   // raw: times token 154 / 65536 is RPM
constexpr uint32_t kSpeedScalerToken = 154;   // set to 65536 when 0, so 135 reads in RPM
constexpr uint32_t kManifoldToken = 152;      // inches of mercury x 1021
constexpr uint32_t kOilTempToken = 416;       // degrees Rankine
constexpr uint32_t kOilPressToken = 148;      // raw, 29789 is 100 psi
constexpr uint32_t kEgtToken = 144;           // the EGT dial's units, 0..7000
constexpr uint32_t kChtToken = 146;           // degrees Fahrenheit
constexpr uint32_t kFuelPressureToken = 157;  // pounds per square foot
constexpr uint32_t kFuelFlowToken = 406;      // gallons per hour
constexpr uint32_t kFuelLeftToken = 304;      // gallons
constexpr uint32_t kFuelRightToken = 303;     // gallons
constexpr uint32_t kAmmeterToken = 762;       // amperes, before the gauge's own loads

// Every token the model writes. While the engine runs, a script's `set` of one
// holds it: the model reads it as it stands and leaves it alone.
const std::vector<uint32_t>& engine_tokens();

// Moves the engine by `ms` of script time, in fixed steps so that a run gives
// the same values whatever the frame interval. Only + - * / are used, so the
// Linux and Windows benches compute the same bits.
void run_engine(Aircraft& aircraft, uint32_t ms);

}  // namespace bench
