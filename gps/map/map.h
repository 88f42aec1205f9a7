// The moving map: the range table, where a position lands on the screen, the
// world cells walked around the aircraft, and the drawing of the map page
// around its data column (gps/screen draws the column itself).
#pragma once

#include <cstdint>

#include "gps/nav/nav.h"
#include "gps/state.h"
#include "platform/draw.h"

namespace gps {
namespace screen_impl {
struct Painter;
}

namespace map {

constexpr int32_t kMaxCells = 5;

// Nautical miles of range index `index`; an index outside 0..15 is taken as
// the nearest end of the table, so a damaged setting still gives a range.
int32_t range_nm(int32_t index);

// The own cell and the four corner cells `range_nm` / 60 degrees away, a
// corner already in the list as -1.
void map_cells(double lat_deg, double lon_deg, double range_nm, int32_t (&cells)[kMaxCells]);

// What map_point needs of one draw.
struct Projection {
  double lat_rad, lon_rad;  // present position
  double up;                // map up plus the magnetic variation, degrees
  double centre_x, centre_y, radius;
  double range;  // nautical miles
  float sx;
  int32_t width, height;  // surface pixels
};
Projection projection_of(const gps_state& s);

// A position (radians) on the screen. False when it lies off the map or
// cannot be placed (a position that is no number); x, y are set either way
// unless the position is no number.
bool map_point(const Projection& pr, double lat_rad, double lon_rad, int32_t& x, int32_t& y,
               bool* placed = nullptr);
// map_point with the sine and cosine of the aircraft's latitude
// (gpsnav::sin_cos(pr.lat_rad)) worked out once for a draw's many points.
bool map_point(const Projection& pr, const gpsnav::SinCos& here, double lat_rad, double lon_rad,
               int32_t& x, int32_t& y, bool* placed = nullptr);

// The latitudes (degrees) a point map_point shows can have: never further
// north or south than the map area's farthest corner, and where the aircraft
// is not near a pole and the range not vast, the north and south parts of
// the map area's corners widened by a bound on the second order. Every
// latitude when the reach cannot be told.
struct LatitudeBand {
  double south, north;
};
LatitudeBand latitude_band(const Projection& pr, const gpsnav::Position& here);
// Narrows [west, east] (degrees, the aircraft's longitude inside) to the
// longitudes a point map_point shows in `band` can have, where the band keeps
// clear of the poles; false when it cannot tell (the window is left alone).
bool narrow_longitudes(const Projection& pr, const gpsnav::Position& here,
                       const LatitudeBand& band, double& west, double& east);

// A first look at a record before map_point's trigonometry: where the map's
// projection puts it, from a few products and series instead of a dozen
// transcendental functions. map_point places a point at `angle` of great
// circle along the course that the local east and north parts (e, n) of its
// unit vector give, at a distance proportional to the angle; (e, n) has the
// length sin(angle).
// - A rough look to first order: (e, n) lies within a bound of the first-order
//   terms, and a point that (e, n) puts outside the map area's box grown by a
//   margin is outside it where map_point puts it too (it lies on the same ray
//   from the centre, no further out).
// - Then a close one: (e, n) and the angle as exactly as doubles allow, and a
//   bound on how far map_point's own roundings (its single-precision screen
//   angle, the arc cosines it takes near their ends) can move the point; the
//   look answers only where no truncation to whole pixels within that bound
//   comes out otherwise, so the pixel it finds is map_point's.
// Records further than kSieveReach radians north, south, east or west of the
// aircraft, on or by its meridian, or too close to it to have a course worth
// the name, are left to map_point.
constexpr double kSieveReach = 0.3;

struct Sieve {
  enum Look { ask, off, shown };
  bool on = false;
  double lat_deg = 0, lon_deg = 0, sin_lat = 0, cos_lat = 0;
  double up = 0;                 // degrees, as map_point takes it
  double cos_turn[2] = {0, 0};   // of the screen angle of course 0, without
  double sin_turn[2] = {0, 0};   // and with map_point's turn added
  double pixels_per_rad = 0;     // pixels a radian of great circle
  double centre_x = 0, centre_y = 0;
  // The rough look: screen axes in (e, n) in pixels, and the box, when the
  // centre lies inside it (the ray argument needs that).
  bool box = false;
  double right_x = 0, right_y = 0, up_x = 0, up_y = 0;
  double lo_x = 0, hi_x = 0, lo_y = 0, hi_y = 0;
  float sx = 1;
  int32_t width = 0, height = 0;

  // shown, with the pixel map_point finds, or off, when the look is sure
  // map_point would say so; ask otherwise. x, y are set for shown only.
  Look look(double lat_deg_r, double lon_deg_r, int32_t& x, int32_t& y) const;
};

// The first look of a draw at `here`: `on` false where it cannot be told
// (a number that is no number, no range, the aircraft by a pole, a map
// turned past any heading a host gives).
Sieve sieve_of(const Projection& pr, const gpsnav::Position& here);

// Cuts the segment (x0, y0)-(x1, y1) to a box well around the surface, so
// that an end thousands of miles away still gives a line the rasteriser takes
// quickly and at its true slope. False when nothing of it is near the box or
// an end is no number.
bool cut_segment(double& x0, double& y0, double& x1, double& y1, int32_t width, int32_t height);

// The map page's parts in drawing order around the data column: the aircraft
// symbol first, then (after the column) fields, clip, layers, direct-to line
// and host route.
void draw_aircraft(screen_impl::Painter& p);
void draw_content(screen_impl::Painter& p);

}  // namespace map
}  // namespace gps
