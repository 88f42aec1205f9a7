#include "host/sim/engine_model.h"

#include "host/sim/aircraft.h"

namespace bench {
namespace {

constexpr uint32_t kStepMs = 50;
constexpr double kLeverMax = 16383.0;
constexpr double kRawPerInch = 1021.0;
constexpr double kRawPerPsi = 297.890909;
constexpr double kPsfPerPsi = 144.0;
constexpr double kRankine = 459.67;

constexpr double kIdleRpm = 650;
constexpr double kCrankingRpm = 280;
constexpr double kCatchRpm = 150;  // below it the engine cannot keep itself turning
constexpr double kChargingRpm = 500;

double limit(double v, double low, double high) {
  if (!(v >= low)) return low;  // a value that is no number starts over at the low end
  return v > high ? high : v;
}

// One step of a first-order lag toward `target` with time constant `tau` seconds.
double toward(double value, double target, double dt, double tau) {
  double k = dt / tau;
  if (k > 1) k = 1;
  return value + (target - value) * k;
}

double lever(const Aircraft& a, uint32_t token) {
  return limit(a.get(token), 0, kLeverMax) / kLeverMax;
}

// The share of the power a mixture gives: all of it from 0.8 of the lever to
// full rich, less as it is leaned, nothing when pulled to cut-off.
double mixture_power(double m) {
  if (m < 0.05) return 0;
  if (m >= 0.8) return 1;
  double d = 0.8 - m;
  return limit(1 - 1.5 * d * d, 0, 1);
}

// How hot the exhaust runs for a mixture: hottest at 0.6, cooler both ways.
double mixture_heat(double m) {
  double d = m - 0.6;
  return limit(1 - 2.0 * d * d, 0.3, 1);
}

struct Tanks {
  double left, right;
  int selection;
  bool feeds() const {
    switch (selection) {
      case 1:
        return left > 0 || right > 0;
      case 2:
        return left > 0;
      case 3:
        return right > 0;
      default:
        return false;
    }
  }
  // Burns `gallons` from the selected tanks; both tanks share it, and one
  // that is dry leaves the whole flow to the other.
  void burn(double gallons) {
    if (selection == 1) {
      if (left > 0 && right > 0) {
        left -= gallons / 2;
        right -= gallons / 2;
      } else if (left > 0) {
        left -= gallons;
      } else {
        right -= gallons;
      }
    } else if (selection == 2) {
      left -= gallons;
    } else if (selection == 3) {
      right -= gallons;
    }
    if (left < 0) left = 0;
    if (right < 0) right = 0;
  }
};

// The model's own writes: a token a script holds keeps the script's value.
void put(Aircraft& a, uint32_t token, double value) {
  if (!a.held(token)) a.store(token, value);
}

void step(Aircraft& a, double dt) {
  const double throttle = lever(a, kThrottleToken);
  const double propeller = lever(a, kPropellerToken);
  const double mixture = lever(a, kMixtureToken);
  const int magnetos = int(limit(a.get(kMagnetoToken), 0, 4));
  const double altitude = limit(a.get(kAltitudeToken), -2000, 60000);
  const double outside_f = limit(a.get(kOutsideAirToken), -80, 60) * 9 / 5 + 32;
  // About an inch of mercury less for every thousand feet.
  const double ambient_inches = limit(29.92 - altitude / 1000, 3, 31);

  if (a.get(kSpeedScalerToken) == 0) put(a, kSpeedScalerToken, 65536);
  const double scaler = a.get(kSpeedScalerToken);
  double rpm = limit(a.get(kEngineSpeedToken) * scaler / 65536, 0, 4000);

  Tanks tanks{limit(a.get(kFuelLeftToken), 0, 1e6), limit(a.get(kFuelRightToken), 0, 1e6),
              int(limit(a.get(kFuelSelectionToken), 0, 3))};
  const bool fuel = tanks.feeds();
  const bool cranking = magnetos == 4 && a.get(kBusPoweredToken) != 0;
  const double power_share = mixture_power(mixture);
  const bool fires = magnetos >= 1 && fuel && power_share > 0 && (rpm >= kCatchRpm || cranking);

  double target = 0;
  if (fires) {
    // The governor holds the propeller lever's speed; the throttle gives the power.
    double governed = 2100 + 600 * propeller;
    target = (kIdleRpm + throttle * (governed - kIdleRpm)) * (0.4 + 0.6 * power_share);
    if (magnetos == 1 || magnetos == 2) target -= 75;  // one magneto drops a little
  }
  if (cranking && target < kCrankingRpm) target = kCrankingRpm;
  rpm = toward(rpm, target, dt, fires ? 1.2 : cranking ? 0.6 : 2.0);
  if (!fires && !cranking && rpm < 20) rpm = 0;
  const double running = rpm / 2700;  // share of full speed

  // Manifold pressure: the throttle's share of the outside air while turning.
  double manifold = ambient_inches;
  if (rpm > 0) manifold = ambient_inches * (0.3 + 0.7 * throttle * (1 - 0.35 * (1 - running)));
  double raw_manifold = a.get(kManifoldToken);
  if (!(raw_manifold > 0)) raw_manifold = ambient_inches * kRawPerInch;
  put(a, kManifoldToken, toward(raw_manifold, manifold * kRawPerInch, dt, 0.4));

  const double power = fires ? running * manifold / 29.92 * power_share : 0;

  // Temperatures start at the outside air when nothing has set them yet.
  double oil_f = a.get(kOilTempToken) - kRankine;
  if (!(a.get(kOilTempToken) > 0)) oil_f = outside_f;
  double oil_target = outside_f + (fires ? 95 + 90 * power : 0);
  oil_f = toward(oil_f, oil_target, dt, fires ? 150 : 400);
  put(a, kOilTempToken, oil_f + kRankine);

  // Oil pressure follows the pump's speed; cold oil reads higher.
  double psi = 0;
  if (rpm > 0) psi = limit(18 + 60 * running, 0, 80) + limit((120 - oil_f) / 8, 0, 15);
  put(a, kOilPressToken, toward(limit(a.get(kOilPressToken), 0, 1e6), psi * kRawPerPsi, dt, 0.8));

  double egt_target = fires ? 1500 + 5000 * power * mixture_heat(mixture) : 0;
  put(a, kEgtToken, toward(limit(a.get(kEgtToken), -1e6, 1e6), egt_target, dt, fires ? 6 : 40));

  double cht = a.get(kChtToken);
  if (!(cht != 0 && cht == cht)) cht = outside_f;
  double cht_target = outside_f + (fires ? 140 + 260 * power * mixture_heat(mixture) : 0);
  put(a, kChtToken, toward(cht, cht_target, dt, fires ? 60 : 300));

  // Fuel: the engine-driven pump while turning, the electric one while powered.
  double fuel_psi = 0;
  if (fuel) {
    if (rpm > 0) fuel_psi += 2.5 + 3.0 * running;
    if (a.get(kFuelPumpToken) == 1.0 && a.get(kBusPoweredToken) != 0) fuel_psi += 2.0;
  }
  put(a, kFuelPressureToken,
      toward(limit(a.get(kFuelPressureToken), 0, 1e6), fuel_psi * kPsfPerPsi, dt, 0.5));
  double flow = fires ? (1.5 + 12 * power) * (0.55 + 0.45 * mixture) : 0;
  put(a, kFuelFlowToken, flow);
  tanks.burn(flow * dt / 3600);
  put(a, kFuelLeftToken, tanks.left);
  put(a, kFuelRightToken, tanks.right);

  // The alternator charges the battery back while the engine turns it fast
  // enough; a battery alone feeds the bus and reads as a discharge.
  const bool battery = a.get(kBatteryToken) == 1.0;
  const bool charging = a.get(kAlternatorToken) == 1.0 && rpm > kChargingRpm;
  double amps = 0;
  if (charging && battery)
    amps = 4;
  else if (battery)
    amps = -3;
  put(a, kAmmeterToken, toward(limit(a.get(kAmmeterToken), -1e6, 1e6), amps, dt, 2.0));

  put(a, kEngineSpeedToken, scaler > 0 ? rpm * 65536 / scaler : rpm);
}

}  // namespace

const std::vector<uint32_t>& engine_tokens() {
  static const std::vector<uint32_t> tokens = {
      kEngineSpeedToken, kSpeedScalerToken, kManifoldToken,  kOilTempToken,
      kOilPressToken,    kEgtToken,         kChtToken,       kFuelPressureToken,
      kFuelFlowToken,    kFuelLeftToken,    kFuelRightToken, kAmmeterToken};
  return tokens;
}

void run_engine(Aircraft& aircraft, uint32_t ms) {
  if (!aircraft.engine_runs()) return;
  for (uint32_t done = 0; done < ms; done += kStepMs) {
    uint32_t slice = ms - done < kStepMs ? ms - done : kStepMs;
    step(aircraft, slice / 1000.0);
  }
}

}  // namespace bench
