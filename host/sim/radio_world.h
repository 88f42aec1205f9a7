// What the receivers hear: for the tuned ADF frequency the nearest NDB in
// range gives the relative bearing of the ADF needle; for each tuned NAV
// frequency the nearest station in range gives DME distance and ground speed,
// and the nearest VOR the course deviation from the OBS course and TO/FROM.
#pragma once

#include <cstdint>

#include "host/sim/geo.h"
#include "host/sim/navaids.h"

namespace bench {

// Tuned frequencies as the simulator holds them, in the table's 10 Hz units,
// or 0 when the token holds no valid frequency (NaN, digits above 9, ...).
// ADF: token 16, whole kilohertz in BCD, and token 18, the 500 Hz digit.
int32_t adf_frequency_10hz(double bcd_khz, double fraction);
// NAV: tokens 24 and 27, BCD without the leading 1 (0x1330 is 113.30 MHz).
int32_t nav_frequency_10hz(double bcd);

struct RadioInputs {
  geo::LatLon position;
  double altitude_ft = 0;
  double true_heading = 0;
  double track = 0;  // true, degrees
  double ground_speed_kt = 0;
  int32_t adf_frequency = 0;  // 10 Hz units
  int32_t nav_frequency[2] = {0, 0};
  double obs[2] = {0, 0};  // courses selected on the OBS, degrees
};

struct NavAnswer {
  const Navaid* vor = nullptr;      // the station giving the CDI, if any
  const Navaid* dme = nullptr;      // the station giving the distance, if any
  double dme_nm = -1, dme_kt = -1;  // negative: no distance
  double deviation = 0;             // -127 (fly left) .. 127 (fly right), 0 without a signal
  int to_from = 0;                  // 1 TO, 2 FROM, 0 no signal (the OFF flag)
  double radial = 0;                // magnetic radial from the station, when `vor`
};

struct RadioAnswer {
  const Navaid* ndb = nullptr;
  double adf_bearing = 90;  // relative bearing; 90 (pointing right) with nothing heard
  NavAnswer nav[2];
};

// Line of sight of a VHF station, nautical miles, for an aircraft `height_ft`
// above the station.
double radio_horizon_nm(double height_ft);

// Whether the station reaches the aircraft at that distance.
bool in_range(const Navaid& station, double distance_nm, double altitude_ft);

RadioAnswer answer_radios(const NavaidTable& table, const RadioInputs& in);

// Full-scale deflection of the course deviation needle, degrees off course.
constexpr double kCdiFullScaleDeg = 10;

}  // namespace bench
