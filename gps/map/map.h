// The moving map: the range table, where a position lands on the screen, the
// world cells walked around the aircraft, and the drawing of the map page
// around its data column (gps/screen draws the column itself).
#pragma once

#include <cstdint>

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
