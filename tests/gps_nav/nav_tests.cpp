// The navigation computations: geometry against an independent geodesic
// solver, the unit's own rounding and texts, dates and timers.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "gps/nav/nav.h"

namespace {

using namespace gpsnav;

std::string g_cases_path, g_refs_path;
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

double angle_diff(double a, double b) {
  double d = std::fmod(std::fabs(a - b), 360.0);
  return d > 180 ? 360 - d : d;
}

TEST(Rounding, HalfUpTruncatesNegativesAndNeverSeesNaN) {
  struct {
    double x;
    int32_t half_up, truncated;
  } cases[] = {
      {-0.5, 0, 0},
      {2.5, 3, 2},
      {2.4999, 2, 2},
      {59.94, 60, 59},
      {-2.5, -2, -2},
      {-2.7, -2, -2},
      {0, 0, 0},
      {359.5, 360, 359},
      {kNaN, 0, 0},
      {kInf, INT32_MAX, INT32_MAX},
      {-kInf, INT32_MIN, INT32_MIN},
      {1e12, INT32_MAX, INT32_MAX},
      {-1e12, INT32_MIN, INT32_MIN},
      {2147483647.7, INT32_MAX, INT32_MAX},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(round_half_up(c.x), c.half_up) << c.x;
    EXPECT_EQ(to_int(c.x), c.truncated) << c.x;
  }
}

TEST(Geodesic, DistancesAndCoursesMatchAnIndependentSolver) {
  std::ifstream cases(g_cases_path), refs(g_refs_path);
  ASSERT_TRUE(cases) << "cases file: " << g_cases_path;
  ASSERT_TRUE(refs) << "reference file (made by GeodSolve): " << g_refs_path;
  int n = 0;
  double lat0, lon0, lat1, lon1, azi1, azi2, s12;
  while (cases >> lat0 >> lon0 >> lat1 >> lon1) {
    ASSERT_TRUE(refs >> azi1 >> azi2 >> s12) << "reference line " << n + 1;
    ++n;
    SCOPED_TRACE(::testing::Message() << lat0 << " " << lon0 << " -> " << lat1 << " " << lon1);
    Position from = position_from_degrees(lat0, lon0);
    Bearing b = bearing_to(from, lat1, lon1, 0);
    // The unit's degree and pi constants are single-precision-ish; both stay
    // far below what the display shows (0.1 nm, 1 degree).
    EXPECT_NEAR(b.distance_nm, s12, 1e-3 + s12 * 2e-8);
    EXPECT_LT(angle_diff(b.magnetic_deg, azi1), 5e-4) << b.magnetic_deg << " vs " << azi1;
    EXPECT_GE(b.magnetic_deg, 0);
    EXPECT_LT(b.magnetic_deg, 360);
  }
  EXPECT_GE(n, 10);
}

TEST(Geodesic, DegenerateGeometryStaysFinite) {
  struct {
    double lat0, lon0, lat1, lon1;
  } cases[] = {
      {47.449, -122.309, 47.449, -122.309},  // same point: cosine rounds above 1
      {12.3456789, 98.7654321, 12.3456789, 98.7654321},
      {0, 0, 0, 180},  // exactly opposite
      {45, 90, -45, -90},
      {33.3, 10, -33.3, -170},
      {90, 0, 10, 20},  // from a pole
      {-90, 0, 10, 20},
      {89.9999999, 0, 10, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.lat0 << " " << c.lon0 << " -> " << c.lat1 << " " << c.lon1);
    double a0 = c.lat0 / kDegPerRad, o0 = c.lon0 / kDegPerRad;
    double a1 = c.lat1 / kDegPerRad, o1 = c.lon1 / kDegPerRad;
    double angle = great_circle(a0, o0, a1, o1);
    EXPECT_TRUE(std::isfinite(angle));
    EXPECT_GE(angle, 0);
    EXPECT_LE(angle, kPiCourse + 1e-6);
    double course = initial_course(a0, o0, a1, o1, angle);
    EXPECT_TRUE(std::isfinite(course));
    EXPECT_GE(course, 0);
    EXPECT_LE(course, kFullTurn);
  }
  EXPECT_EQ(great_circle(0.8, 0.3, 0.8, 0.3), 0);
  // From the north pole everything is south, from the south pole north.
  EXPECT_NEAR(initial_course(90 / kDegPerRad, 0, 0.1, 0.2, 1.4), kPiCourse, 1e-9);
  EXPECT_EQ(initial_course(-90 / kDegPerRad, 0, 0.1, 0.2, 1.4), 0);
  EXPECT_EQ(great_circle(kNaN, 0, 0, 0), 0);
  EXPECT_TRUE(std::isfinite(initial_course(0.1, 0.1, kNaN, 0.3, 0.2)));
}

// The map measures from the aircraft to thousands of points with the sine
// and cosine of its latitude worked out once: every result the same bits as
// the plain forms give, at the poles, at the same point and with NaN too.
TEST(GreatCircle, OneStartForManyPointsGivesTheSameBits) {
  uint32_t seed = 99;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return double(seed >> 8) / double(1u << 24);
  };
  const double starts[][2] = {{41.98, -87.9}, {0, 0},   {-33.9, 151.2}, {89.9999999, 10},
                              {90, 0},        {-90, 5}, {kNaN, 1},      {64.1, -21.9}};
  for (const auto& st : starts) {
    const double a0 = st[0] / kDegPerRad, o0 = st[1] / kDegPerRad;
    const SinCos sc = sin_cos(a0);
    for (int i = 0; i < 2000; ++i) {
      double a1 = (next() * 180 - 90) / kDegPerRad, o1 = (next() * 360 - 180) / kDegPerRad;
      if (i % 7 == 0) a1 = a0 + (next() - 0.5) * 0.02;  // near the start, as a map's points are
      if (i % 11 == 0) o1 = o0;
      if (i == 5) a1 = a0, o1 = o0;
      if (i == 6) a1 = kNaN;
      const double angle = great_circle(a0, o0, a1, o1);
      const double angle_sc = great_circle(sc, o0, a1, o1);
      ASSERT_EQ(std::memcmp(&angle, &angle_sc, sizeof angle), 0) << st[0] << " " << i;
      const double course = initial_course(a0, o0, a1, o1, angle);
      const double course_sc = initial_course(sc, a0, o0, a1, o1, angle);
      ASSERT_EQ(std::memcmp(&course, &course_sc, sizeof course), 0) << st[0] << " " << i;
    }
  }
}

