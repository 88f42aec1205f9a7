// The ground under the bench's aircraft: what token 2 reads over flat ground,
// a slope and a profile, across the date line and at odd positions, and the
// script rows that set it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "host/script/script.h"
#include "host/script/terrain_commands.h"
#include "host/sim/aircraft.h"
#include "host/sim/flight.h"
#include "host/sim/terrain.h"
#include "tests/support/null_environment.h"

namespace fs = std::filesystem;
using namespace bench;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kPi = 3.14159265358979323846;

// Tokens 71 and 72 of a point `north` and `east` metres from (lat, lon).
struct At {
  double lat_token, lon_token;
};
At offset(double lat, double lon, double north, double east) {
  double east_deg = east / (kLatitudeUnits * std::cos(lat * kPi / 180));
  return {latitude_token(lat) + north, longitude_token(std::fmod(lon + east_deg + 540, 360) - 180)};
}

TEST(Terrain, FlatSlopeAndProfile) {
  Terrain flat;
  EXPECT_FALSE(flat.active());
  flat.flat(120);
  EXPECT_TRUE(flat.active());
  At far = offset(10, 20, 5e4, -3e4);
  EXPECT_EQ(flat.elevation(far.lat_token, far.lon_token), 120);

  // 3 percent up toward the north from 100 m.
  Terrain slope;
  slope.slope(40, -75, 0, 100, 0.03);
  // Profile eastward: level for 1 km, then up 50 m per km to 150 m.
  Terrain profile;
  profile.profile(40, -75, 90, {{0, 0}, {1000, 0}, {3000, 100}, {4000, 150}});

  struct Case {
    const char* what;
    const Terrain& terrain;
    double north, east, elevation;
  };
  const Case kCases[] = {
      {"slope at the origin", slope, 0, 0, 100},
      {"slope 1 km ahead", slope, 1000, 0, 130},
      {"slope 1 km behind", slope, -1000, 0, 70},
      {"slope 2 km across", slope, 0, 2000, 100},
      {"profile behind its start", profile, 0, -500, 0},
      {"profile on its level part", profile, 0, 800, 0},
      {"profile half-way up", profile, 0, 2000, 50},
      {"profile at a point", profile, 0, 3000, 100},
      {"profile beyond its end", profile, 0, 9000, 150},
      {"profile across the track", profile, 1500, 3500, 125},
  };
  for (const Case& c : kCases) {
    At at = offset(40, -75, c.north, c.east);
    EXPECT_NEAR(c.terrain.elevation(at.lat_token, at.lon_token), c.elevation, 0.01) << c.what;
  }
}

// Longitude tokens run 0..360 east, so a track over the prime meridian jumps
// from near 360 to near 0 under the aircraft.
TEST(Terrain, TrackCrossesThePrimeMeridian) {
  Terrain t;
  t.profile(0, -0.005, 90, {{0, 0}, {2000, 200}});
  At east = offset(0, -0.005, 0, 1000);
  EXPECT_LT(east.lon_token, longitude_token(1));
  EXPECT_NEAR(t.along_track(east.lat_token, east.lon_token), 1000, 0.01);
  EXPECT_NEAR(t.elevation(east.lat_token, east.lon_token), 100, 0.01);
  At west = offset(0, -0.005, 0, -1000);
  EXPECT_NEAR(t.along_track(west.lat_token, west.lon_token), -1000, 0.01);
}

// A position the host should never hold leaves the ground at the origin's
// elevation, a number, rather than a NaN on every height above it.
TEST(Terrain, OddPositionsGiveTheOriginsElevation) {
  Terrain slope, profile;
  slope.slope(40, -75, 45, 300, 0.05);
  profile.profile(40, -75, 45, {{0, 300}, {1000, 400}});
  for (const Terrain* t : {&slope, &profile})
    for (double v : {kNaN, kInf, -kInf}) {
      EXPECT_EQ(t->elevation(v, longitude_token(-75)), 300) << v;
      EXPECT_EQ(t->elevation(latitude_token(40), v), 300) << v;
    }
  // A finite position however far off still gives a number.
  EXPECT_TRUE(std::isfinite(slope.elevation(1e308, 1e308)));
  EXPECT_TRUE(std::isfinite(slope.elevation(-1e308, 1e308)));
}

