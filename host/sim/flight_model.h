// The bench's aircraft in flight: a small kinematic model that flies the
// targets a script commands (heading or bank, altitude with a climb rate or a
// vertical speed, indicated airspeed) and keeps every instrument's token
// consistent with the others: standard-rate turns with the bank they need,
// pitch along the flight path, true airspeed from altitude and temperature,
// the ground track with the wind, the magnetic heading with the variation.
//
// Time moves in whole steps of kStepMs, whatever the lengths of the script's
// advances, so a flight depends only on the total time flown.
#pragma once

#include <cstdint>
#include <functional>

#include "host/sim/geo.h"

namespace bench {

struct FlightState {
  geo::LatLon position;
  double altitude_ft = 0;
  double ias_kt = 0;
  double true_heading = 0;   // degrees
  double bank_deg = 0;       // right wing down positive
  double turn_rate_dps = 0;  // degrees per second, right positive
  double vs_fpm = 0;
  double pitch_deg = 0;  // nose up positive
  double tas_kt = 0;
  double ground_speed_kt = 0;
  double track = 0;   // true, degrees
  double oat_c = 15;  // outside air at the aircraft's altitude
  double mach = 0;
  bool on_ground = false;
};

class FlightModel {
 public:
  static constexpr uint32_t kStepMs = 50;
  static constexpr double kLiftOffKt = 55;       // below it the wheels stay on the ground
  static constexpr double kStandardRateDps = 3;  // two minutes for a full turn
  static constexpr double kMaxBankDeg = 30;
  static constexpr double kRollRateDps = 10;
  static constexpr double kAccelerationKtps = 2;
  static constexpr double kDefaultClimbFpm = 500;

  bool flying() const { return flying_; }

  // Puts the aircraft at a place with a magnetic heading and an airspeed and
  // starts flying; it holds what it was given until told otherwise. Below
  // lift-off speed it stands on the ground at that altitude (the field
  // elevation, below which it never descends).
  void start(geo::LatLon position, double altitude_ft, double magnetic_heading, double ias_kt);
  void stop() { flying_ = false; }

  // Targets. Headings are magnetic, as the compass shows them; `turn` is 0
  // for the shorter way, -1 left, +1 right.
  void fly_heading(double magnetic, int turn = 0);
  // Holds a magnetic ground track, heading into the wind by as much as the
  // crosswind needs (the way a pilot tracks a radial).
  void fly_track(double magnetic);
  void fly_bank(double bank_deg);  // holds the bank, turning as it gives
  void fly_altitude(double feet, double rate_fpm = kDefaultClimbFpm);
  void fly_vertical_speed(double fpm);  // no altitude target
  void fly_speed(double ias_kt);

  // The air: wind from a true direction, the temperature at sea level (the
  // standard lapse rate gives it at altitude), the magnetic variation.
  void set_wind(double from_true_deg, double kt);
  void set_sea_level_temperature(double celsius);
  void set_variation(double east_deg);
  // The variation where the aircraft is, asked once a second of flight (and
  // at once); false leaves it as it was. Empty: the variation stays as set.
  using VariationSource = std::function<bool(geo::LatLon, double& east_deg)>;
  void set_variation_source(VariationSource source);
  static constexpr uint32_t kVariationEveryMs = 1000;
  double wind_from() const { return wind_from_; }
  double wind_kt() const { return wind_kt_; }
  double variation() const { return variation_; }

  // Moves time on; steps only whole kStepMs, carrying the rest.
  void advance(uint32_t ms);

  const FlightState& state() const { return s_; }
  double magnetic_heading() const { return geo::wrap360(s_.true_heading - variation_); }

  // True airspeed of an indicated one at an altitude and outside temperature
  // (standard pressure, the given temperature for the density).
  static double true_airspeed(double ias_kt, double altitude_ft, double oat_c);

 private:
  void step(double seconds);
  double wind_correction(double true_track) const;
  void update_air();
  void ask_variation();

  FlightState s_;
  bool flying_ = false;
  uint32_t carried_ms_ = 0;
  double ground_ft_ = 0;

  bool heading_hold_ = true;
  double heading_target_ = 0;  // magnetic
  bool track_hold_ = false;
  double track_target_ = 0;  // magnetic
  int turn_ = 0;
  double bank_target_ = 0;
  bool altitude_hold_ = true;
  double altitude_target_ = 0;
  double climb_rate_ = kDefaultClimbFpm;
  double vs_target_ = 0;
  double speed_target_ = 0;

  double wind_from_ = 0, wind_kt_ = 0;
  double sea_level_c_ = 15;
  double variation_ = 0;
  VariationSource variation_source_;
  uint32_t steps_since_variation_ = 0;
};

}  // namespace bench
