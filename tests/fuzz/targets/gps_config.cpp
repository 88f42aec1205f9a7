// The navigator's configuration file as a user or a crash may leave it: every
// setting it loads is in its range, and what it writes back loads as the same
// settings, so a damaged line never spreads into the next flight's setup.
#include <cstring>

#include "gps/config/config.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

bool in(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

void check_ranges(const gps::GpsConfig& c) {
  for (int i = 0; i < 4; ++i) {
    fuzz::require(in(c.symbol_range[i], 0, 200), "symbol range in 0..200");
    fuzz::require(in(c.ident_range[i], 0, 200), "ident range in 0..200");
  }
  fuzz::require(in(c.brightness, 20, 100), "brightness in 20..100");
  fuzz::require(in(c.range_index, 0, 15), "map range index in 0..15");
  fuzz::require(in(c.page, 0, 3), "page in 0..3");
  fuzz::require(in(c.map_orientation, 0, 2), "orientation in 0..2");
  fuzz::require(in(c.trip_start_gs, -1, 150), "trip timer speed in -1..150");
  fuzz::require(in(c.plan_gs, -1, 200), "planning speed in -1..200");
  fuzz::require(in(c.reserve_mode, 0, 2), "reserve mode in 0..2");
  fuzz::require(in(c.refresh_ms, 0, 1000), "refresh in 0..1000 ms");
  for (int32_t flag : {c.clock_local, c.display_mode, c.map_fields, c.apt_declutter,
                       c.endurance_mode, c.oat_fahrenheit, c.wind_true, c.route_ete, c.route_cum})
    fuzz::require(in(flag, 0, 1), "a switch is 0 or 1");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::input_file("gps880.cfg", data, size);
  gps::GpsConfig first;
  std::memset(&first, 0, sizeof first);  // padding compares equal below
  gps::read_config(first, path.c_str());
  check_ranges(first);

  gps::write_config(first, path.c_str());
  gps::GpsConfig second;
  std::memset(&second, 0, sizeof second);
  gps::read_config(second, path.c_str());
  check_ranges(second);
  // FIELD is the user's alone: never written, so it reads as before.
  fuzz::require(std::memcmp(&first, &second, sizeof first) == 0,
                "written settings load back unchanged");
  return 0;
}