TEST(Bearing, MagneticBearingWrapsIntoTheCircle) {
  Position at = position_from_degrees(0, 20);
  // Due east, variation 15 east: 75; 100 east: 350; 100 west: 190.
  EXPECT_NEAR(bearing_to(at, 0, 21, 15).magnetic_deg, 90 - 15, 0.01);
  EXPECT_NEAR(bearing_to(at, 0, 21, 100).magnetic_deg, 350, 0.01);
  EXPECT_NEAR(bearing_to(at, 0, 21, -100).magnetic_deg, 190, 0.01);
  // Due north comes out as a whole turn less the single-precision shortfall.
  EXPECT_EQ(round_half_up(bearing_to(at, 1, 20, 0).magnetic_deg), 360);
  EXPECT_EQ(bearing_to(at, 1, 20, kNaN).magnetic_deg, 0);
  Position p = present_position(47.5 * kLatitudeUnits, (360 - 122.25) * kLongitudeUnits);
  EXPECT_NEAR(p.lat_deg, 47.5, 1e-9);
  EXPECT_NEAR(p.lon_deg, -122.25, 1e-9);
  EXPECT_NEAR(p.lat_rad, 47.5 / kDegPerRad, 1e-12);
}

TEST(HostWaypoints, FixedPointPositionsDecode) {
  // 47.5 degrees north and 122.25 west in the host's encodings.
  int64_t lat = int64_t(47.5 / kDegPerRad / 3.656655283481889e-17);
  int64_t lon = int64_t(-122.25 / 8.381903171539307e-08 * 4294967296.0);
  EXPECT_NEAR(host_latitude_rad(lat) * kDegPerRad, 47.5, 1e-9);
  EXPECT_NEAR(host_longitude_deg(lon), -122.25, 1e-9);
  EXPECT_EQ(host_latitude_rad(0xFFFF), 0);  // the low 16 bits are not part of it
}

