// The bench's simulated world: trigonometry that gives the same bits on both
// benches, great circles against an independent geodesic solver, the radio
// world over small navaid tables and the real file, the flight model, and the
// aircraft's tokens with the rule that a script's set wins.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "host/sim/aircraft.h"
#include "host/sim/flight.h"
#include "host/sim/flight_model.h"
#include "host/sim/geo.h"
#include "host/sim/navaids.h"
#include "host/sim/radio_world.h"

namespace {

using namespace bench;

std::string g_inverse_path, g_direct_path, g_refs_path, g_navaids_path;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

double angle_diff(double a, double b) {
  double d = std::fmod(std::fabs(a - b), 360.0);
  return d > 180 ? 360 - d : d;
}

TEST(Trigonometry, AgreesWithTheCLibraryToTheLastBitsAcrossQuadrants) {
  const double xs[] = {0,         1e-300, 1e-9, 0.1,          0.5,  0.7853981, 0.7853982, 1,
                       1.5707963, 2,      3,    3.1415926535, 4,    5.5,       6.2831853, 10,
                       -0.3,      -2.5,   -7,   100,          1000, 12345.678};
  for (double x : xs) {
    SCOPED_TRACE(x);
    EXPECT_NEAR(geo::sin(x), std::sin(x), 4e-16 + std::fabs(x) * 1e-16);
    EXPECT_NEAR(geo::cos(x), std::cos(x), 4e-16 + std::fabs(x) * 1e-16);
    EXPECT_NEAR(geo::atan(x), std::atan(x), 4e-16);
    if (std::fabs(x) < 7000) {
      EXPECT_NEAR(geo::exp(x / 10), std::exp(x / 10), std::exp(x / 10) * 4e-15);
    }
    if (x > 0) {
      EXPECT_NEAR(geo::log(x), std::log(x), 4e-15 * (1 + std::fabs(std::log(x))));
    }
  }
  for (double y : {-3.0, -1.0, -0.0, 0.0, 0.5, 2.0})
    for (double x : {-2.0, -0.5, 0.0, 1e-12, 1.0, 4.0}) {
      if (x == 0 && y == 0) continue;
      EXPECT_NEAR(geo::atan2(y, x), std::atan2(y, x), 1e-15) << y << "," << x;
    }
  for (double x : {-1.0, -0.99, -0.5, 0.0, 0.3, 0.999999, 1.0})
    EXPECT_NEAR(geo::asin(x), std::asin(x), 2e-15) << x;
  EXPECT_NEAR(geo::pow(0.7428, 5.2558797), std::pow(0.7428, 5.2558797), 1e-15);
  EXPECT_EQ(geo::pow(123.0, 0.0), 1.0);
}

TEST(Trigonometry, OddArgumentsGiveNaNOrTheLimitNeverAHang) {
  EXPECT_TRUE(std::isnan(geo::sin(kNaN)));
  EXPECT_TRUE(std::isnan(geo::sin(kInf)));
  EXPECT_TRUE(std::isnan(geo::cos(-kInf)));
  EXPECT_TRUE(std::isnan(geo::atan2(kNaN, 1)));
  EXPECT_TRUE(std::isnan(geo::log(-1)));
  EXPECT_TRUE(std::isnan(geo::log(0)));
  EXPECT_EQ(geo::atan(kInf), geo::kPi / 2);
  EXPECT_EQ(geo::atan(-kInf), -geo::kPi / 2);
  EXPECT_EQ(geo::exp(1000), kInf);
  EXPECT_EQ(geo::exp(-1000), 0.0);
  EXPECT_EQ(geo::asin(2), geo::kPi / 2);  // clamped, as rounding can push a sine past 1
  EXPECT_EQ(geo::atan2(0, 0), 0.0);
  // A huge argument is reduced with little precision left, but finitely.
  EXPECT_TRUE(std::isfinite(geo::sin(1e300)));
  for (double a : {0.0, 360.0, -360.0, 720.5, -0.25, 1e-320, -1e-17})
    EXPECT_TRUE(geo::wrap360(a) >= 0 && geo::wrap360(a) < 360) << a;
  EXPECT_EQ(geo::wrap180(190), -170);
  EXPECT_EQ(geo::wrap180(-180), 180);
  EXPECT_TRUE(std::isnan(geo::wrap360(kNaN)));
}

struct Reference {
  std::vector<std::vector<double>> inverse_cases, direct_cases, inverse_refs, direct_refs;
};

std::vector<std::vector<double>> read_rows(std::istream& in, size_t columns, size_t limit) {
  std::vector<std::vector<double>> rows;
  std::vector<double> row(columns);
  while (rows.size() < limit) {
    for (size_t i = 0; i < columns; ++i)
      if (!(in >> row[i])) return rows;
    rows.push_back(row);
  }
  return rows;
}

Reference read_reference() {
  Reference r;
  std::ifstream inverse(g_inverse_path), direct(g_direct_path), refs(g_refs_path);
  EXPECT_TRUE(inverse && direct) << g_inverse_path << " " << g_direct_path;
  EXPECT_TRUE(refs) << "reference file (made by GeodSolve): " << g_refs_path;
  r.inverse_cases = read_rows(inverse, 4, 1000);
  r.direct_cases = read_rows(direct, 4, 1000);
  r.inverse_refs = read_rows(refs, 3, r.inverse_cases.size());
  r.direct_refs = read_rows(refs, 3, r.direct_cases.size());
  EXPECT_EQ(r.inverse_refs.size(), r.inverse_cases.size());
  EXPECT_EQ(r.direct_refs.size(), r.direct_cases.size());
  EXPECT_GE(r.inverse_cases.size(), 10u);
  return r;
}

TEST(GreatCircle, DistanceAndCourseMatchTheIndependentSolver) {
  const Reference r = read_reference();
  for (size_t i = 0; i < r.inverse_refs.size(); ++i) {
    const auto& c = r.inverse_cases[i];
    const auto& ref = r.inverse_refs[i];  // azi1 azi2 s12
    SCOPED_TRACE(::testing::Message() << c[0] << " " << c[1] << " -> " << c[2] << " " << c[3]);
    const geo::LatLon from{c[0], c[1]}, to{c[2], c[3]};
    EXPECT_NEAR(geo::distance_nm(from, to), ref[2], 1e-9 + ref[2] * 1e-12);
    EXPECT_LT(angle_diff(geo::course_deg(from, to), ref[0]), 1e-8);
  }
}

TEST(GreatCircle, DestinationMatchesTheIndependentSolver) {
  const Reference r = read_reference();
  for (size_t i = 0; i < r.direct_refs.size(); ++i) {
    const auto& c = r.direct_cases[i];   // lat1 lon1 azi1 s12
    const auto& ref = r.direct_refs[i];  // lat2 lon2 azi2
    SCOPED_TRACE(::testing::Message()
                 << c[0] << " " << c[1] << " course " << c[2] << " for " << c[3]);
    const geo::LatLon p = geo::destination({c[0], c[1]}, c[2], c[3]);
    EXPECT_NEAR(p.lat, ref[0], 1e-9);
    EXPECT_LT(angle_diff(p.lon, ref[1]), 1e-9);
    EXPECT_GT(p.lon, -180 - 1e-12);
    EXPECT_LE(p.lon, 180);
  }
}

TEST(GreatCircle, EqualPointsAndPolesStayFinite) {
  const geo::LatLon p{47.449, -122.309};
  EXPECT_EQ(geo::distance_nm(p, p), 0);
  EXPECT_EQ(geo::course_deg(p, p), 0);
  EXPECT_NEAR(geo::distance_nm({90, 0}, {-90, 0}), geo::kPi * geo::kEarthRadiusNm, 1e-9);
  EXPECT_NEAR(geo::distance_nm({0, 0}, {0, 180}), geo::kPi * geo::kEarthRadiusNm, 1e-9);
  const geo::LatLon q = geo::destination({90, 0}, 180, geo::kEarthRadiusNm * geo::kDegree);
  EXPECT_NEAR(q.lat, 89, 1e-9);
}

// A small table in the file's layout: a VOR-DME and an NDB near each other,
// a second station on the VOR's frequency far away, a DME alone, an NDB-DME,
// a terminal VOR, and rows a damaged file may hold.
const char* kTable =
    "\"id\",\"filename\",\"ident\",\"name\",\"type\",\"frequency_khz\",\"latitude_deg\","
    "\"longitude_deg\",\"elevation_ft\",\"iso_country\",\"dme_frequency_khz\",\"dme_channel\","
    "\"dme_latitude_deg\",\"dme_longitude_deg\",\"dme_elevation_ft\",\"slaved_variation_deg\","
    "\"magnetic_variation_deg\",\"usageType\",\"power\",\"associated_airport\"\n"
    "1,\"a\",\"VVV\",\"Home\",\"VOR-DME\",113300,40,-80,1000,\"US\",113300,\"080X\",,,,-10,-8,"
    "\"BOTH\",\"HIGH\",\n"
    "2,\"b\",\"NN\",\"Beacon\",\"NDB\",356,40.2,-80,900,\"US\",,,,,,,-8,\"LO\",\"LOW\",\n"
    "3,\"c\",\"FAR\",\"Far away\",\"VORTAC\",113300,45,-70,0,\"US\",113300,,,,,0,0,\"HI\","
    "\"HIGH\",\n"
    "4,\"d\",\"DDD\",\"Distance\",\"DME\",111450,40,-79.5,500,\"US\",111450,\"051Y\",,,,,,"
    "\"BOTH\",\"LOW\",\n"
    "5,\"e\",\"ND\",\"Beacon with DME\",\"NDB-DME\",250,39.9,-80.3,700,\"US\",109700,\"034X\","
    "39.95,-80.3,,,,\"BOTH\",\"MEDIUM\",\n"
    "6,\"f\",\"TTT\",\"Terminal\",\"VOR\",108200,40.5,-81,0,\"US\",,,,,,3,3,\"TERMINAL\","
    "\"LOW\",\n"
    "7,\"g\",\"BAD\",\"No position\",\"VOR\",112000,,,0,\"US\",,,,,,,,,\"HIGH\",\n"
    "8,\"h\",\"BAD2\",\"Odd frequency\",\"NDB\",99999999,41,-80,0,\"US\",,,,,,,,,\"HIGH\",\n"
    "9,\"i\",\"BAD3\",\"Broken\n";

NavaidTable small_table() {
  NavaidTable t;
  t.load_text(kTable);
  return t;
}

TEST(Navaids, RowsBecomeStationsByFrequencyAndDamagedRowsAreLeftOut) {
  const NavaidTable t = small_table();
  ASSERT_EQ(t.navaids().size(), 6u);
  struct {
    int32_t frequency;
    std::vector<std::string> idents;
  } cases[] = {
      {11330000, {"VVV", "FAR"}},
      {35600, {"NN"}},
      {11145000, {"DDD"}},
      {25000, {"ND"}},
      {10970000, {"ND"}},  // its DME's paired channel
      {10820000, {"TTT"}},
      {11200000, {}},  // the row without a position
      {12345, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> got;
    for (const Navaid* n : t.on_frequency(c.frequency)) got.push_back(n->ident);
    EXPECT_EQ(got, c.idents) << c.frequency;
  }
  const Navaid& vvv = t.navaids()[0];
  EXPECT_TRUE(vvv.vor && vvv.dme && !vvv.ndb);
  EXPECT_EQ(vvv.variation_deg, -10);  // the slaved variation before the current one
  EXPECT_EQ(vvv.range_nm, 130);
  EXPECT_EQ(t.navaids()[1].range_nm, 25);
  const Navaid& nd = t.navaids()[4];
  EXPECT_TRUE(nd.ndb && nd.dme && !nd.vor);
  EXPECT_EQ(nd.dme_position.lat, 39.95);
  EXPECT_EQ(t.navaids()[5].variation_deg, 3);
}

TEST(Navaids, QuotedFieldsAndLineEndsOfEitherKind) {
  NavaidTable t;
  t.load_text(
      "ident,name,type,frequency_khz,latitude_deg,longitude_deg\r\n"
      "\"AB\",\"Comma, \"\"quoted\"\" and\nbroken\",NDB,400,10,20\r\n"
      "\r\n"
      "CD,plain,VOR,113000,11,21\n"
      "EF,last without a line end,NDB,401,12,22");
  ASSERT_EQ(t.navaids().size(), 3u);
  EXPECT_EQ(t.navaids()[0].name, "Comma, \"quoted\" and\nbroken");
  EXPECT_EQ(t.navaids()[0].frequency_10hz, 40000);
  EXPECT_EQ(t.navaids()[1].ident, "CD");
  EXPECT_EQ(t.navaids()[2].position.lon, 22);
  NavaidTable empty;
  empty.load_text("");
  empty.load_text("ident,type\n");
  EXPECT_TRUE(empty.navaids().empty());
}

TEST(Navaids, LocalVariationIsTheNearestStationsThatGivesOne) {
  const NavaidTable t = small_table();
  struct {
    double lat, lon;
    bool found;
    double variation;
  } cases[] = {
      {40.45, -81.0, true, 3},  // the terminal VOR (the DME alone gives none)
      {40.1, -80.0, true, -8},  // between VVV and NN: both give -8
      {45.1, -70.2, true, 0},   // FAR gives 0: a value, not none
      {0, 0, false, 0},         // nothing within the radius
      {kNaN, -80, false, 0},
  };
  for (const auto& c : cases) {
    double v = 99;
    EXPECT_EQ(t.local_variation({c.lat, c.lon}, 300, v), c.found) << c.lat << " " << c.lon;
    if (c.found) {
      EXPECT_EQ(v, c.variation) << c.lat << " " << c.lon;
    }
  }
  // The radius counts: VVV is 30 nm from this point.
  double v = 0;
  EXPECT_FALSE(t.local_variation(geo::destination({40, -80}, 200, 30), 29, v));
  EXPECT_TRUE(t.local_variation(geo::destination({40, -80}, 200, 30), 31, v));
}

TEST(Navaids, AMissingFileSaysSoAndTheRealFileLoads) {
  std::string error;
  NavaidTable missing;
  EXPECT_FALSE(missing.load("/nonexistent/navaids.csv", error));
  EXPECT_NE(error.find("/nonexistent/navaids.csv"), std::string::npos);

  auto real = NavaidTable::shared(g_navaids_path, error);
  ASSERT_TRUE(real) << error;
  EXPECT_GT(real->navaids().size(), 10000u);
  EXPECT_EQ(NavaidTable::shared(g_navaids_path, error), real);  // parsed once
  // Meridian's VORTAC and the Savoy beacon, which the scenarios fly past.
  const Navaid* mei = nullptr;
  for (const Navaid* n : real->on_frequency(11700000))
    if (n->ident == "MEI") mei = n;
  ASSERT_TRUE(mei);
  EXPECT_TRUE(mei->vor && mei->dme);
  EXPECT_NEAR(mei->position.lat, 32.3785, 1e-3);
  bool savoy = false;
  for (const Navaid* n : real->on_frequency(35600)) savoy |= n->ident == "ME" && n->ndb;
  EXPECT_TRUE(savoy);
}

TEST(Tuning, FrequencyTokensDecodeOnlyValidDigits) {
  struct {
    double bcd;
    int32_t frequency;
  } nav[] = {
      {0x1330, 11330000}, {0x0800, 10800000},
      {0x1795, 11795000}, {0x0805, 10805000},
      {0x1A30, 0},        {-1, 0},
      {kNaN, 0},          {kInf, 0},
      {1e20, 0},          {0x10000 + 0x1330, 11330000},  // digits above the four are dropped
  };
  for (const auto& c : nav) EXPECT_EQ(nav_frequency_10hz(c.bcd), c.frequency) << c.bcd;
  struct {
    double bcd, fraction;
    int32_t frequency;
  } adf[] = {
      {0x0414, 0, 41400}, {0x0414, 5, 41450}, {0x0414, 0x105, 41450}, {0x1799, 0, 179900},
      {0x041F, 0, 0},     {kNaN, 5, 0},       {0x0356, kNaN, 35600},  {0x0356, -3, 35600},
  };
  for (const auto& c : adf)
    EXPECT_EQ(adf_frequency_10hz(c.bcd, c.fraction), c.frequency) << c.bcd << " " << c.fraction;
}

RadioInputs at(double lat, double lon, double altitude = 3000, double heading = 0) {
  RadioInputs in;
  in.position = {lat, lon};
  in.altitude_ft = altitude;
  in.true_heading = heading;
  in.track = heading;
  in.ground_speed_kt = 120;
  return in;
}

TEST(RadioWorld, AdfNeedleIsTheRelativeBearingOfTheNearestBeaconInRange) {
  const NavaidTable t = small_table();
  struct {
    double lat, lon, heading;
    int32_t frequency;
    const char* ident;  // nullptr: nothing heard
  } cases[] = {
      {40.0, -80.0, 0, 35600, "NN"},     // beacon ahead
      {40.0, -80.0, 90, 35600, "NN"},    // to the left
      {40.4, -80.0, 0, 35600, "NN"},     // behind
      {40.2, -80.2, 0, 35600, "NN"},     // to the right
      {40.0, -80.0, 0, 35650, nullptr},  // 356.5 kHz is another channel
      {42.0, -80.0, 0, 35600, nullptr},  // 108 nm: beyond the beacon's 25
      {40.0, -80.0, 0, 0, nullptr},      // nothing tuned
  };
  for (const auto& c : cases) {
    RadioInputs in = at(c.lat, c.lon, 100, c.heading);
    in.adf_frequency = c.frequency;
    const RadioAnswer a = answer_radios(t, in);
    SCOPED_TRACE(::testing::Message() << c.lat << " " << c.lon << " hdg " << c.heading);
    if (!c.ident) {
      EXPECT_EQ(a.ndb, nullptr);
      EXPECT_EQ(a.adf_bearing, 90);
      continue;
    }
    ASSERT_TRUE(a.ndb);
    EXPECT_EQ(a.ndb->ident, c.ident);
    const double expected =
        geo::wrap360(geo::course_deg({c.lat, c.lon}, a.ndb->position) - c.heading);
    EXPECT_NEAR(a.adf_bearing, expected, 1e-12);
  }
  RadioInputs ahead = at(40.0, -80.0, 100, 0);
  ahead.adf_frequency = 35600;
  EXPECT_NEAR(answer_radios(t, ahead).adf_bearing, 0, 1e-9);
  ahead.true_heading = 90;
  EXPECT_NEAR(answer_radios(t, ahead).adf_bearing, 270, 1e-9);
}

TEST(RadioWorld, DmeGivesDistanceAndSpeedAlongTheLineOrMinusOne) {
  const NavaidTable t = small_table();
  struct {
    double lat, lon, altitude, track;
    int32_t frequency;
    const char* ident;
    double speed;  // the 120 kt ground speed along the line to the station
  } cases[] = {
      {40.5, -80.0, 5000, 180, 11330000, "VVV", 120},  // flying straight at it
      {40.5, -80.0, 5000, 0, 11330000, "VVV", 120},    // straight away: the speed is positive
      {40.5, -80.0, 5000, 90, 11330000, "VVV", 0},     // abeam
      {45.1, -70.0, 5000, 0, 11330000, "FAR", -1},     // the nearer of two on one channel
      {40.0, -79.6, 3000, 90, 11145000, "DDD", 120},   // a DME alone
      {39.9, -80.0, 3000, 270, 10970000, "ND", -1},    // an NDB-DME's distance from its DME
      {40.5, -80.0, 10, 0, 11330000, nullptr, 0},      // 30 nm out on the ground: below the horizon
      {50.0, -80.0, 30000, 0, 11330000, nullptr, 0},   // 600 nm: beyond every station
  };
  for (const auto& c : cases) {
    RadioInputs in = at(c.lat, c.lon, c.altitude, c.track);
    in.nav_frequency[1] = c.frequency;
    const RadioAnswer a = answer_radios(t, in);
    const NavAnswer& nav = a.nav[1];
    SCOPED_TRACE(::testing::Message() << c.lat << " " << c.lon << " at " << c.altitude);
    EXPECT_EQ(a.nav[0].dme_nm, -1);  // NAV1 tuned to nothing
    if (!c.ident) {
      EXPECT_EQ(nav.dme, nullptr);
      EXPECT_EQ(nav.dme_nm, -1);
      EXPECT_EQ(nav.dme_kt, -1);
      continue;
    }
    ASSERT_TRUE(nav.dme);
    EXPECT_EQ(nav.dme->ident, c.ident);
    EXPECT_NEAR(nav.dme_nm, geo::distance_nm({c.lat, c.lon}, nav.dme->dme_position), 1e-12);
    if (c.speed >= 0) {
      EXPECT_NEAR(nav.dme_kt, c.speed, 0.5);
    }
    EXPECT_GE(nav.dme_kt, 0);
  }
}

TEST(RadioWorld, CdiShowsTheCourseSideWithToFromAndNoSignalCentred) {
  const NavaidTable t = small_table();
  // VVV's radials are aligned 10 degrees west: true 080 from the station is
  // radial 090. A point on it at 20 nm, and points beside it.
  const geo::LatLon station{40, -80};
  auto point = [&](double radial, double nm) { return geo::destination(station, radial - 10, nm); };
  struct {
    double radial, nm, obs;
    int to_from;
    double deviation;
  } cases[] = {
      {90, 20, 90, 2, 0},                            // on the radial outbound
      {90, 20, 270, 1, 0},                           // the same place flying back to the station
      {85, 20, 90, 2, 63.5},                         // five degrees left of the course: fly right
      {95, 20, 90, 2, -63.5},                        // five degrees right: fly left
      {85, 20, 270, 1, -63.5},                       // inbound the sides swap
      {70, 20, 90, 2, 127},                          // twenty degrees off: full scale
      {110, 20, 90, 2, -127},  {0, 20, 90, 2, 127},  // ninety degrees: still FROM
      {185, 20, 0, 1, 63.5},  // south of it flying north: the course is to the right
  };
  for (const auto& c : cases) {
    const geo::LatLon p = point(c.radial, c.nm);
    RadioInputs in = at(p.lat, p.lon);
    in.nav_frequency[0] = 11330000;
    in.obs[0] = c.obs;
    const NavAnswer nav = answer_radios(t, in).nav[0];
    SCOPED_TRACE(::testing::Message() << "radial " << c.radial << " obs " << c.obs);
    ASSERT_TRUE(nav.vor);
    EXPECT_NEAR(nav.radial, geo::wrap360(c.radial), 1e-6);
    EXPECT_EQ(nav.to_from, c.to_from);
    EXPECT_NEAR(nav.deviation, c.deviation, 1e-6);
  }
  // A DME alone and a station out of range give no CDI signal.
  RadioInputs dme = at(40, -79.6);
  dme.nav_frequency[0] = 11145000;
  NavAnswer nav = answer_radios(t, dme).nav[0];
  EXPECT_EQ(nav.vor, nullptr);
  EXPECT_EQ(nav.to_from, 0);
  EXPECT_EQ(nav.deviation, 0);
  EXPECT_GE(nav.dme_nm, 0);
  RadioInputs far = at(40.5, -81.0 + 0.5, 3000);  // 23 nm from the terminal VOR's 40 nm... in range
  far.nav_frequency[0] = 10820000;
  EXPECT_TRUE(answer_radios(t, far).nav[0].vor);
  far.position = {42.0, -81.0};  // 90 nm: beyond a low-power VOR
  EXPECT_FALSE(answer_radios(t, far).nav[0].vor);
}

TEST(RadioWorld, OddPositionsAndValuesHearNothing) {
  const NavaidTable t = small_table();
  for (double bad : {kNaN, kInf, -kInf}) {
    RadioInputs in = at(bad, -80);
    in.adf_frequency = 35600;
    in.nav_frequency[0] = 11330000;
    const RadioAnswer a = answer_radios(t, in);
    EXPECT_EQ(a.ndb, nullptr);
    EXPECT_EQ(a.nav[0].dme_nm, -1);
    EXPECT_EQ(a.nav[0].to_from, 0);
  }
  RadioInputs in = at(40.5, -80, kNaN, kNaN);
  in.ground_speed_kt = kNaN;
  in.track = kInf;
  in.obs[0] = kNaN;
  in.nav_frequency[0] = 11330000;
  in.adf_frequency = 35600;
  const RadioAnswer a = answer_radios(t, in);
  EXPECT_TRUE(std::isfinite(a.adf_bearing));
  EXPECT_TRUE(std::isfinite(a.nav[0].deviation));
  EXPECT_TRUE(std::isfinite(a.nav[0].dme_kt));
}

TEST(RadioHorizon, GrowsWithTheSquareRootOfHeight) {
  EXPECT_NEAR(radio_horizon_nm(0), 1.23 * std::sqrt(15.0), 1e-12);
  EXPECT_NEAR(radio_horizon_nm(10000) - radio_horizon_nm(0), 123, 1e-9);
  EXPECT_EQ(radio_horizon_nm(-500), radio_horizon_nm(0));
}

// ---- the flight model ---------------------------------------------------------

FlightModel cruising(double ias = 100, double altitude = 3000, double heading = 0) {
  FlightModel m;
  m.start({32.0, -88.8}, altitude, heading, ias);
  return m;
}

TEST(FlightModel, TrueAirspeedGrowsWithAltitudeAndTemperature) {
  // Density ratios of the standard atmosphere's table: 0.8617 at 5000 ft,
  // 0.7860 at 8000 ft, 0.7385 at 10000 ft; at another temperature they scale
  // by the standard temperature over the actual one (kelvin).
  struct {
    double ias, altitude, oat, tas;
  } cases[] = {
      {100, 0, 15, 100},                                            // standard sea level
      {100, 10000, -4.812, 100 / std::sqrt(0.7385)},                // 116.4
      {120, 8000, -0.85, 120 / std::sqrt(0.7860)},                  // 135.4
      {100, 0, 35, 100 / std::sqrt(288.15 / 308.15)},               // a hot day thins the air
      {100, 5000, -20, 100 / std::sqrt(0.8617 * 278.24 / 253.15)},  // a cold one thickens it
  };
  for (const auto& c : cases)
    EXPECT_NEAR(FlightModel::true_airspeed(c.ias, c.altitude, c.oat), c.tas, 0.05)
        << c.altitude << " ft " << c.oat << " C";
  // Odd altitudes and temperatures stay finite.
  for (double h : {-1e9, 1e9, 1e300})
    EXPECT_TRUE(std::isfinite(FlightModel::true_airspeed(100, h, 15))) << h;
  EXPECT_TRUE(std::isfinite(FlightModel::true_airspeed(100, 5000, -1e9)));
}

TEST(FlightModel, StandardRateTurnWithItsBankAndTheShortWayUnlessTold) {
  struct {
    double from, to;
    int turn;
    double turned;  // degrees turned, signed
  } cases[] = {
      {0, 90, 0, 90}, {90, 0, 0, -90}, {350, 20, 0, 30}, {0, 350, 1, 350}, {0, 10, -1, -350},
  };
  for (const auto& c : cases) {
    FlightModel m = cruising(100, 3000, c.from);
    m.fly_heading(c.to, c.turn);
    SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to << " turn " << c.turn);
    double turned = 0, last = m.state().true_heading, max_bank = 0, max_rate = 0;
    for (int i = 0; i < 200 * 20; ++i) {  // 200 s in steps
      m.advance(FlightModel::kStepMs);
      turned += geo::wrap180(m.state().true_heading - last);
      last = m.state().true_heading;
      max_bank = std::max(max_bank, std::fabs(m.state().bank_deg));
      max_rate = std::max(max_rate, std::fabs(m.state().turn_rate_dps));
      if (i == 100) {  // five seconds in: established in the turn
        EXPECT_GT(m.state().turn_rate_dps * c.turned, 0);
      }
    }
    EXPECT_NEAR(turned, c.turned, 0.02);
    EXPECT_NEAR(m.magnetic_heading(), geo::wrap360(c.to), 0.01);
    EXPECT_NEAR(m.state().bank_deg, 0, 0.01);
    if (std::fabs(c.turned) >= 90) {
      EXPECT_NEAR(max_rate, 3, 1e-6);
      // The bank of a standard-rate turn at 100 kt true: atan(omega v / g).
      const double v = m.state().tas_kt * 1852 / 3600, omega = 3 * geo::kDegree;
      EXPECT_NEAR(max_bank, std::atan(omega * v / 9.80665) / geo::kDegree, 0.05);
    }
  }
}

TEST(FlightModel, TurnTimeIsTwoMinutesAFullCircle) {
  FlightModel m = cruising(100, 3000, 0);
  m.fly_heading(180, 1);
  m.advance(30000);
  // Rolling in takes about a second and a half of the thirty.
  EXPECT_NEAR(m.magnetic_heading(), 90, 5);
  m.advance(30000);
  EXPECT_NEAR(m.magnetic_heading(), 180, 5);
  m.advance(30000);  // rolled out and settled on the heading
  EXPECT_NEAR(m.magnetic_heading(), 180, 0.01);
}

TEST(FlightModel, ClimbsAtTheRateAndLevelsAtTheTarget) {
  FlightModel m = cruising(100, 3000);
  m.fly_altitude(4500, 700);
  m.advance(30000);
  EXPECT_NEAR(m.state().vs_fpm, 700, 1e-9);
  EXPECT_GT(m.state().pitch_deg, 3);
  // The flight path angle: 700 fpm at about 104 kt true.
  const double climb_kt = 700 * 60 / (1852 / 0.3048);
  EXPECT_NEAR(m.state().pitch_deg, std::atan2(climb_kt, m.state().tas_kt) / geo::kDegree, 1e-9);
  m.advance(150000);
  EXPECT_EQ(m.state().altitude_ft, 4500);
  EXPECT_EQ(m.state().vs_fpm, 0);
  EXPECT_EQ(m.state().pitch_deg, 0);
  m.fly_vertical_speed(-500);
  m.advance(60000);
  EXPECT_NEAR(m.state().altitude_ft, 4000, 10);
  m.fly_altitude(3000);  // default rate
  m.advance(30000);
  EXPECT_NEAR(m.state().vs_fpm, -500, 1e-9);
}

TEST(FlightModel, TakesOffOnlyAtLiftOffSpeedAndNeverSinksBelowTheField) {
  FlightModel m;
  m.start({32.33, -88.75}, 297, 10, 0);
  EXPECT_TRUE(m.state().on_ground);
  m.fly_speed(90);
  m.fly_altitude(4500, 700);
  m.advance(20000);  // 40 kt: still rolling
  EXPECT_EQ(m.state().altitude_ft, 297);
  EXPECT_EQ(m.state().vs_fpm, 0);
  EXPECT_EQ(m.state().bank_deg, 0);
  m.advance(20000);  // past 55 kt
  EXPECT_GT(m.state().altitude_ft, 297);
  EXPECT_FALSE(m.state().on_ground);
  m.fly_altitude(-500, 2000);
  m.advance(300000);
  EXPECT_EQ(m.state().altitude_ft, 297);
}

TEST(FlightModel, WindMovesTheTrackAndTrackHoldCorrectsForIt) {
  FlightModel m = cruising(100, 0, 0);  // sea level standard: true airspeed 100
  m.set_wind(270, 20);                  // from the west
  m.advance(FlightModel::kStepMs);
  EXPECT_NEAR(m.state().track, std::atan2(20.0, 100.0) / geo::kDegree, 1e-6);
  EXPECT_NEAR(m.state().ground_speed_kt, std::sqrt(100.0 * 100 + 20 * 20), 1e-6);
  const geo::LatLon from = m.state().position;
  m.advance(3600000 - FlightModel::kStepMs);
  EXPECT_NEAR(geo::distance_nm(from, m.state().position), m.state().ground_speed_kt, 0.5);

  FlightModel t = cruising(100, 0, 0);
  t.set_wind(270, 20);
  t.fly_track(0);
  t.advance(60000);
  EXPECT_NEAR(t.state().track, 0, 0.01);
  EXPECT_NEAR(t.state().true_heading, 360 - std::asin(0.2) / geo::kDegree, 0.01);
  EXPECT_NEAR(t.state().ground_speed_kt, std::sqrt(100.0 * 100 - 20 * 20), 0.01);
}

TEST(FlightModel, MagneticHeadingIsTrueLessEastVariation) {
  FlightModel m;
  m.set_variation(5);
  m.start({32, -88}, 3000, 90, 100);
  EXPECT_NEAR(m.state().true_heading, 95, 1e-12);
  EXPECT_NEAR(m.magnetic_heading(), 90, 1e-12);
  m.set_variation(-10);
  EXPECT_NEAR(m.magnetic_heading(), 105, 1e-12);
  m.fly_heading(90);
  m.advance(60000);
  EXPECT_NEAR(m.state().true_heading, 80, 0.01);
}

TEST(FlightModel, TheVariationWhereTheAircraftIsMovesTheCompassOnceASecond) {
  FlightModel m;
  // Two degrees more east for every degree of longitude flown east.
  m.set_variation_source([](geo::LatLon at, double& east) {
    east = 2 * (at.lon + 88);
    return true;
  });
  m.start({32, -88}, 3000, 90, 200);
  EXPECT_EQ(m.variation(), 0);
  m.advance(999);
  EXPECT_EQ(m.variation(), 0);  // asked once a second
  m.advance(1);
  EXPECT_GT(m.variation(), 0);
  m.advance(59000);  // a minute east: about 3.8 nm, 0.07 degrees of longitude
  const double lon = m.state().position.lon;
  EXPECT_NEAR(m.variation(), 2 * (lon + 88), 2 * 0.002);
  // The heading is held magnetic, so the true heading turns with the variation.
  EXPECT_NEAR(m.magnetic_heading(), 90, 0.01);
  EXPECT_NEAR(m.state().true_heading, 90 + m.variation(), 0.01);
  // A source with nothing to say leaves the variation; a set one replaces it.
  m.set_variation_source([](geo::LatLon, double&) { return false; });
  const double kept = m.variation();
  m.advance(5000);
  EXPECT_EQ(m.variation(), kept);
  m.set_variation_source(nullptr);
  m.set_variation(-4);
  m.advance(5000);
  EXPECT_EQ(m.variation(), -4);
}

TEST(FlightModel, TheFlightDependsOnlyOnTheTimeFlown) {
  auto fly = [](const std::vector<uint32_t>& slices) {
    FlightModel m = cruising(110, 2000, 30);
    m.set_wind(200, 15);
    m.fly_heading(300);
    m.fly_altitude(4500, 700);
    m.fly_speed(120);
    for (uint32_t ms : slices) m.advance(ms);
    return m.state();
  };
  const FlightState one = fly({90000});
  const FlightState many = fly(std::vector<uint32_t>(900, 100));
  std::vector<uint32_t> odd(1636, 55);
  odd.push_back(20);  // 1636 x 55 + 20 = 90000
  const FlightState ragged = fly(odd);
  for (const FlightState* s : {&many, &ragged}) {
    EXPECT_EQ(s->position.lat, one.position.lat);
    EXPECT_EQ(s->position.lon, one.position.lon);
    EXPECT_EQ(s->altitude_ft, one.altitude_ft);
    EXPECT_EQ(s->true_heading, one.true_heading);
    EXPECT_EQ(s->ias_kt, one.ias_kt);
  }
}

TEST(FlightModel, OddCommandsAreIgnoredOrBroughtIntoRange) {
  FlightModel m = cruising(100, 3000, 90);
  m.fly_heading(kNaN);
  m.fly_altitude(kInf);
  m.fly_speed(kNaN);
  m.fly_bank(kNaN);
  m.fly_vertical_speed(-kInf);
  m.set_wind(kNaN, 10);
  m.set_variation(kInf);
  m.set_sea_level_temperature(kNaN);
  m.advance(60000);
  EXPECT_NEAR(m.magnetic_heading(), 90, 1e-9);
  EXPECT_EQ(m.state().altitude_ft, 3000);
  EXPECT_EQ(m.state().ias_kt, 100);
  m.fly_speed(1e300);
  m.fly_altitude(1e300, 1e300);
  m.fly_bank(1e300);
  m.advance(600000);
  const FlightState& s = m.state();
  for (double v : {s.position.lat, s.position.lon, s.altitude_ft, s.ias_kt, s.tas_kt, s.mach,
                   s.true_heading, s.bank_deg, s.turn_rate_dps, s.pitch_deg, s.oat_c})
    EXPECT_TRUE(std::isfinite(v));
  EXPECT_LE(s.ias_kt, 500);
  EXPECT_LE(s.altitude_ft, 60000);
  EXPECT_LE(std::fabs(s.bank_deg), 60);
  FlightModel odd;
  odd.start({kNaN, kInf}, kNaN, kNaN, kNaN);
  odd.advance(1000);
  EXPECT_TRUE(std::isfinite(odd.state().position.lat));
  EXPECT_TRUE(std::isfinite(odd.state().altitude_ft));
}

// ---- the aircraft's tokens ------------------------------------------------------

std::shared_ptr<const NavaidTable> shared_small_table() {
  return std::make_shared<const NavaidTable>(small_table());
}

void place(Aircraft& a, double lat, double lon) {
  a.store(kLatitudeToken, latitude_token(lat));
  a.store(kLongitudeToken, longitude_token(lon));
}

TEST(AircraftTokens, FlyingWritesConsistentInstrumentTokens) {
  Aircraft a;
  a.set(364, 1);  // battery
  a.flight().set_variation(-8);
  a.flight().set_wind(270, 20);
  a.start_flight({40.1, -80.2}, 3000, 0, 100);
  a.flight().fly_heading(90);
  a.flight().fly_altitude(4000, 600);
  a.advance(10000);
  const FlightState& s = a.flight().state();
  EXPECT_EQ(a.get(61), s.ias_kt);
  EXPECT_EQ(a.get(74), s.altitude_ft);
  EXPECT_EQ(a.get(73), s.altitude_ft);
  EXPECT_NEAR(a.get(65), 600 * 0.3048 / 60 * 256, 1e-9);  // metres per second x 256
  EXPECT_NEAR(a.get(70), 3 * 65536.0 / 360, 1e-6);        // standard rate: 546
  EXPECT_NEAR(a.get(80), s.bank_deg * geo::kDegree, 1e-12);
  EXPECT_GT(a.get(80), 0);  // a right turn
  EXPECT_EQ(a.get(78), s.pitch_deg);
  EXPECT_EQ(a.get(69), 0);
  EXPECT_NEAR(a.get(81), geo::wrap360(a.get(86) + 8), 1e-9);
  EXPECT_EQ(a.get(82), -8);
  EXPECT_NEAR(a.get(551) * 0.592484, s.ground_speed_kt, 1e-9);
  EXPECT_NEAR(a.get(71) / kLatitudeUnits, s.position.lat, 1e-12);
  EXPECT_NEAR(a.get(72) / kLongitudeUnits - 360, s.position.lon, 1e-12);
  EXPECT_NEAR(a.get(341), 15 - 1.9812 * s.altitude_ft / 1000, 1e-9);
  EXPECT_NEAR(a.get(350), a.get(341) * 256, 1e-9);
  EXPECT_NEAR(a.get(64) * 3.2 / 65536, s.mach, 1e-12);
  EXPECT_EQ(a.get(343), 20);
  EXPECT_EQ(a.get(344), 270);
  EXPECT_EQ(a.get(769), 1);
  EXPECT_EQ(a.get(353), 0);  // the engine is not turning and the standby pump is off
  a.set(135, 2400);
  a.advance(1000);
  EXPECT_EQ(a.get(353), 5);
}

TEST(AircraftTokens, BusAndSuctionFollowBatteryAlternatorEngineAndStandbyPump) {
  struct {
    double battery, alternator, engine, pump;
    double bus, suction;
  } cases[] = {
      {0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 1, 0}, {0, 1, 0, 0, 0, 0},   {0, 1, 2000, 0, 1, 5},
      {1, 0, 0, 1, 1, 5}, {0, 0, 0, 1, 0, 0}, {0.5, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    Aircraft a;
    a.set(364, c.battery);
    a.set(363, c.alternator);
    a.set(135, c.engine);
    a.set(778, c.pump);
    a.start_flight({32, -88}, 3000, 0, 100);
    a.advance(100);
    EXPECT_EQ(a.get(769), c.bus) << c.battery << c.alternator << c.engine << c.pump;
    EXPECT_EQ(a.get(353), c.suction) << c.battery << c.alternator << c.engine << c.pump;
  }
}

TEST(AircraftTokens, TheBusFollowsASwitchAtOnceWhileFlying) {
  Aircraft a;
  a.set(363, 1);
  a.set(135, 2000);
  a.start_flight({32, -88}, 3000, 0, 100);
  EXPECT_EQ(a.get(769), 1);  // the alternator with the engine turning
  a.apply_event(66241, 0);   // battery on: the battery follower agrees
  EXPECT_EQ(a.get(769), 1);
  a.apply_event(66241, 0);  // battery off: the alternator still feeds the bus
  EXPECT_EQ(a.get(769), 1);
  a.apply_event(66242, 0);  // alternator off too
  EXPECT_EQ(a.get(769), 0);
  a.set(778, 1);  // the standby pump needs the bus; the engine pump still turns
  EXPECT_EQ(a.get(353), 5);
  a.set(135, 0);
  EXPECT_EQ(a.get(353), 0);
}

TEST(AircraftTokens, TheGyroKeepsItsSettingAndTurnsWithTheAircraft) {
  Aircraft a;
  a.start_flight({32, -88}, 3000, 100, 100);
  EXPECT_EQ(a.get(84), 100);
  a.store(84, 110);  // the pilot (a key event) sets the gyro ten degrees off
  a.flight().fly_heading(160);
  a.advance(60000);
  EXPECT_NEAR(a.get(81), 160, 0.01);
  EXPECT_NEAR(a.get(84), 170, 0.01);
  a.flight().fly_heading(40);  // through north on the gyro's card
  a.advance(60000);
  EXPECT_NEAR(a.get(84), 50, 0.01);
}

TEST(AircraftTokens, AScriptSetHoldsAComputedTokenUntilReleased) {
  Aircraft a;
  a.radio_world_on(shared_small_table());
  place(a, 40.0, -80.0);
  a.set(16, 0x356);  // Beacon NN ahead
  a.set(86, 0);
  EXPECT_NEAR(a.get(39), 0, 1e-9);
  a.set(39, 45);  // held against the radio world
  EXPECT_TRUE(a.held(39));
  a.set(86, 90);
  a.advance(1000);
  EXPECT_EQ(a.get(39), 45);
  a.release(39);
  EXPECT_NEAR(a.get(39), 270, 1e-6);
  a.set(39, 10);
  a.radio_world_on(shared_small_table());  // switching it on again takes every token back
  EXPECT_FALSE(a.held(39));
  EXPECT_NEAR(a.get(39), 270, 1e-6);
  a.radio_world_off();
  a.set(39, 10);  // off: a plain token, nothing to hold against
  EXPECT_FALSE(a.held(39));
  a.advance(1000);
  EXPECT_EQ(a.get(39), 10);

  a.start_flight({32, -88}, 3000, 0, 100);
  a.flight().fly_speed(150);
  a.set(61, 25);
  a.advance(10000);
  EXPECT_EQ(a.get(61), 25);
  EXPECT_NEAR(a.flight().state().ias_kt, 120, 1e-9);  // the aircraft flies on
  a.set(74, 1234);
  a.release_all();
  a.advance(FlightModel::kStepMs);
  EXPECT_EQ(a.get(61), a.flight().state().ias_kt);
  EXPECT_EQ(a.get(74), a.flight().state().altitude_ft);
  a.set(80, 0.5);
  a.start_flight({32, -88}, 3000, 0, 100);  // a new start takes them back
  EXPECT_FALSE(a.held(80));
  EXPECT_EQ(a.get(80), 0);
  a.stop_flight();
  a.set(61, 60);  // not flying: a plain token
  EXPECT_FALSE(a.held(61));
}

TEST(AircraftTokens, RadioTokensFollowTuningAndTheMovingAircraft) {
  Aircraft a;
  a.radio_world_on(shared_small_table());
  place(a, 40.5, -80.0);
  a.set(73, 5000);
  a.set(86, 180);
  a.set(551, 120 / 0.592484);
  EXPECT_EQ(a.get(31), -1);  // nothing tuned yet
  EXPECT_EQ(a.get(43), 0);
  EXPECT_EQ(a.type(43), TokenType::kInt);
  a.apply_event(65708, 0x1330);  // NAV1 to 113.30
  EXPECT_NEAR(a.get(31), 30, 0.1);
  EXPECT_NEAR(a.get(32), 120, 0.5);
  EXPECT_EQ(a.get(43), 2);  // OBS 0 north of the station: FROM
  const double before = a.get(31);
  a.advance(60000);  // a minute at 120 kt toward the station
  EXPECT_NEAR(a.get(31), before - 2, 0.01);
  EXPECT_EQ(a.get(35), -1);
  a.set(27, 0x1330);
  EXPECT_NEAR(a.get(35), a.get(31), 1e-12);
  a.set(54, 180);
  EXPECT_EQ(a.get(52), 1);
  a.set(54, 0);
  EXPECT_EQ(a.get(52), 2);
}

TEST(AircraftTokens, IntegerTokensHoldOnlyWhatA32BitWordCan) {
  struct {
    double value, held;
  } cases[] = {
      {0x1330, 0x1330},
      {2.9, 2},
      {-2.9, -2},
      {kNaN, 0},
      {kInf, 0},
      {-kInf, 0},
      {1e300, 0},
      {4294967295.0, -1},
      {4294967296.0 + 5, 5},
      {2147483648.0, -2147483648.0},
  };
  for (const auto& c : cases) {
    Aircraft a;
    a.set(24, c.value);  // NAV1, an integer token
    EXPECT_EQ(a.get(24), c.held) << c.value;
    a.set(61, c.value);  // a float token keeps what it is given
    if (std::isnan(c.value)) {
      EXPECT_TRUE(std::isnan(a.get(61)));
    } else {
      EXPECT_EQ(a.get(61), c.value);
    }
  }
}

TEST(AircraftTokens, TheClockRunsHoursMinutesAndSecondsAndTakesOddValuesAsZero) {
  Aircraft a;
  a.set(3, 10);
  a.set(4, 59);
  a.set(5, 58);
  a.advance(3000);
  EXPECT_EQ(a.get(3), 11);
  EXPECT_EQ(a.get(4), 0);
  EXPECT_EQ(a.get(5), 1);
  a.set(3, 23);
  a.set(4, 59);
  a.set(5, 59);
  a.advance(1000);
  EXPECT_EQ(a.get(3), 0);
  EXPECT_EQ(a.get(4), 0);
  EXPECT_EQ(a.get(5), 0);
  struct {
    uint32_t token;
    double value, expected;
  } cases[] = {
      {3, kNaN, 0}, {4, kInf, 0}, {5, -kInf, 0}, {3, 1e300, 0},
      {3, 25, 1},   {4, -1, 59},  {5, 61.9, 1},  {4, 30.7, 30},
  };
  for (const auto& c : cases) {
    a.set(c.token, c.value);
    EXPECT_EQ(a.get(c.token), c.expected) << c.token << " = " << c.value;
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc < 5) {
    std::fprintf(stderr, "usage: sim_tests INVERSE DIRECT REFERENCES NAVAIDS\n");
    return 2;
  }
  g_inverse_path = argv[1];
  g_direct_path = argv[2];
  g_refs_path = argv[3];
  g_navaids_path = argv[4];
  return RUN_ALL_TESTS();
}

// The radio knobs step the digits of whatever the standby token holds: a NaN,
// an infinity, a huge or negative value left there by a script still steps to
// a frequency in the band on a 25 kHz channel.
TEST(AircraftTokens, RadioKnobsStepOddStandbyValuesIntoTheBand) {
  const double odd[] = {kNaN, kInf, -kInf, 1e300, -1e300, -1, 4294967295.0, 0x7FFFFFFF, 0};
  struct Knob {
    uint32_t event, token;
    int low, high;  // megahertz of the band
  };
  const Knob knobs[] = {
      {65637, 617, 18, 35}, {65636, 617, 18, 35}, {65639, 617, 18, 35},
      {65641, 872, 8, 17},  {65642, 872, 8, 17},  {65645, 873, 8, 17},
  };
  for (double value : odd) {
    for (const Knob& k : knobs) {
      Aircraft a;
      a.set(k.token, value);
      a.apply_event(k.event, 0);
      const uint32_t bcd = uint32_t(a.get(k.token));
      for (int n = 0; n < 4; ++n) EXPECT_LE((bcd >> (4 * n)) & 15, 9u) << value << " " << k.event;
      const int mhz = int((bcd >> 12) & 15) * 10 + int((bcd >> 8) & 15);
      const int hundredths = int((bcd >> 4) & 15) * 10 + int(bcd & 15);
      if (k.event == 65637 || k.event == 65636 || k.event == 65641 || k.event == 65645) {
        EXPECT_GE(mhz, k.low) << value << " " << k.event;
        EXPECT_LE(mhz, k.high) << value << " " << k.event;
      }
      const int last = hundredths % 10;
      EXPECT_TRUE(last == 0 || last == 2 || last == 5 || last == 7) << value << " " << k.event;
    }
  }
}
