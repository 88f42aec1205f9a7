// The navigator's settings file: defaults, validation and the round trip,
// through the platform's profile functions (the real ones under Wine).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "gps/config/config.h"

namespace {

namespace fs = std::filesystem;

// Each test runs in a folder of its own, made the current directory, because read_config and
// write_config are called here without a path and find gps880.cfg there. What one test writes is
// never seen by the next.
class GpsConfigFile : public testing::Test {
 protected:
  void SetUp() override {
    // The running test's name is part of the folder name, so different tests run at the same time
    // do not share a file.
    dir_ = fs::temp_directory_path() /
           ("gps_config_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that was cut short may have left its folder behind; an old gps880.cfg in it would
    // spoil the test that needs the file absent.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    previous_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    // Step out of the folder before deleting it: Windows refuses to remove a process's current
    // directory.
    fs::current_path(previous_);
    fs::remove_all(dir_);
  }
  // Replaces the whole file, so only the keys in the body are present. The body brings its own
  // line ends and may open a further section. The unnamed stream closes at the end of the
  // statement, so the text is on disk before the caller reads it.
  void write_file(const std::string& body) {
    std::ofstream(dir_ / "gps880.cfg") << "[STARTUP]\r\n" << body;
  }
  std::string read_file() {
    std::ifstream in(dir_ / "gps880.cfg");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir_, previous_;
};

TEST_F(GpsConfigFile, AbsentFileGivesValidatedDefaults) {
  gps::GpsConfig c{};
  gps::read_config(c);
  for (int layer = 0; layer < 4; ++layer) {
    EXPECT_EQ(c.symbol_range[layer], 50);
    EXPECT_EQ(c.ident_range[layer], 50);
  }
  EXPECT_EQ(c.brightness, 100);
  EXPECT_EQ(c.range_index, 3);  // the default 25 is out of range
  EXPECT_EQ(c.page, 0);
  EXPECT_EQ(c.clock_local, 1);
  EXPECT_EQ(c.display_mode, 1);
  EXPECT_EQ(c.map_fields, 1);
  EXPECT_EQ(c.map_orientation, 0);
  EXPECT_EQ(c.apt_declutter, 0);
  EXPECT_EQ(c.trip_start_gs, 75);
  EXPECT_EQ(c.plan_gs, -1);
  EXPECT_EQ(c.reserve_mode, 2);
  EXPECT_EQ(c.endurance_mode, 1);  // the default 2 is out of range
  EXPECT_EQ(c.oat_fahrenheit, 1);
  EXPECT_EQ(c.wind_true, 1);
  EXPECT_EQ(c.route_ete, 1);
  EXPECT_EQ(c.route_cum, 1);
  EXPECT_STREQ(c.field_char, "A");
  EXPECT_EQ(c.refresh_ms, 0);
}

TEST_F(GpsConfigFile, EveryValidationRow) {
  // The member pointer lets one loop check settings held in different fields.
  struct Case {
    const char* key;
    const char* value;
    int32_t gps::GpsConfig::*member;
    int32_t expected;
  };
  using C = gps::GpsConfig;
  // Many rows sit on either side of a limit. The replacement for a bad value is not always the
  // default for a missing key: FUEL_GS_AUTOCALC gives -1 when absent but 75 for 201, and
  // DISPLAY_MODE gives 1 when absent but 0 for 2.
  const Case cases[] = {
      {"DISPLAY_BRIGHTNESS", "19", &C::brightness, 100},
      {"DISPLAY_BRIGHTNESS", "20", &C::brightness, 20},
      {"MAP_RANGE", "15", &C::range_index, 15},
      {"MAP_RANGE", "16", &C::range_index, 3},
      {"PAGE", "3", &C::page, 3},
      {"PAGE", "4", &C::page, 0},
      {"DISPLAY_MODE", "0", &C::display_mode, 0},
      {"DISPLAY_MODE", "2", &C::display_mode, 0},
      {"MAP_DATA_FIELD_TOGGLE", "5", &C::map_fields, 1},
      {"MAP_ORIENTATION", "2", &C::map_orientation, 2},
      {"MAP_ORIENTATION", "3", &C::map_orientation, 0},
      {"MAP_APT_DECLUTTER", "7", &C::apt_declutter, 1},
      {"TRIP_TIMER", "-1", &C::trip_start_gs, -1},
      {"TRIP_TIMER", "151", &C::trip_start_gs, 75},
      {"TRIP_TIMER", "-2", &C::trip_start_gs, 75},
      {"FUEL_GS_AUTOCALC", "200", &C::plan_gs, 200},
      {"FUEL_GS_AUTOCALC", "201", &C::plan_gs, 75},
      {"FUEL_RESERVE", "3", &C::reserve_mode, 2},
      {"FUEL_RESERVE", "0", &C::reserve_mode, 0},
      {"FUEL_ENDURANCE", "0", &C::endurance_mode, 0},
      {"OAT", "0", &C::oat_fahrenheit, 0},
      {"OAT", "9", &C::oat_fahrenheit, 1},
      {"WIND", "-1", &C::wind_true, 1},
      {"ROUTE_ETE", "0", &C::route_ete, 0},
      {"ROUTE_LEG", "0", &C::route_cum, 0},
      {"CLOCK", "0", &C::clock_local, 0},
      {"CLOCK", "2", &C::clock_local, 1},
      {"DISPLAY_REFRESH", "750", &C::refresh_ms, 750},
      {"DISPLAY_REFRESH", "333", &C::refresh_ms, 333},  // accepted as it is
      {"DISPLAY_REFRESH", "1001", &C::refresh_ms, 0},
      {"DISPLAY_REFRESH", "-250", &C::refresh_ms, 0},  // unsigned: too large
  };
  for (const Case& k : cases) {
    write_file(std::string(k.key) + "=" + k.value + "\r\n");
    gps::GpsConfig c{};
    gps::read_config(c);
    EXPECT_EQ(c.*k.member, k.expected) << k.key << "=" << k.value;
  }
}

TEST_F(GpsConfigFile, RangesReplaceDifferentlyForSymbolsAndIdents) {
  // 250 and -1 miss the range on both sides, and 200 is the highest value kept. A bad symbol range
  // becomes 150, a bad ident range 50, which is also what both give when absent.
  write_file("APT=250\r\nAPT_IDENT=250\r\nVOR=-1\r\nNDB_IDENT=200\r\n");
  gps::GpsConfig c{};
  gps::read_config(c);
  EXPECT_EQ(c.symbol_range[gps::kLayerAirport], 150);
  EXPECT_EQ(c.ident_range[gps::kLayerAirport], 50);
  EXPECT_EQ(c.symbol_range[gps::kLayerVor], 150);
  EXPECT_EQ(c.ident_range[gps::kLayerNdb], 200);
}

TEST_F(GpsConfigFile, FieldCharacter) {
  const struct {
    const char* value;
    // One digit or capital letter is kept, and only the first character counts, so KLAX gives K. A
    // small k is refused, not raised to a capital.
    const char* expected;
  } cases[] = {{"7", "7"}, {"K", "K"}, {"k", "A"}, {"KLAX", "K"}, {"#", "A"}, {"", "A"}};
  for (const auto& k : cases) {
    write_file(std::string("FIELD=") + k.value + "\r\n");
    gps::GpsConfig c{};
    gps::read_config(c);
    EXPECT_STREQ(c.field_char, k.expected) << "FIELD=" << k.value;
  }
}

TEST_F(GpsConfigFile, WriteThenReadKeepsEverySettingButField) {
  gps::GpsConfig c{};
  gps::read_config(c);
  // Every value set from here on is valid and differs from what an absent file gives, so a key
  // that was not written would show up as its default.
  c.symbol_range[gps::kLayerNdb] = 120;
  c.ident_range[gps::kLayerIntersection] = 10;
  c.brightness = 40;
  c.range_index = 9;
  c.page = 2;
  c.clock_local = 0;
  c.refresh_ms = 500;
  c.display_mode = 0;
  c.map_orientation = 1;
  c.trip_start_gs = -1;
  c.plan_gs = 110;
  c.reserve_mode = 1;
  c.endurance_mode = 0;
  c.route_cum = 0;
  // Q would pass validation, so reading A at the end proves it was not saved.
  c.field_char[0] = 'Q';
  gps::write_config(c);

  std::string text = read_file();
  EXPECT_NE(text.find("[STARTUP]"), std::string::npos);
  EXPECT_NE(text.find("NDB=120"), std::string::npos);
  EXPECT_NE(text.find("DISPLAY_REFRESH=500"), std::string::npos);
  // The leading newline ties the match to a key at the start of a line.
  EXPECT_EQ(text.find("\nFIELD="), std::string::npos);

  gps::GpsConfig back{};
  gps::read_config(back);
  EXPECT_EQ(back.symbol_range[gps::kLayerNdb], 120);
  EXPECT_EQ(back.ident_range[gps::kLayerIntersection], 10);
  EXPECT_EQ(back.brightness, 40);
  EXPECT_EQ(back.range_index, 9);
  EXPECT_EQ(back.page, 2);
  EXPECT_EQ(back.clock_local, 0);
  EXPECT_EQ(back.refresh_ms, 500);
  EXPECT_EQ(back.display_mode, 0);
  EXPECT_EQ(back.map_orientation, 1);
  EXPECT_EQ(back.trip_start_gs, -1);
  EXPECT_EQ(back.plan_gs, 110);
  EXPECT_EQ(back.reserve_mode, 1);
  EXPECT_EQ(back.endurance_mode, 0);
  EXPECT_EQ(back.route_cum, 0);
  EXPECT_STREQ(back.field_char, "A");  // set by hand only
}

TEST_F(GpsConfigFile, DamagedLinesFallBackQuietly) {
  // The blanks around 12 are dropped. APT=7 is in range, so it would show as 7 if the section were
  // ignored.
  write_file("garbage without equals\r\n=5\r\nPAGE=x\r\nMAP_RANGE= 12 \r\n[OTHER]\r\nAPT=7\r\n");
  gps::GpsConfig c{};
  gps::read_config(c);
  EXPECT_EQ(c.page, 0);
  EXPECT_EQ(c.range_index, 12);
  EXPECT_EQ(c.symbol_range[gps::kLayerAirport], 50);  // other section
}

}  // namespace