TEST(Track, WindCorrectionAndStoredTrack) {
  // Wind from the west pushes a northbound aircraft to the right.
  EXPECT_NEAR(wind_track(0, 270, 20, 120, 100), std::atan2(20.0, 100.0) * 180 / kPiTrack, 1e-6);
  EXPECT_EQ(wind_track(90, 270, 20, 99.9, 100), 90);  // slow: heading only
  EXPECT_EQ(wind_track(90, 270, kNaN, 120, 100), 90);
  EXPECT_NEAR(wind_track(10, 180, 30, 150, 100), 7.697, 0.01);
  EXPECT_NEAR(wind_track(1, 90, 30, 150, 100), 344.221, 0.01);  // drift past north wraps

  struct {
    double heading, wind_speed;
    int orientation;
    double track, map_up;
  } cases[] = {
      {0, 0, north_up, 360, 0},  // a track of exactly 0 is kept as 360
      {45, 0.5, north_up, 45, 0}, {45, 0.5, track_up, 45, 45}, {45, 0.5, heading_up, 45, 45},
      {45, 5, north_up, 45, 0},   {45, 5, heading_up, 45, 45}, {45, 5, track_up, 45, 45},
  };
  for (const auto& c : cases) {
    TrackState s = present_track(c.heading, 225, c.wind_speed, 50, 100, c.orientation);
    EXPECT_EQ(s.track, c.track);
    EXPECT_EQ(s.map_up, c.map_up);
  }
  TrackState fast = present_track(0, 270, 20, 150, 100, track_up);
  EXPECT_EQ(fast.map_up, fast.track);
  EXPECT_EQ(present_track(0, 270, 20, 150, 100, heading_up).map_up, 0);

  EXPECT_EQ(steer_heading(100, 90, 95.4), 95);
  EXPECT_EQ(steer_heading(350, 10, 340.5), 20);  // not brought into 0..359: 19.5 -> 20
  EXPECT_EQ(steer_heading(5, 350, 10), 345);
  EXPECT_EQ(true_airspeed(-300, 0.5), 0);
  EXPECT_EQ(true_airspeed(15, 0), 0);
}

TEST(Wind, MagneticDirectionAndTheUnitsRounding) {
  EXPECT_EQ(magnetic_wind_direction(10, 20), 350);
  EXPECT_EQ(magnetic_wind_direction(350, -20), 10);
  EXPECT_EQ(magnetic_wind_direction(360, 0), 360);
  EXPECT_EQ(magnetic_wind_direction(180, 15), 165);
  // The bump keeps the fraction so that truncating it later rounds.
  EXPECT_EQ(to_int(bump_half_up(12.5)), 13);
  EXPECT_EQ(to_int(bump_half_up(12.49)), 12);
  EXPECT_DOUBLE_EQ(bump_half_up(12.75), 13.75);
  EXPECT_EQ(bump_half_up(-2.5), -2.5);
  EXPECT_FLOAT_EQ(float(ground_speed_knots(200)), 200 * 0.59248f);
}

TEST(Wind, HeadAndTailComponents) {
  EXPECT_NEAR(wind_component(90, 90, 20), 20, 1e-6);
  EXPECT_NEAR(wind_component(90, 270, 20), -20, 1e-6);
  EXPECT_NEAR(wind_component(0, 60, 20), 10, 1e-5);
  EXPECT_NEAR(wind_component(350, 10, 10), 10 * std::cos(20 / kDegPerRad), 1e-5);
  EXPECT_EQ(wind_component(kNaN, 10, 10), 0);
}

