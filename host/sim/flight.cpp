/*
 * Dead-reckons the position in the tokens' own units, one straight step per call: latitude first,
 * since the width of a degree of longitude depends on it, then both are stored together.
 */
#include "host/sim/flight.h"

#include <cmath>

#include "host/sim/aircraft.h"

namespace bench {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kMetresPerFoot = 0.3048;
}  // namespace

double latitude_token(double degrees) { return degrees * kLatitudeUnits; }

double longitude_token(double degrees) {
  if (degrees < 0) degrees += 360;
  return degrees * kLongitudeUnits;
}

void fly(Aircraft& aircraft, uint32_t ms) {
  const double speed = aircraft.get(kGroundSpeedToken);
  if (ms == 0 || speed == 0 || !std::isfinite(speed)) return;
  const double metres = speed * kMetresPerFoot * (ms / 1000.0);
  const double heading = aircraft.get(kTrueHeadingToken) * kPi / 180;
  // Token 71 is in metres north of the equator (one degree is 111130.56 m).
  double lat_token = aircraft.get(kLatitudeToken) + metres * std::cos(heading);
  double lat = lat_token / kLatitudeUnits;
  // Stopping short of the pole keeps the cosine below away from zero; the token is recomputed so
  // that it agrees with the limited latitude.
  if (lat > 89.9) lat = 89.9, lat_token = lat * kLatitudeUnits;
  if (lat < -89.9) lat = -89.9, lat_token = lat * kLatitudeUnits;
  double east_deg = metres * std::sin(heading) / (kLatitudeUnits * std::cos(lat * kPi / 180));
  double lon = aircraft.get(kLongitudeToken) / kLongitudeUnits + east_deg;
  // fmod keeps the sign of its argument, so -0.5 stays -0.5 and becomes 359.5 on the next line.
  lon = std::fmod(lon, 360.0);
  if (lon < 0) lon += 360;
  aircraft.store(kLatitudeToken, lat_token);
  aircraft.store(kLongitudeToken, lon * kLongitudeUnits);
}

}  // namespace bench
