// Where the moving map puts a point, without drawing: the range table, the
// world cells around the aircraft, the first look that spares most records
// the full projection and the latitudes and longitudes the map area can
// show. Built for both platforms, so the look is held against the full
// projection with each one's own mathematics library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "gps/map/map.h"
#include "gps/nav/nav.h"

namespace {

namespace map = gps::map;

// The map's projection at `here` on a surface of w x h pixels, laid out as
// the unit's design shape (270 x 80) stretched to it.
map::Projection projection_at(const gpsnav::Position& here, int32_t w, int32_t h, double range,
                              double up) {
  map::Projection pr{};
  const float sx = float(w) / 270.0f, sy = float(h) / 80.0f;
  pr.lat_rad = here.lat_rad;
  pr.lon_rad = here.lon_rad;
  pr.up = up;
  pr.centre_x = gpsnav::to_int(175.0f * sx);
  pr.centre_y = pr.radius = gpsnav::to_int(60.0f * sy);
  pr.range = range;
  pr.sx = sx;
  pr.width = w;
  pr.height = h;
  return pr;
}

// ---- range table, cells, projection ------------------------------------------------------

TEST(MapGeometry, RangeTableWithDamagedIndexesAtItsEnds) {
  const int32_t want[] = {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 75, 100, 125, 150, 175, 200};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(map::range_nm(i), want[i]) << i;
  EXPECT_EQ(map::range_nm(-1), 5);
  EXPECT_EQ(map::range_nm(16), 200);
  EXPECT_EQ(map::range_nm(INT32_MIN), 5);
}

// The first look before the trigonometry answers only with map_point's own
// pixel: everywhere on the globe the strips are used (the date line, far
// north and south), at every range, turned every way (past a whole turn too),
// on surfaces of the design size, larger and stretched. Points are strewn
// densely over and around the map area, so many lie within a pixel of its
// edges, and along the lines where map_point's sums are at their worst: due
// north and south, along the map's up, right by the aircraft.
TEST(MapGeometry, FirstLookAnswersWithMapPointsPixel) {
  struct Place {
    double lat, lon;
  } const places[] = {{41.98, -87.9}, {0.0, 179.95}, {-33.9, 151.2}, {78.0, 15.0}, {-70.0, -60.0}};
  struct Surface {
    int32_t w, h;
  } const surfaces[] = {{270, 80}, {540, 160}, {400, 80}};
  const double ups[] = {0, 47.5, 90, 183.2, 275, 359.9, -20, 600};
  uint32_t seed = 7;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return double(seed >> 8) / double(1u << 24);
  };
  long long looked = 0, asked = 0, answered_off = 0, answered_shown = 0;
  for (const Place& place : places)
    for (int32_t index = 0; index <= gps::kRangeIndexMax; index += 3)
      for (double up : ups)
        for (const Surface& surface : surfaces) {
          const gpsnav::Position here{place.lat, place.lon, place.lat / gpsnav::kDegPerRad,
                                      place.lon / gpsnav::kDegPerRad};
          const map::Projection pr =
              projection_at(here, surface.w, surface.h, map::range_nm(index), up);
          const float sy = float(surface.h) / 80.0f;
          const map::Sieve sieve = map::sieve_of(pr, here);
          ASSERT_TRUE(sieve.on);
          const map::LatitudeBand band = map::latitude_band(pr, here);
          double west = place.lon - 180, east = place.lon + 180;
          map::narrow_longitudes(pr, here, band, west, east);
          // Out to a little past the farthest corner of the map area.
          const double reach = 2.6 * pr.range / 60.0 * std::max(1.0, double(surface.w) / 270 / sy);
          const double cos_lat = std::cos(place.lat / gpsnav::kDegPerRad);
          const double lon_reach = std::min(170.0, reach / cos_lat);
          auto check = [&](double lat, double lon) {
            if (lon > 180) lon -= 360;
            if (lon < -180) lon += 360;
            int32_t x = 0, y = 0, fx = -1, fy = -1;
            const bool shown =
                map::map_point(pr, lat / gpsnav::kDegPerRad, lon / gpsnav::kDegPerRad, x, y);
            const map::Sieve::Look look = sieve.look(lat, lon, fx, fy);
            ++looked;
            if (shown) {
              ASSERT_TRUE(lat >= band.south && lat <= band.north)
                  << lat << "," << lon << " shows at " << pr.range << " nm, up " << up
                  << " outside " << band.south << ".." << band.north;
              double dlon = lon - place.lon;
              if (dlon > 180) dlon -= 360;
              if (dlon < -180) dlon += 360;
              ASSERT_TRUE(place.lon + dlon >= west && place.lon + dlon <= east)
                  << lat << "," << lon << " shows at " << pr.range << " nm, up " << up
                  << " outside " << west << ".." << east;
            }
            if (look == map::Sieve::ask) {
              ++asked;
              return;
            }
            answered_off += look == map::Sieve::off;
            answered_shown += look == map::Sieve::shown;
            ASSERT_EQ(look == map::Sieve::shown, shown)
                << "at " << place.lat << "," << place.lon << ", " << pr.range << " nm, up " << up
                << ", " << surface.w << "x" << surface.h << ": " << lat << "," << lon;
            if (!shown) return;
            ASSERT_EQ(fx, x) << lat << "," << lon << " at " << pr.range << " nm, up " << up;
            ASSERT_EQ(fy, y) << lat << "," << lon << " at " << pr.range << " nm, up " << up;
          };
          for (int i = 0; i < 1200; ++i)
            check(std::clamp(place.lat + (next() * 2 - 1) * reach, -89.9, 89.9),
                  place.lon + (next() * 2 - 1) * lon_reach);
          for (int i = 0; i < 150; ++i) {
            const double along = (next() * 2 - 1) * reach;
            // Due north or south, a hair east or west of the meridian.
            check(place.lat + along, place.lon + (next() - 0.5) * 1e-9);
            // Right by the aircraft.
            check(place.lat + along * 1e-3, place.lon + (next() * 2 - 1) * reach * 1e-3);
            // Along the map's up, where map_point turns its angle by a turn.
            const double b = up / gpsnav::kDegPerRad + (next() - 0.5) * 1e-6;
            check(place.lat + along * std::cos(b), place.lon + along * std::sin(b) / cos_lat);
          }
        }
  // It does its work: most points are answered, most of them off the map.
  EXPECT_LT(asked, looked / 10);
  EXPECT_GT(answered_off, looked / 3);
  EXPECT_GT(answered_shown, looked / 10);