TEST(TimeTexts, MapTimeFieldIsCappedOrDashed) {
  struct {
    double hours;
    const char* text;
  } cases[] = {
      {0, "--:--"},     {-1, "--:--"},   {kNaN, "--:--"},   {-kInf, "--:--"},
      {1.999, "02:00"}, {0.5, "00:30"},  {1.25, "01:15"},   {99.99, "99:59"},
      {150, "99:59"},   {kInf, "99:59"}, {0.0001, "00:00"},
  };
  char out[8];
  for (const auto& c : cases) {
    ete_text(out, sizeof out, c.hours);
    EXPECT_STREQ(out, c.text) << c.hours;
  }
  char tiny[3];
  ete_text(tiny, sizeof tiny, 1.5);
  EXPECT_STREQ(tiny, "01");

  // Which hours the field shows: direct-to, then the host plan, else none.
  EXPECT_EQ(ete_hours(true, 1.5, true, 1000, 100), 1.5);
  EXPECT_NEAR(ete_hours(false, 1.5, true, 185200, 100), 185200 * kNmPerMetre / 100, 1e-12);
  EXPECT_EQ(ete_hours(false, 1.5, false, 185200, 100), 0);
  ete_text(out, sizeof out, ete_hours(false, 0, true, 185200, 0));  // ground speed 0
  EXPECT_STREQ(out, "99:59");
  ete_text(out, sizeof out, ete_hours(false, 0, true, 0, 0));  // 0 / 0
  EXPECT_STREQ(out, "--:--");
}

TEST(TimeTexts, RouteTimeAndArrival) {
  struct {
    double distance, gs;
    int utc_h, utc_m;
    bool summer;
    const char* ete;
    const char* eta;
  } cases[] = {
      {100, 120, 12, 0, false, "00:50", "12:50"},
      {100, 120, 23, 30, true, "00:50", "01:20"},  // 24:80 -> 01:20
      {100, 0, 10, 0, false, "99:59", "13:59"},    // no ground speed: 99:59
      {0, 120, 7, 5, false, "--:--", "07:05"},
      {kNaN, 120, 7, 5, false, "--:--", "07:05"},
      {119.94, 60, 22, 0, false, "02:00", "00:00"},
      // Clock words far out of range from the host: no wrap past 32 bits.
      {100, 0, 2147483647, 0, true, "99:59", "11:59"},
      {100, 0, 0, 2147483647, false, "99:59", "06:06"},
  };
  for (const auto& c : cases) {
    RouteTime t = route_time_text(c.distance, c.gs, c.utc_h, c.utc_m, c.summer);
    EXPECT_STREQ(t.ete, c.ete) << c.distance << " " << c.gs;
    EXPECT_STREQ(t.eta, c.eta) << c.distance << " " << c.gs;
  }
}

std::vector<RoutePoint> route(std::initializer_list<std::pair<double, double>> degrees) {
  std::vector<RoutePoint> r;
  for (auto [lat, lon] : degrees) r.push_back({lat / kDegPerRad, lon / kDegPerRad});
  return r;
}

// A route read where it lies, as the pages read the host's plan; a read
// outside the route is a fault of the caller.
bool vector_point(const void* route, int32_t index, RoutePoint& out) {
  const auto& points = *static_cast<const std::vector<RoutePoint>*>(route);
  if (index < 0 || size_t(index) >= points.size()) {
    ADD_FAILURE() << "read of waypoint " << index << " of " << points.size();
    return false;
  }
  out = points[size_t(index)];
  return true;
}

TEST(Route, LegSumsStayInsideThePlan) {
  auto r = route({{0, 0}, {0, 1}, {0, 3}, {1, 3}});
  double leg = kNmPerRad / kDegPerRad;  // one degree of arc
  EXPECT_NEAR(route_distance(vector_point, &r, 4, true, 0, 3), 4 * leg, 1e-6);
  EXPECT_NEAR(route_distance(vector_point, &r, 4, true, 1, 2), 2 * leg, 1e-6);
  EXPECT_EQ(route_distance(vector_point, &r, 4, false, 0, 3), 0);
  EXPECT_EQ(route_distance(vector_point, &r, 4, true, 2, 2), 0);
  EXPECT_EQ(route_distance(vector_point, &r, 4, true, 3, 1), 0);
  // Indices from the host that run off the array are kept inside it.
  EXPECT_NEAR(route_distance(vector_point, &r, 4, true, -5, 50), 4 * leg, 1e-6);
  EXPECT_EQ(route_distance(nullptr, &r, 4, true, 0, 3), 0);
  EXPECT_EQ(route_legs(true, 4), 3);
  EXPECT_EQ(route_legs(false, 4), 0);
}

