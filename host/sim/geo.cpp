/*
 * Computes elementary functions by reducing the argument to a small interval, summing a series of
 * fixed length there and undoing the reduction. The great-circle functions build on these, working
 * in radians on a sphere and converting from and to degrees at their edges. Unqualified sin, cos,
 * atan2 and the like resolve to this namespace's versions; writing std:: before them would bring
 * back the C library's rounding.
 */
#include "host/sim/geo.h"

#include <cmath>

namespace bench::geo {
namespace {

// pi/2 and ln 2 split in two, so that k * high is exact for the k we meet.
constexpr double kHalfPiHigh = 1.57079632673412561417e+00;
constexpr double kHalfPiLow = 6.07710050650619224932e-11;
constexpr double kLn2High = 6.93147180369123816490e-01;
constexpr double kLn2Low = 1.90821492927058770002e-10;
constexpr double kLn2 = 0.69314718055994530942;
constexpr double kSqrt3 = 1.73205080756887729353;
constexpr double kTanPiOver12 = 0.26794919243112270647;

// Taylor series on |r| <= pi/4: the first omitted term is below 1e-18.
double sin_reduced(double r) {
  const double r2 = r * r;
  double s = 1;  // r (1 - r2/3! (1 - r2/(4 5) (1 - ...)))
  for (int n = 19; n >= 3; n -= 2) s = 1 - r2 / double(n * (n - 1)) * s;
  return r * s;
}

double cos_reduced(double r) {
  const double r2 = r * r;
  double c = 1;
  for (int n = 18; n >= 2; n -= 2) c = 1 - r2 / double(n * (n - 1)) * c;
  return c;
}

// x = k pi/2 + r with |r| <= pi/4 (k modulo 4 in `quadrant`).
double reduce(double x, int& quadrant) {
  // Far out the split pi/2 no longer cancels; such angles mean nothing here,
  // but they still give a finite answer.
  if (std::fabs(x) > 1e6) x = std::fmod(x, 2 * kPi);
  // k is the nearest whole number of quarter turns: x = 2 gives k = 1 and r = 0.429, so sin(2) is
  // cos(0.429) = 0.909.
  const double k = std::floor(x / (kPi / 2) + 0.5);
  quadrant = int(std::fmod(k, 4.0));
  // fmod keeps the sign of k, so k = -1 becomes quadrant 3.
  if (quadrant < 0) quadrant += 4;
  return (x - k * kHalfPiHigh) - k * kHalfPiLow;
}

}  // namespace

double sin(double x) {
  // Infinity and NaN must stop here, because reduce() converts its quadrant to int, which is
  // undefined for NaN.
  if (!std::isfinite(x)) return NAN;
  int q = 0;
  const double r = reduce(x, q);
  switch (q) {
    case 0:
      return sin_reduced(r);
    case 1:
      return cos_reduced(r);
    case 2:
      return -sin_reduced(r);
    default:
      return -cos_reduced(r);
  }
}

double cos(double x) {
  if (!std::isfinite(x)) return NAN;
  int q = 0;
  const double r = reduce(x, q);
  switch (q) {
    case 0:
      return cos_reduced(r);
    case 1:
      return -sin_reduced(r);
    case 2:
      return -cos_reduced(r);
    default:
      return sin_reduced(r);
  }
}

double atan(double x) {
  if (std::isnan(x)) return x;
  const bool negative = x < 0;
  double t = std::fabs(x);
  double base = 0;
  bool complement = false;
  if (t > 1) {
    t = 1 / t;  // infinity gives 0, and pi/2 below
    complement = true;
  }
  if (t > kTanPiOver12) {
    // Uses atan(t) = pi/6 + atan((t sqrt3 - 1) / (t + sqrt3)), which brings t back within
    // tan(pi/12) either way. For x = 2, t goes from 0.5 to -0.060, a is 0.4636, and the complement
    // gives 1.1071.
    t = (t * kSqrt3 - 1) / (t + kSqrt3);
    base = kPi / 6;
  }
  // |t| <= tan(pi/12): t^33/33 is below 1e-20.
  const double t2 = t * t;
  double s = 0;
  for (int n = 31; n >= 3; n -= 2) s = t2 * (1.0 / n - s);
  double a = base + t * (1 - s);
  if (complement) a = kPi / 2 - a;
  return negative ? -a : a;
}

double atan2(double y, double x) {
  if (std::isnan(x) || std::isnan(y)) return NAN;
  // Two zeros give 0, which is how course_deg() answers 0 for equal points.
  if (x == 0) return y > 0 ? kPi / 2 : y < 0 ? -kPi / 2 : 0.0;
  const double a = atan(y / x);
  if (x > 0) return a;
  // signbit rather than y < 0, so that a negative zero y with negative x gives -pi.
  return std::signbit(y) ? a - kPi : a + kPi;
}

double asin(double x) {
  if (std::isnan(x)) return x;
  if (x > 1) x = 1;
  if (x < -1) x = -1;
  // The product form keeps precision near 1 and -1, where 1 - x * x would lose digits.
  return atan2(x, std::sqrt((1 - x) * (1 + x)));
}

double exp(double x) {
  if (std::isnan(x)) return x;
  if (x > 709.78) return INFINITY;
  if (x < -745.2) return 0.0;
  // Splits x into k ln 2 + r, so the result is e^r times 2^k: x = 1 gives k = 1, r = 0.307 and
  // 1.359 * 2 = 2.718.
  const double k = std::floor(x / kLn2 + 0.5);
  const double r = (x - k * kLn2High) - k * kLn2Low;  // |r| <= ln 2 / 2
  double e = 0;
  for (int n = 20; n >= 1; --n) e = (1.0 + e) * r / n;
  return std::ldexp(1.0 + e, int(k));
}

double log(double x) {
  if (std::isnan(x) || x <= 0) return NAN;
  if (std::isinf(x)) return x;
  int e = 0;
  double m = std::frexp(x, &e);  // 0.5 <= m < 1
  // Centres m on 1, between 0.707 and 1.414, to keep s small. For x = 10, m = 0.625 and e = 4
  // become 1.25 and 3, and the result is 0.2231 + 3 ln 2 = 2.3026.
  if (m < 0.70710678118654752440) {
    m *= 2;
    --e;
  }
  const double s = (m - 1) / (m + 1);  // |s| <= 0.1716
  const double s2 = s * s;
  double series = 0;
  for (int n = 27; n >= 3; n -= 2) series = s2 * (1.0 / n + series);
  const double log_m = 2 * s * (1 + series);
  return e * kLn2High + (log_m + e * kLn2Low);
}

double pow(double base, double exponent) {
  // Answers before log() is asked, so a zero exponent gives 1 even for a base whose logarithm is
  // NaN.
  if (exponent == 0) return 1.0;
  return exp(exponent * log(base));
}

// An angle already in range comes back exactly as it was.
double wrap360(double degrees) {
  if (degrees >= 0 && degrees < 360) return degrees;
  double a = std::fmod(degrees, 360.0);
  if (a < 0) a += 360;
  // A tiny negative angle plus 360 can round to exactly 360, which must become 0 to stay in range.
  if (a >= 360) a -= 360;
  return a;
}

double wrap180(double degrees) {
  if (degrees > -180 && degrees <= 180) return degrees;
  double a = wrap360(degrees);
  return a > 180 ? a - 360 : a;
}

double distance_nm(LatLon from, LatLon to) {
  const double p1 = from.lat * kDegree, p2 = to.lat * kDegree;
  const double sdp = sin((p2 - p1) / 2), sdl = sin((to.lon - from.lon) * kDegree / 2);
  double a = sdp * sdp + cos(p1) * cos(p2) * sdl * sdl;
  // Haversine form, accurate for short distances. Rounding can push a just past 1 for opposite
  // points, and sqrt(1 - a) would then be NaN.
  if (a > 1) a = 1;
  return 2 * atan2(std::sqrt(a), std::sqrt(1 - a)) * kEarthRadiusNm;
}

double course_deg(LatLon from, LatLon to) {
  const double p1 = from.lat * kDegree, p2 = to.lat * kDegree;
  const double dl = (to.lon - from.lon) * kDegree;
  const double y = sin(dl) * cos(p2);
  const double x = cos(p1) * sin(p2) - sin(p1) * cos(p2) * cos(dl);
  // atan2 gives -180 to 180, so a westerly course of -90 comes out as 270.
  return wrap360(atan2(y, x) / kDegree);
}

LatLon destination(LatLon from, double course, double distance) {
  const double p1 = from.lat * kDegree, c = course * kDegree;
  const double d = distance / kEarthRadiusNm;
  const double sp1 = sin(p1), cp1 = cos(p1), sd = sin(d), cd = cos(d);
  const double sp2 = sp1 * cd + cp1 * sd * cos(c);
  const double p2 = asin(sp2);
  const double dl = atan2(sin(c) * sd * cp1, cd - sp1 * sp2);
  // Wrapping carries the longitude across the date line: 179.5 plus 1 degree gives -179.5.
  return {p2 / kDegree, wrap180(from.lon + dl / kDegree)};
}

}  // namespace bench::geo