  // Where it cannot tell, it does not look.
  const double nan = std::nan("");
  const gpsnav::Position here{40, 10, 40 / gpsnav::kDegPerRad, 10 / gpsnav::kDegPerRad};
  map::Projection pr = projection_at(here, 270, 80, 20, 0);
  {
    // North up, the map area reaches a range north and a third of one south
    // of the aircraft: the band is that, a little wider, not the whole cap.
    const map::LatitudeBand band = map::latitude_band(pr, here);
    EXPECT_NEAR(band.north, 40 + 20.0 / 60, 0.04);
    EXPECT_NEAR(band.south, 40 - 20.0 / 60 / 3, 0.04);
    // And from 105 pixels west to 95 east of it, 60 pixels a range.
    double west = -170, east = 190;
    ASSERT_TRUE(map::narrow_longitudes(pr, here, band, west, east));
    const double per_pixel = 20.0 / 60 / 60 / std::cos(band.north / gpsnav::kDegPerRad);
    EXPECT_NEAR(west, 10 - 105 * per_pixel, 0.04);
    EXPECT_NEAR(east, 10 + 95 * per_pixel, 0.04);
    pr.up = nan;
    const map::LatitudeBand cap = map::latitude_band(pr, here);
    EXPECT_GT(cap.north, 40 + 1.5 * 20 / 60);
    EXPECT_LT(cap.south, 40 - 1.5 * 20 / 60);
    EXPECT_FALSE(map::narrow_longitudes(pr, here, cap, west, east));
    // A surface scale that is no number bounds nothing: map_point still
    // shows what lands inside the surface.
    pr.up = 0;
    pr.sx = std::numeric_limits<float>::quiet_NaN();
    const map::LatitudeBand wide = map::latitude_band(pr, here);
    EXPECT_TRUE(wide.south < -90 && wide.north > 90);
    EXPECT_FALSE(map::narrow_longitudes(pr, here, wide, west, east));
    pr.sx = 1;
  }
  for (double up : {nan, 1e6}) {
    pr.up = up;
    EXPECT_FALSE(map::sieve_of(pr, here).on) << up;
  }
  pr.up = 0;
  EXPECT_FALSE(map::sieve_of(pr, {nan, 10, nan, 10 / gpsnav::kDegPerRad}).on);
  EXPECT_FALSE(map::sieve_of(pr, {89.9, 10, 89.9 / gpsnav::kDegPerRad, 10 / gpsnav::kDegPerRad}).on)
      << "by the pole";
  pr.range = 0;
  EXPECT_FALSE(map::sieve_of(pr, here).on);
  pr.range = 20;
  const map::Sieve sieve = map::sieve_of(pr, here);
  ASSERT_TRUE(sieve.on);
  int32_t x, y;
  for (double bad : {nan, std::numeric_limits<double>::infinity(), 1e300})
    EXPECT_EQ(sieve.look(bad, 10.5, x, y), map::Sieve::ask) << bad;
  EXPECT_EQ(sieve.look(40, nan, x, y), map::Sieve::ask);
  EXPECT_EQ(sieve.look(40.5, 10, x, y), map::Sieve::ask) << "on the aircraft's meridian";
  EXPECT_EQ(sieve.look(40, 10 + 1e-12, x, y), map::Sieve::ask) << "at the aircraft";
  EXPECT_EQ(sieve.look(41.003, 10.01, x, y), map::Sieve::off) << "60 nm north at 20 nm";
  EXPECT_EQ(sieve.look(40.1, 10.1, x, y), map::Sieve::shown) << "near the aircraft";
}

TEST(MapGeometry, CellsAroundTheAircraft) {
  struct {
    double lat, lon, range;
    int32_t cells[5];
  } cases[] = {
      {15, 15, 20, {42, -1, -1, -1, -1}},      // well inside its cell
      {29.9, 15, 20, {42, 54, -1, -1, -1}},    // 1/3 degree reaches the row to the north
      {29.9, 29.9, 20, {42, 55, 43, 54, -1}},  // and the column to the east
      {-0.1, 0.1, 20, {30, 42, -1, 41, 29}},   // four cells meet at 0, 0
      {15, 179.9, 20, {47, 36, -1, -1, -1}},   // east across the date line wraps to the west
      {15, -179.9, 20, {36, -1, -1, 47, -1}},
      {89.9, 10, 200, {71, -1, -1, -1, -1}},  // over the pole: reflected, still the cap
      {-89.9, 29, 200, {6, 7, -1, -1, -1}},
  };
  for (const auto& c : cases) {
    int32_t cells[5];
    map::map_cells(c.lat, c.lon, c.range, cells);
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(cells[i], c.cells[i]) << c.lat << "," << c.lon << " #" << i;
  }
}

}  // namespace