TEST(Fuel, EnduranceAndRangeTexts) {
  char out[16];
  struct {
    double fuel, flow;
    const char* text;
  } endurance[] = {
      {40, 10, " 4:00"},
      {45, 10, " 4:30"},
      {40, 0.05, "------"},
      {40, 0, "------"},
      {40, kNaN, "------"},
      {5000, 10, "99:59"},
      {10, 6, " 1:40"},
      // Quotients a hair below a whole minute still read that minute; a real
      // fraction of a minute is still cut.
      {29, 10, " 2:54"},
      {0.7, 1, " 0:42"},
      {30.99, 60, " 0:30"},
      {2.4915, 1, " 2:29"},
  };
  for (const auto& c : endurance) {
    endurance_time_text(out, sizeof out, c.fuel, c.flow);
    EXPECT_STREQ(out, c.text) << c.fuel << " / " << c.flow;
  }
  struct {
    double fuel, mpg;
    const char* text;
  } range[] = {{40, 12, " 480.0"}, {4000, 12, "9999.9"}, {40, 0, "----.-"}, {kNaN, 1, "----.-"}};
  for (const auto& c : range) {
    endurance_range_text(out, sizeof out, c.fuel, c.mpg);
    EXPECT_STREQ(out, c.text) << c.fuel << " * " << c.mpg;
  }
  EXPECT_EQ(plan_speed(-1, 123.4), 123.4);
  EXPECT_EQ(plan_speed(75, 123.4), 75);
  EXPECT_EQ(miles_per_gallon(120, 10), 12);
  EXPECT_EQ(miles_per_gallon(120, 0), 0);
}

TEST(Fuel, FuelAndReserveAtTheSubject) {
  auto r = route({{0, 0}, {0, 1}, {0, 2}});
  double leg = kNmPerRad / kDegPerRad;
  FuelPlan base{};
  base.fuel = 40;
  base.flow = 10;
  base.mpg = 12;
  base.read_point = vector_point;
  base.route = &r;
  base.count = 3;
  base.plan_active = true;
  base.active = 1;
  base.legs = 2;
  base.host_distance = 24;
  base.dto_distance = 120;

  char text[16];
  FuelPlan p = base;
  EXPECT_DOUBLE_EQ(fuel_at_dest(p, true, text, sizeof text), 30);  // direct-to: 120 nm
  EXPECT_NEAR(fuel_at_dest(p, false, text, sizeof text), 30, 1e-12);
  EXPECT_STREQ(text, " 3:00");
  p.flow = 0.05;
  EXPECT_EQ(fuel_at_dest(p, false, text, sizeof text), 0);
  EXPECT_STREQ(text, " ---.-");
  p = base;
  p.dto_distance = 0;
  EXPECT_EQ(fuel_at_dest(p, true, text, sizeof text), -1);
  EXPECT_STREQ(text, "---.-");
  EXPECT_EQ(fuel_at_dest(p, false, text, sizeof text), -1);
  p.dto_distance = 100000;  // more than the tanks reach
  EXPECT_EQ(fuel_at_dest(p, true, text, sizeof text), 0);

  p = base;
  p.plan_mode = 1;  // whole route: host distance plus the legs after the active one
  EXPECT_NEAR(fuel_at_dest(p, true, text, sizeof text), 40 - (24 + leg) / 12, 1e-9);
  p.legs = 0;
  EXPECT_EQ(fuel_at_dest(p, true, text, sizeof text), -1);
  EXPECT_STREQ(text, "---.-");

  p = base;
  p.plan_mode = 2;  // leg 1, which is the active one
  EXPECT_NEAR(fuel_at_dest(p, true, text, sizeof text), 40 - 24.0 / 12, 1e-9);
  p.plan_mode = 3;
  EXPECT_NEAR(fuel_at_dest(p, true, text, sizeof text), 40 - (24 + leg) / 12, 1e-9);
  p.active = 2;
  p.plan_mode = 2;  // leg behind the aircraft
  EXPECT_EQ(fuel_at_dest(p, true, text, sizeof text), -1);
  EXPECT_EQ(fuel_at_dest(p, true, nullptr, 0), -1);

  // Reserve times at round values: 111120 m is 60 nm and a hair, which
  // leaves 34.999999999999996 gallons, 3.4999999999999996 hours at 10 gal/h.
  struct {
    double fuel;
    const char* text;
  } reserves[] = {{40, " 3:30"}, {35, " 3:00"}, {30, " 2:30"}, {30.1, " 2:30"}, {30.2, " 2:31"}};
  for (const auto& c : reserves) {
    p = base;
    p.fuel = c.fuel;
    p.dto_distance = 111120 * kNmPerMetre;
    fuel_at_dest(p, false, text, sizeof text);
    EXPECT_STREQ(text, c.text) << c.fuel << " gallons";
  }

  EXPECT_EQ(fuel_subject(0), 0);
  EXPECT_EQ(fuel_subject(1), 1);
  EXPECT_EQ(fuel_subject(5), 2);
}

