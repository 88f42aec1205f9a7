// The navigator's user settings and their file, ".\gps880.cfg", section
// "STARTUP", in the host process's current folder.
#pragma once

#include <cstdint>

namespace gps {

enum Layer { kLayerAirport = 0, kLayerVor = 1, kLayerIntersection = 2, kLayerNdb = 3 };

struct GpsConfig {
  int32_t symbol_range[4];  // nm, by Layer
  int32_t ident_range[4];   // nm, by Layer
  int32_t brightness;       // percent
  int32_t range_index;
  int32_t page;
  int32_t clock_local;      // 1 local time, 0 UTC
  int32_t display_mode;     // 0 positive, 1 negative
  int32_t map_fields;
  int32_t map_orientation;  // 0 track up, 1 north up, 2 heading up
  int32_t apt_declutter;
  int32_t trip_start_gs;    // knots; -1 starts the trip timer at power-on
  int32_t plan_gs;          // knots; -1 uses the actual ground speed
  int32_t reserve_mode;     // 0 reserve time, 1 fuel at the subject, 2 fuel on board
  int32_t endurance_mode;   // 1 endurance, 0 range
  int32_t oat_fahrenheit;
  int32_t wind_true;
  int32_t route_ete;        // 1 time en route, 0 arrival time
  int32_t route_cum;        // 1 cumulative distances, 0 per leg
  char field_char[2];       // first character of a new identifier entry
  int32_t refresh_ms;
};

extern const char kConfigPath[];
extern const char kConfigSection[];

// Loads every setting from the file, then validates each one (defaults too):
// a value outside its range takes the setting's replacement value.
void read_config(GpsConfig& config, const char* path = kConfigPath);
// Stores the settings back as decimal numbers. "FIELD" is never written.
// False when any setting could not be stored (a full disk, a file that
// cannot be read back): the caller keeps its values until a write succeeds.
bool write_config(const GpsConfig& config, const char* path = kConfigPath);

}  // namespace gps
