/*
 * Loads and saves the navigator's settings as integers in one section of a profile file. A single
 * table ties each integer key to its place in GpsConfig and to its limits, so loading walks the
 * table while saving follows a separate key list and looks each row up by name. Loading repairs
 * out-of-range values; saving writes the struct as it stands, leaving the check to the next load.
 * The one character setting has its own reader and is not saved.
 */
#include "gps/config/config.h"

#include <cstddef>
#include <cstdio>

#include "platform/platform.h"

namespace gps {

const char kConfigPath[] = ".\\gps880.cfg";
const char kConfigSection[] = "STARTUP";

namespace {

struct Setting {
  const char* key;
  size_t offset;  // of an int32_t in GpsConfig
  int32_t fallback;  // what the read gives for an absent key
  int32_t min, max;
  int32_t otherwise;  // replacement for a value outside min..max
  bool unsigned_compare;
};

#define AT(field) offsetof(GpsConfig, field)

// In reading order. "CLOCK" is read twice; the second read wins, as the
// file has always been read.
constexpr Setting kSettings[] = {
    {"APT", AT(symbol_range[kLayerAirport]), 50, 0, 200, 150, false},
    {"VOR", AT(symbol_range[kLayerVor]), 50, 0, 200, 150, false},
    {"INT", AT(symbol_range[kLayerIntersection]), 50, 0, 200, 150, false},
    {"NDB", AT(symbol_range[kLayerNdb]), 50, 0, 200, 150, false},
    {"APT_IDENT", AT(ident_range[kLayerAirport]), 50, 0, 200, 50, false},
    {"VOR_IDENT", AT(ident_range[kLayerVor]), 50, 0, 200, 50, false},
    {"INT_IDENT", AT(ident_range[kLayerIntersection]), 50, 0, 200, 50, false},
    {"NDB_IDENT", AT(ident_range[kLayerNdb]), 50, 0, 200, 50, false},
    {"DISPLAY_BRIGHTNESS", AT(brightness), 100, 20, 100, 100, false},
    {"MAP_RANGE", AT(range_index), 25, 0, 15, 3, false},
    {"PAGE", AT(page), 0, 0, 3, 0, false},
    {"CLOCK", AT(clock_local), 1, 0, 1, 1, false},
    {"DISPLAY_MODE", AT(display_mode), 1, 0, 1, 0, false},
    {"MAP_DATA_FIELD_TOGGLE", AT(map_fields), 1, 0, 1, 1, false},
    {"MAP_ORIENTATION", AT(map_orientation), 0, 0, 2, 0, false},
    {"MAP_APT_DECLUTTER", AT(apt_declutter), 0, 0, 1, 1, false},
    {"TRIP_TIMER", AT(trip_start_gs), 75, -1, 150, 75, false},
    {"FUEL_GS_AUTOCALC", AT(plan_gs), -1, -1, 200, 75, false},
    {"FUEL_RESERVE", AT(reserve_mode), 2, 0, 2, 2, false},
    {"FUEL_ENDURANCE", AT(endurance_mode), 2, 0, 1, 1, false},
    {"OAT", AT(oat_fahrenheit), 1, 0, 1, 1, false},
    {"WIND", AT(wind_true), 1, 0, 1, 1, false},
    {"ROUTE_ETE", AT(route_ete), 1, 0, 1, 1, false},
    {"ROUTE_LEG", AT(route_cum), 1, 0, 1, 1, false},
    {"CLOCK", AT(clock_local), 1, 0, 1, 1, false},
    // "FIELD" is read here, between the second "CLOCK" and the refresh.
    {"DISPLAY_REFRESH", AT(refresh_ms), 0, 0, 1000, 0, true},
};

// Order of the writes: not the reading order.
constexpr const char* kWriteOrder[] = {
    "APT", "VOR", "INT", "NDB", "APT_IDENT", "VOR_IDENT", "INT_IDENT", "NDB_IDENT",
    "DISPLAY_BRIGHTNESS", "MAP_RANGE", "PAGE", "CLOCK", "DISPLAY_REFRESH", "DISPLAY_MODE",
    "MAP_DATA_FIELD_TOGGLE", "MAP_ORIENTATION", "MAP_APT_DECLUTTER", "TRIP_TIMER",
    "FUEL_GS_AUTOCALC", "FUEL_RESERVE", "FUEL_ENDURANCE", "OAT", "WIND", "ROUTE_ETE",
    "ROUTE_LEG", "CLOCK",
};

#undef AT

// The offset must come from a table row, since the bytes there are accessed as an int32_t; the
// two-byte field_char cannot go through here.
int32_t& field(GpsConfig& config, size_t offset) {
  return *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(&config) + offset);
}
int32_t field(const GpsConfig& config, size_t offset) {
  return *reinterpret_cast<const int32_t*>(reinterpret_cast<const char*>(&config) + offset);
}

bool valid(const Setting& s, int32_t value) {
  // Cast to unsigned, a negative number turns huge: -1 becomes 4294967295, above a maximum of
  // 1000, and is refused.
  if (s.unsigned_compare) {
    return static_cast<uint32_t>(value) >= static_cast<uint32_t>(s.min) &&
           static_cast<uint32_t>(value) <= static_cast<uint32_t>(s.max);
  }
  return value >= s.min && value <= s.max;
}

void read_one(GpsConfig& config, const Setting& s, const char* path) {
  int32_t value = plat_profile_read_int(kConfigSection, s.key, s.fallback, path);
  // The fallback is checked as well: with MAP_RANGE absent the read gives 25, outside 0..15, so
  // index 3 is stored.
  field(config, s.offset) = valid(s, value) ? value : s.otherwise;
}

void read_field_char(GpsConfig& config, const char* path) {
  // Room for one character and its terminator.
  char text[2] = {0, 0};
  plat_profile_read(kConfigSection, "FIELD", "A", text, sizeof text, path);
  char c = text[0];
  // An empty value leaves the terminator here, which fails both ranges and becomes 'A', as does a
  // lower-case letter.
  bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
  config.field_char[0] = ok ? c : 'A';
  config.field_char[1] = '\0';
}

const Setting* find(const char* key) {
  for (const Setting& s : kSettings) {
    const char* a = s.key;
    const char* b = key;
    while (*a && *a == *b) ++a, ++b;
    // Equal only when both strings ended together, so "APT" does not match "APT_IDENT".
    if (*a == *b) return &s;
  }
  return nullptr;
}

}  // namespace

void read_config(GpsConfig& config, const char* path) {
  for (const Setting& s : kSettings) {
    // Only the DISPLAY_REFRESH row has this offset, so FIELD is read once per load, just before
    // it.
    if (s.offset == offsetof(GpsConfig, refresh_ms)) read_field_char(config, path);
    read_one(config, s, path);
  }
}

bool write_config(const GpsConfig& config, const char* path) {
  bool stored = true;
  for (const char* key : kWriteOrder) {
    // Not null as long as each key in kWriteOrder also has a row in kSettings; a key added to the
    // write list alone would break the dereference below.
    const Setting* s = find(key);
    // The longest value, -2147483648, takes 12 bytes with its terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(field(config, s->offset)));
    // The write stands left of && so that it still runs after an earlier failure; swapped, the
    // first failure would skip the remaining keys.
    stored = plat_profile_write(kConfigSection, key, text, path) != 0 && stored;
  }
  return stored;
}

}  // namespace gps