TEST(Dates, UtcDateWalksTheMonthsAndStopsAtDecember) {
  struct {
    int doy, leap, day, month;
  } cases[] = {
      {1, 2023, 1, 0},     {31, 2023, 31, 0},   {32, 2023, 1, 1},       {59, 2023, 28, 1},
      {60, 2024, 29, 1},   {60, 2023, 1, 2},    {365, 2023, 31, 11},    {366, 2024, 31, 11},
      {366, 2023, 31, 11}, {400, 2023, 31, 11}, {100000, 2024, 31, 11}, {0, 2023, 1, 0},
      {-7, 2023, 1, 0},
  };
  for (const auto& c : cases) {
    Date d = utc_date(c.doy, c.leap, 2026);
    EXPECT_EQ(d.day, c.day) << c.doy << " " << c.leap;
    EXPECT_EQ(d.month, c.month) << c.doy << " " << c.leap;
    EXPECT_EQ(d.year, 2026);
  }
}

TEST(Dates, LocalDateStepsWholeHoursAcrossDaysAndYears) {
  struct {
    Date utc;
    int utc_h, local_h;
    double lon;
    Date local;
  } cases[] = {
      {{15, 5, 2026}, 23, 1, 10, {16, 5, 2026}},   // east, past midnight
      {{31, 11, 2026}, 23, 2, 150, {1, 0, 2027}},  // into the next year
      {{28, 1, 2024}, 22, 3, 100, {29, 1, 2024}},  // leap February
      {{1, 0, 2026}, 2, 20, -80, {31, 11, 2025}},  // west, back a year
      {{1, 2, 2024}, 1, 22, -120, {29, 1, 2024}},  // back into leap February
      {{10, 3, 2026}, 12, 12, 10, {10, 3, 2026}},  // same hour
      {{10, 3, 2026}, 12, 25, 10, {10, 3, 2026}},  // no such hour: no endless stepping
      {{10, 3, 2026}, -3, 5, -10, {10, 3, 2026}},
      {{10, 3, 2026}, 12, 11, 0, {10, 3, 2026}},  // longitude 0 steps backward
      {{10, 3, 2026}, 12, 13, 0, {9, 3, 2026}},   // ... the long way round
  };
  for (const auto& c : cases) {
    Date d = local_date(c.utc, 2024, c.utc_h, c.local_h, c.lon);
    EXPECT_EQ(d.day, c.local.day) << c.utc_h << "->" << c.local_h;
    EXPECT_EQ(d.month, c.local.month) << c.utc_h << "->" << c.local_h;
    EXPECT_EQ(d.year, c.local.year) << c.utc_h << "->" << c.local_h;
  }
}