TEST(Terrain, TokenTwoReadsTheGroundWhileATerrainIsSet) {
  Aircraft a;
  a.set(kGroundElevationToken, 512);
  a.set(kLatitudeToken, latitude_token(40));
  a.set(kLongitudeToken, longitude_token(-75));
  a.set(kTrueHeadingToken, 0);
  a.terrain().slope(40, -75, 0, 100, 0.1);
  EXPECT_EQ(a.get(kGroundElevationToken), 100 * 256);
  // Flying north for 10 s at 100 ft/s climbs the slope by 30.48 m.
  a.set(kGroundSpeedToken, 100);
  a.advance(10000);
  EXPECT_NEAR(a.get(kGroundElevationToken), (100 + 30.48) * 256, 0.01);
  a.terrain().off();
  EXPECT_EQ(a.get(kGroundElevationToken), 512) << "a script's value comes back";
}

// ---- the script rows -----------------------------------------------------------

struct Outcome {
  RunStatus status;
  std::string error;
  std::vector<std::string> failures;
};

Outcome run(const std::string& text) {
  register_terrain_commands();
  // A folder of this test's own, so concurrent runs of the suite do not share it.
  static int runs = 0;
  fs::path dir = fs::temp_directory_path() /
                 ("terrain_tests_" + std::to_string(std::hash<std::string>()(text)) + "_" +
                  std::to_string(++runs));
  fs::create_directories(dir);
  fs::path path = dir / "t.bench";
  std::ofstream(path) << text;
  bench_test::NullEnvironment env;
  EventLog log;
  ScriptRunner runner(env, log, {dir.string(), {}});
  Outcome r{runner.run(path.string()), runner.error(), runner.failures()};
  fs::remove_all(dir);
  return r;
}

TEST(TerrainCommands, SetTheGroundUnderTheAircraft) {
  Outcome r =
      run("terrain flat 100\n"
          "expect token 2 == 25600\n"
          "set 71 = 4445222.2223\n"  // 40 N
          "set 86 = 90\n"
          "terrain profile 0:10 1000:60 toward 0\n"  // northward, across the heading
          "set 551 = 100\n"
          "advance 10s\n"  // 304.8 m east: still at the start
          "expect token 2 == 2560 within 0.01\n"
          "terrain slope 10 5% \n"  // along the heading, from here
          "advance 10s\n"
          "expect token 2 == 6461.1 within 0.5\n"  // 10 + 15.24 m
          "terrain off\n"
          "set 2 = 7\n"
          "expect token 2 == 7\n");
  EXPECT_EQ(r.status, kRunPassed) << r.error << testing::PrintToString(r.failures);
}

TEST(TerrainCommands, RefuseLinesThatDoNotMakeAGround) {
  struct Case {
    const char* line;
    const char* message;
  };
  const Case kCases[] = {
      {"terrain", "terrain flat ELEV"},
      {"terrain hilly 3", "terrain off"},
      {"terrain flat", "terrain flat ELEV"},
      {"terrain slope 100 3", "in percent"},
      {"terrain profile", "terrain profile D:ELEV"},
      {"terrain profile 0:0 1000", "DISTANCE:ELEVATION"},
      {"terrain profile 0:0 1000:10 1000:20", "must increase"},
      {"terrain profile 0:0 500:10 toward", "DISTANCE:ELEVATION"},
      {"terrain flat 1e999", "finite"},
      {"terrain profile 0:0 1000:10 toward 1e999", "finite"},
  };
  for (const Case& c : kCases) {
    Outcome r = run(std::string(c.line) + "\n");
    EXPECT_EQ(r.status, kRunError) << c.line;
    EXPECT_NE(r.error.find(c.message), std::string::npos) << c.line << ": " << r.error;
  }
}

}  // namespace
