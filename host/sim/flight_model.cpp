/*
 * Flies a point-mass aircraft toward commanded targets. The fly_ methods only record targets, and
 * advance cuts time into fixed steps that move speed, altitude, air data, heading and position in
 * that order, each using the results before it. start must come first, as advance does nothing
 * until then. Targets are kept magnetic while the state's heading and track are true, with the
 * variation linking the two.
 */
#include "host/sim/flight_model.h"

#include <algorithm>
#include <cmath>

namespace bench {
namespace {

using geo::kDegree;

constexpr double kGravity = 9.80665;  // m/s^2
constexpr double kMetresPerSecondPerKt = 1852.0 / 3600;
constexpr double kFeetPerNm = 1852 / 0.3048;
constexpr double kLapseCPerFt = 0.0019812;  // the standard atmosphere's 1.98 C per 1000 ft
constexpr double kTropopauseFt = 36089;
constexpr double kVsChangeFpmps = 600;  // how fast the vertical speed follows its command
constexpr double kCaptureFpmPerFt = 6;  // an altitude is closed in about ten seconds
constexpr double kTurnGainPerS = 0.5;   // a heading is closed in about two seconds

// Script values outside what the aircraft can do are brought into it.
double clamp_finite(double v, double lo, double hi, double fallback) {
  if (!std::isfinite(v)) return fallback;
  return std::clamp(v, lo, hi);
}

// Limiting the difference rather than the result means the value lands exactly on the target and
// cannot overshoot it.
double toward(double value, double target, double max_step) {
  return value + std::clamp(target - value, -max_step, max_step);
}

}  // namespace

// Divides by the root of the density ratio, so at sea level and 15 C true and indicated speed are
// equal. Pressure stops falling above the tropopause limit, and the 150 K floor keeps the division
// valid.
double FlightModel::true_airspeed(double ias_kt, double altitude_ft, double oat_c) {
  const double h = std::clamp(altitude_ft, -2000.0, kTropopauseFt);
  const double pressure_ratio = geo::pow(1 - 6.8755856e-6 * h, 5.2558797);
  const double kelvin = std::max(oat_c + 273.15, 150.0);
  const double density_ratio = pressure_ratio * 288.15 / kelvin;
  return ias_kt / std::sqrt(density_ratio);
}

void FlightModel::start(geo::LatLon position, double altitude_ft, double magnetic, double ias_kt) {
  // Only the state is reset here; wind, sea-level temperature and the variation source carry over
  // into the new flight.
  s_ = FlightState();
  s_.position = {clamp_finite(position.lat, -89.9, 89.9, 0),
                 geo::wrap180(clamp_finite(position.lon, -360, 360, 0))};
  s_.altitude_ft = clamp_finite(altitude_ft, -1000, 60000, 0);
  s_.ias_kt = clamp_finite(ias_kt, 0, 500, 0);
  // The position must already be set, because the variation is looked up there and the next
  // heading conversion needs it.
  steps_since_variation_ = 0;
  ask_variation();  // the heading given is magnetic there
  s_.true_heading = geo::wrap360(clamp_finite(magnetic, -360, 720, 0) + variation_);
  // A start below lift-off speed is a start on the ground, so 0 kt at 500 ft puts the ground at
  // 500 ft. A faster start has its ground at sea level, or at its own altitude if that is lower.
  ground_ft_ = s_.ias_kt < kLiftOffKt ? s_.altitude_ft : std::min(0.0, s_.altitude_ft);
  heading_hold_ = true;
  track_hold_ = false;
  heading_target_ = magnetic_heading();
  turn_ = 0;
  bank_target_ = 0;
  altitude_hold_ = true;
  altitude_target_ = s_.altitude_ft;
  climb_rate_ = kDefaultClimbFpm;
  vs_target_ = 0;
  speed_target_ = s_.ias_kt;
  carried_ms_ = 0;
  flying_ = true;
  update_air();
  s_.ground_speed_kt = s_.tas_kt;
  s_.track = s_.true_heading;
  s_.on_ground = s_.altitude_ft <= ground_ft_ + 0.01;
}

// The sign of turn forces the direction, right when positive and left when negative; zero takes
// the shorter way.
void FlightModel::fly_heading(double magnetic, int turn) {
  if (!std::isfinite(magnetic)) return;
  heading_hold_ = true;
  track_hold_ = false;
  heading_target_ = geo::wrap360(magnetic);
  turn_ = turn < 0 ? -1 : turn > 0 ? 1 : 0;
}

// Only the track is stored; step derives the heading target from it again on each airborne step,
// so changes of wind or variation are followed.
void FlightModel::fly_track(double magnetic) {
  if (!std::isfinite(magnetic)) return;
  heading_hold_ = true;
  track_hold_ = true;
  track_target_ = geo::wrap360(magnetic);
  turn_ = 0;
}

// Heading minus track that cancels the crosswind; a wind stronger than the
// airspeed is met head-on as far as it can be.
double FlightModel::wind_correction(double true_track) const {
  // With wind from 090 at 20 kt, a track of 000 and 100 kt true airspeed, the ratio is 0.2 and the
  // nose points about 11.5 degrees right.
  if (s_.tas_kt <= 0) return 0;
  const double cross = wind_kt_ * geo::sin((wind_from_ - true_track) * kDegree) / s_.tas_kt;
  return geo::asin(cross) / kDegree;
}

void FlightModel::fly_bank(double bank_deg) {
  if (!std::isfinite(bank_deg)) return;
  heading_hold_ = false;
  track_hold_ = false;
  bank_target_ = std::clamp(bank_deg, -60.0, 60.0);
}

void FlightModel::fly_altitude(double feet, double rate_fpm) {
  if (!std::isfinite(feet)) return;
  altitude_hold_ = true;
  altitude_target_ = std::clamp(feet, -1000.0, 60000.0);
  // The sign of the rate is dropped because the altitude difference gives the direction: -500
  // means 500 fpm either way. The minimum of 1 keeps the limits in step from closing to zero.
  climb_rate_ = clamp_finite(std::fabs(rate_fpm), 1, 10000, kDefaultClimbFpm);
}

void FlightModel::fly_vertical_speed(double fpm) {
  if (!std::isfinite(fpm)) return;
  altitude_hold_ = false;
  vs_target_ = std::clamp(fpm, -10000.0, 10000.0);
}

void FlightModel::fly_speed(double ias_kt) {
  if (std::isfinite(ias_kt)) speed_target_ = std::clamp(ias_kt, 0.0, 500.0);
}

void FlightModel::set_wind(double from_true_deg, double kt) {
  if (!std::isfinite(from_true_deg) || !std::isfinite(kt)) return;
  wind_from_ = geo::wrap360(from_true_deg);
  wind_kt_ = std::clamp(std::fabs(kt), 0.0, 300.0);
}

void FlightModel::set_sea_level_temperature(double celsius) {
  if (std::isfinite(celsius)) sea_level_c_ = std::clamp(celsius, -80.0, 60.0);
}

void FlightModel::set_variation(double east_deg) {
  if (std::isfinite(east_deg)) variation_ = geo::wrap180(east_deg);
}

void FlightModel::set_variation_source(VariationSource source) {
  variation_source_ = std::move(source);
  steps_since_variation_ = 0;
  ask_variation();
}

void FlightModel::ask_variation() {
  // When there is no source, or it returns false, the previous variation stays in force.
  double v = 0;
  if (variation_source_ && variation_source_(s_.position, v)) set_variation(v);
}

void FlightModel::advance(uint32_t ms) {
  if (!flying_) return;
  // Time short of a whole step is carried to the next call, so splitting an interval differently
  // gives the same steps. The sum is 64-bit so that adding the carry cannot overflow.
  uint64_t total = uint64_t(carried_ms_) + ms;
  for (; total >= kStepMs; total -= kStepMs) {
    step(kStepMs / 1000.0);
    if (variation_source_ && ++steps_since_variation_ * kStepMs >= kVariationEveryMs) {
      steps_since_variation_ = 0;
      ask_variation();
    }
  }
  carried_ms_ = uint32_t(total);
}

void FlightModel::update_air() {
  const double h = std::clamp(s_.altitude_ft, -2000.0, kTropopauseFt);
  s_.oat_c = sea_level_c_ - kLapseCPerFt * h;
  s_.tas_kt = true_airspeed(s_.ias_kt, s_.altitude_ft, s_.oat_c);
  // Speed of sound from absolute temperature: 288.15 K gives about 661 kt.
  const double sound_kt = 38.967854 * std::sqrt(std::max(s_.oat_c + 273.15, 150.0));
  s_.mach = s_.tas_kt / sound_kt;
}

void FlightModel::step(double dt) {
  s_.ias_kt = toward(s_.ias_kt, speed_target_, kAccelerationKtps * dt);
  const bool wheels_down = s_.altitude_ft <= ground_ft_ + 0.01;
  const bool can_fly = s_.ias_kt >= kLiftOffKt || !wheels_down;

  // Vertical: close the altitude at the climb rate, or hold the vertical speed.
  double vs_cmd = altitude_hold_
                      ? std::clamp((altitude_target_ - s_.altitude_ft) * kCaptureFpmPerFt,
                                   -climb_rate_, climb_rate_)
                      : vs_target_;
  // On the ground a descent command is dropped, and below lift-off speed a climb command is too.
  if (!can_fly || (wheels_down && vs_cmd < 0)) vs_cmd = 0;
  s_.vs_fpm = toward(s_.vs_fpm, vs_cmd, kVsChangeFpmps * dt);
  if (!can_fly) s_.vs_fpm = 0;
  s_.altitude_ft += s_.vs_fpm / 60 * dt;
  // The command shrinks with the remaining distance, so without this snap the last foot would be
  // approached ever more slowly.
  if (altitude_hold_ && std::fabs(altitude_target_ - s_.altitude_ft) < 1) {
    s_.altitude_ft = altitude_target_;
    s_.vs_fpm = 0;
  }
  if (s_.altitude_ft < ground_ft_) {
    s_.altitude_ft = ground_ft_;
    if (s_.vs_fpm < 0) s_.vs_fpm = 0;
  }
  // At lift-off speed the aircraft counts as airborne even with its wheels still at ground level,
  // so banking and wind apply from then on.
  s_.on_ground = s_.altitude_ft <= ground_ft_ + 0.01 && s_.ias_kt < kLiftOffKt;
  update_air();

  // Turning: toward the heading at up to standard rate, or at a held bank.
  double rate_cmd = 0;
  // This must precede the heading block, which reads the target set here. The wind triangle is
  // solved in true degrees and the result turned back to magnetic.
  if (track_hold_ && !s_.on_ground) {
    const double true_track = track_target_ + variation_;
    heading_target_ = geo::wrap360(true_track + wind_correction(true_track) - variation_);
  }
  if (heading_hold_) {
    const double target = heading_target_ + variation_;
    double diff = geo::wrap180(target - s_.true_heading);
    // A forced turn measures the whole way round: from 100 to 090 by the right is 350 degrees.
    // Once under 30 remain the force is dropped and the shorter way finishes the turn.
    if (turn_ > 0) {
      diff = geo::wrap360(target - s_.true_heading);
      if (diff < 30) turn_ = 0;
    } else if (turn_ < 0) {
      diff = -geo::wrap360(s_.true_heading - target);
      if (diff > -30) turn_ = 0;
    }
    rate_cmd = std::clamp(diff * kTurnGainPerS, -kStandardRateDps, kStandardRateDps);
  }
  // The floor of 30 kt keeps the turn formulas below from dividing by a speed near zero.
  const double v = std::max(s_.tas_kt, 30.0) * kMetresPerSecondPerKt;
  if (s_.on_ground) {
    s_.bank_deg = 0;
    s_.turn_rate_dps = rate_cmd;
  } else {
    // A held heading asks for the bank of a coordinated turn, tan(bank) = rate x speed / g: 3
    // degrees per second at 100 kt needs about 15 degrees. The turn rate is then worked back from
    // the bank actually reached, so it lags while the aircraft rolls.
    double bank_cmd = bank_target_;
    if (heading_hold_)
      bank_cmd = std::clamp(geo::atan(rate_cmd * kDegree * v / kGravity) / kDegree, -kMaxBankDeg,
                            kMaxBankDeg);
    s_.bank_deg = toward(s_.bank_deg, bank_cmd, kRollRateDps * dt);
    const double b = s_.bank_deg * kDegree;
    s_.turn_rate_dps = kGravity * geo::sin(b) / geo::cos(b) / v / kDegree;
  }
  s_.true_heading = geo::wrap360(s_.true_heading + s_.turn_rate_dps * dt);
  // Snaps to the exact heading only when nearly wings level, so a turn still rolling out is not
  // cut short.
  if (heading_hold_ && turn_ == 0 &&
      std::fabs(geo::wrap180(heading_target_ + variation_ - s_.true_heading)) < 0.01 &&
      std::fabs(s_.bank_deg) < 0.5)
    s_.true_heading = geo::wrap360(heading_target_ + variation_);

  // Over the ground: the air's motion plus the wind's (toward where it blows).
  if (s_.on_ground) {
    s_.ground_speed_kt = s_.tas_kt;
    s_.track = s_.true_heading;
  } else {
    // The wind is named by where it comes from, hence the subtraction: heading 000 at 100 kt with
    // 20 kt from 090 gives a track of about 349 at 102 kt.
    const double h = s_.true_heading * kDegree, w = wind_from_ * kDegree;
    const double north = s_.tas_kt * geo::cos(h) - wind_kt_ * geo::cos(w);
    const double east = s_.tas_kt * geo::sin(h) - wind_kt_ * geo::sin(w);
    s_.ground_speed_kt = std::sqrt(north * north + east * east);
    s_.track =
        s_.ground_speed_kt > 0 ? geo::wrap360(geo::atan2(east, north) / kDegree) : s_.true_heading;
  }
  s_.position = geo::destination(s_.position, s_.track, s_.ground_speed_kt * dt / 3600);
  // Pitch is simply the climb angle through the air: 600 fpm is about 5.9 kt, or 3.4 degrees at
  // 100 kt.
  const double climb_kt = s_.vs_fpm * 60 / kFeetPerNm;
  s_.pitch_deg = geo::atan2(climb_kt, std::max(s_.tas_kt, 1.0)) / kDegree;
}

}  // namespace bench