TEST(Timers, TripTimerCountsOneStepPerMinuteChange) {
  EXPECT_TRUE(trip_should_start(-1, 0));
  EXPECT_TRUE(trip_should_start(50, 50.5));
  EXPECT_FALSE(trip_should_start(50, 50));

  TripTimer t{};
  trip_tick(t, false, 5);  // not running: nothing
  EXPECT_EQ(t.minutes, 0);
  trip_start(t, 14, 30);
  EXPECT_TRUE(t.running);
  EXPECT_EQ(t.depart_hour, 14);
  EXPECT_EQ(t.depart_minute, 30);
  trip_tick(t, false, 30);
  EXPECT_EQ(t.minutes, 0);
  trip_tick(t, false, 45);  // a jump of 15 minutes is one step
  EXPECT_EQ(t.minutes, 1);
  trip_tick(t, true, 46);  // paused
  EXPECT_EQ(t.minutes, 1);
  trip_tick(t, false, 46);
  EXPECT_EQ(t.minutes, 2);

  t.hours = 99;
  t.minutes = 59;
  trip_tick(t, false, 47);
  EXPECT_FALSE(t.running);
  EXPECT_EQ(t.hours, 99);
  EXPECT_EQ(t.minutes, 59);
  t.hours = 0;
  t.minutes = 59;
  t.running = true;
  trip_tick(t, false, 48);
  EXPECT_EQ(t.hours, 1);
  EXPECT_EQ(t.minutes, 0);

  trip_reset(t, 9, 15);
  EXPECT_EQ(t.hours, 0);
  EXPECT_EQ(t.minutes, 0);
  EXPECT_EQ(t.depart_hour, 9);
  EXPECT_TRUE(t.running);
}

TEST(Timers, StopwatchStepsFromTheClockItLastSaw) {
  Stopwatch w{};
  stopwatch_tick(w, false, 5000);  // not started
  EXPECT_EQ(w.seconds, 0);
  stopwatch_start(w, 0xFFFFFE00u);  // just before the tick count wraps
  EXPECT_TRUE(w.running && w.started);
  stopwatch_tick(w, false, 0xFFFFFFFFu);
  EXPECT_EQ(w.seconds, 0);
  stopwatch_tick(w, false, 0x000001F0u);  // 1008 ms later, across the wrap
  EXPECT_EQ(w.seconds, 1);
  EXPECT_EQ(w.last_tick, 0x000001F0u);
  stopwatch_tick(w, false, 0x000001F0u + 999);
  EXPECT_EQ(w.seconds, 1);
  stopwatch_tick(w, true, 0x000001F0u + 5000);  // paused
  EXPECT_EQ(w.seconds, 1);
  stopwatch_tick(w, false, 0x000001F0u + 5000);  // one step, however long it was
  EXPECT_EQ(w.seconds, 2);

  stopwatch_start(w, 1);  // already running: ignored
  EXPECT_EQ(w.last_tick, 0x000001F0u + 5000);
  w.hours = 99;
  w.minutes = 59;
  w.seconds = 59;
  stopwatch_tick(w, false, w.last_tick + 1000);
  EXPECT_EQ(w.hours + w.minutes + w.seconds, 0);
  w.minutes = 59;
  w.seconds = 59;
  stopwatch_tick(w, false, w.last_tick + 1000);
  EXPECT_EQ(w.hours, 1);
  EXPECT_EQ(w.minutes, 0);

  stopwatch_stop(w);
  EXPECT_FALSE(w.running);
  stopwatch_reset(w);
  EXPECT_EQ(w.hours + w.minutes + w.seconds, 0);
  EXPECT_TRUE(w.started);
}

TEST(Arrival, PauseIsDueAtTheSetDistance) {
  EXPECT_TRUE(arrival_pause_due(true, 5, 5));
  EXPECT_TRUE(arrival_pause_due(true, 5, 4.9));
  EXPECT_FALSE(arrival_pause_due(true, 5, 5.1));
  EXPECT_FALSE(arrival_pause_due(true, 0, 0));
  EXPECT_FALSE(arrival_pause_due(false, 5, 1));
  EXPECT_FALSE(arrival_pause_due(true, 5, kNaN));
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc > 2) {
    g_cases_path = argv[1];
    g_refs_path = argv[2];
  }
  return RUN_ALL_TESTS();
}
