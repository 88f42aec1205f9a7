// Angles, trigonometry and great circles for the bench's simulated world.
//
// Everything the bench's aircraft and radios compute ends up in token values
// that gauges print, and the same scenario must print the same on the Linux
// bench and on the Windows bench under Wine, whose C libraries round sin,
// atan2, exp and pow differently in the last bits. These functions use only
// additions, multiplications, divisions and square roots, which SSE2 rounds
// the same everywhere, so both benches compute identical bits.
#pragma once

namespace bench::geo {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180;
// The navigation sphere of the navigator: nautical miles per radian from the
// single-precision pi it divides by, so bench and navigator agree on every
// distance to the last digit they show.
constexpr double kEarthRadiusNm = 10800 / 3.1415920257568359;

double sin(double x);
double cos(double x);
double atan(double x);
double atan2(double y, double x);
double asin(double x);  // argument clamped to -1 .. 1
double exp(double x);
double log(double x);                      // NaN for x <= 0
double pow(double base, double exponent);  // base > 0

// Degrees into 0 <= a < 360, and into -180 < a <= 180. NaN stays NaN.
double wrap360(double degrees);
double wrap180(double degrees);

struct LatLon {
  double lat = 0, lon = 0;  // degrees, north and east positive
};

// Great-circle distance in nautical miles and the initial true course in
// degrees (0 <= course < 360; 0 for two equal points).
double distance_nm(LatLon from, LatLon to);
double course_deg(LatLon from, LatLon to);

// The point `distance_nm` along the great circle leaving `from` on `course`.
LatLon destination(LatLon from, double course_deg, double distance_nm);

}  // namespace bench::geo
