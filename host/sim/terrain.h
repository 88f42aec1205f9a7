// The ground under the bench's aircraft: flat, a slope, or a profile of
// elevations along a track. While a terrain is set, token 2 (ground
// elevation, 1/256 metre) reads the ground under the aircraft's position
// (tokens 71 and 72), so a radar altimeter sees the ground rise as the
// aircraft flies over it.
#pragma once

#include <cstdint>
#include <vector>

namespace bench {

constexpr uint32_t kGroundElevationToken = 2;
constexpr double kGroundElevationUnits = 256;  // token 2 per metre

class Terrain {
 public:
  struct Point {
    double distance;   // metres along the track from the origin
    double elevation;  // metres
  };

  // No terrain: token 2 is a plain token that scripts set.
  void off() { kind_ = Kind::kNone; }
  void flat(double elevation);
  // `elevation` at the origin, rising `grade` metres per metre along `track`
  // (degrees true) and falling behind it; level across it.
  void slope(double origin_lat, double origin_lon, double track, double elevation, double grade);
  // Elevations at distances along `track` from the origin, in increasing
  // order: straight between two points, the end points' beyond them.
  void profile(double origin_lat, double origin_lon, double track, std::vector<Point> points);

  bool active() const { return kind_ != Kind::kNone; }
  // Metres under a position given in the simulator's encodings (tokens 71
  // and 72). A position with no distance along the track (NaN, infinite)
  // has the origin's elevation.
  double elevation(double lat_token, double lon_token) const;
  // Metres along the track from the origin to that position; NaN for none.
  double along_track(double lat_token, double lon_token) const;

 private:
  enum class Kind { kNone, kFlat, kSlope, kProfile };
  double at_distance(double distance) const;

  Kind kind_ = Kind::kNone;
  double origin_lat_ = 0, origin_lon_ = 0, track_ = 0;  // degrees
  double elevation_ = 0, grade_ = 0;
  std::vector<Point> points_;
};

}  // namespace bench
