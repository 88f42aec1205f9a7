/*
 * Computes the height of the ground under an aircraft from its latitude and longitude tokens. One
 * setter picks the kind of terrain and stores its parameters; elevation() then turns the position
 * into metres along the track and looks the height up there. The kind decides which stored fields
 * are read, so values left by an earlier terrain are ignored.
 */
#include "host/sim/terrain.h"

#include <cmath>
#include <utility>

#include "host/sim/flight.h"

namespace bench {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kRadians = kPi / 180;
}  // namespace

void Terrain::flat(double elevation) {
  kind_ = Kind::kFlat;
  elevation_ = elevation;
}

void Terrain::slope(double origin_lat, double origin_lon, double track, double elevation,
                    double grade) {
  kind_ = Kind::kSlope;
  origin_lat_ = origin_lat;
  origin_lon_ = origin_lon;
  track_ = track;
  elevation_ = elevation;
  grade_ = grade;
}

void Terrain::profile(double origin_lat, double origin_lon, double track,
                      std::vector<Point> points) {
  kind_ = Kind::kProfile;
  origin_lat_ = origin_lat;
  origin_lon_ = origin_lon;
  track_ = track;
  points_ = std::move(points);
}

double Terrain::along_track(double lat_token, double lon_token) const {
  // Over the few miles a scenario flies, the ground is flat: metres north
  // and east of the origin, projected on the track.
  const double north = lat_token - origin_lat_ * kLatitudeUnits;
  double east_deg = std::fmod(lon_token / kLongitudeUnits - origin_lon_, 360.0);
  // Takes the short way across the 180th meridian: origin 179.9 and aircraft -179.9 differ by
  // -359.8, which becomes 0.2 degrees east.
  if (east_deg > 180) east_deg -= 360;
  if (east_deg < -180) east_deg += 360;
  const double east = east_deg * kLatitudeUnits * std::cos(origin_lat_ * kRadians);
  const double d = north * std::cos(track_ * kRadians) + east * std::sin(track_ * kRadians);
  return std::isfinite(d) ? d : NAN;
}

double Terrain::at_distance(double d) const {
  if (kind_ == Kind::kSlope) {
    const double e = elevation_ + grade_ * d;
    return std::isfinite(e) ? e : elevation_;
  }
  if (points_.empty()) return 0;
  if (!(d > points_.front().distance)) return points_.front().elevation;  // NaN too
  // The first point already lies behind d, so the segment found has a.distance < d <= b.distance:
  // the divisor is positive even where two points share a distance.
  for (size_t i = 1; i < points_.size(); ++i) {
    const Point& a = points_[i - 1];
    const Point& b = points_[i];
    if (d <= b.distance)
      return a.elevation +
             (b.elevation - a.elevation) * (d - a.distance) / (b.distance - a.distance);
  }
  return points_.back().elevation;
}

double Terrain::elevation(double lat_token, double lon_token) const {
  switch (kind_) {
    case Kind::kNone:
      return 0;
    case Kind::kFlat:
      return elevation_;
    case Kind::kSlope:
    case Kind::kProfile: {
      const double d = along_track(lat_token, lon_token);
      return at_distance(std::isfinite(d) ? d : 0);
    }
  }
  return 0;
}

}  // namespace bench
