// Real navigation data in, the navigator's five database files out.
//
// Sources are read into four layers (airports, intersections, VORs, NDBs);
// each point that cannot be written is counted under the reason it was left
// out, so a run says exactly what it dropped.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "gps/navdb/navdb.h"

namespace navdb_build {

struct point {
  std::string ident;
  double latitude = 0;
  double longitude = 0;
  double declutter = 0;  // airports: 0 is hidden while airport declutter is on
  std::string name;
  std::string source_type;  // the source's own kind ("large_airport", "VORTAC", ...)
  std::string country;      // ISO 3166-1 alpha-2 code, or empty when the source has none
};

// Which points a run keeps. Sources without a country (nav.dat, fix.dat) have
// none to match, so a region keeps none of theirs: a bounding box does.
struct area_filter {
  std::vector<std::string> regions;  // ISO country codes, upper case; empty: every country
  bool has_box = false;
  double south = 0, west = 0, north = 0, east = 0;  // degrees; west > east crosses 180
};

// "S,W,N,E" in degrees; false with `error` set when it is not one.
bool parse_bbox(const std::string& text, area_filter& filter, std::string& error);
// "US,CA" (or one code); false with `error` set when a code is not two letters.
bool parse_regions(const std::string& text, area_filter& filter, std::string& error);

struct layer_report {
  int read = 0;                        // candidate points seen in the sources
  int written = 0;                     // points in the map database and the directory
  std::map<std::string, int> skipped;  // reason -> count
};

struct database {
  area_filter filter;
  std::vector<point> layers[navdb::layer_count];
  layer_report reports[navdb::layer_count];
  std::vector<std::string> sources[navdb::layer_count];  // file names read per layer
  // Positions in `layers` by identifier, to keep a point read twice only once.
  std::unordered_map<std::string, std::vector<size_t>> by_ident[navdb::layer_count];
};

// Each reader adds what it finds to its layers and returns false (with
// `error` set) only when the file cannot be read at all.
bool read_ourairports_airports_csv(const std::string& path, database& db, std::string& error);
bool read_ourairports_navaids_csv(const std::string& path, database& db, std::string& error);
bool read_airports_json(const std::string& path, database& db, std::string& error);
bool read_apt_dat(const std::string& path, database& db, std::string& error);
bool read_nav_dat(const std::string& path, database& db, std::string& error);
bool read_fix_dat(const std::string& path, database& db, std::string& error);

// Checks a candidate and adds it to its layer, or counts why it was skipped.
void add_point(database& db, navdb::MapLayer layer, point p);

// Declutter figure of an airport from its OurAirports type.
double airport_declutter(const std::string& type);

// Writes mhapt.dat, mhwpt.dat, mhvor.dat, mhndb.dat and mhdir.dat into `folder`,
// creating it (and its parents) when it is missing.
bool write_database(const database& db, const std::string& folder, std::string& error);

// The per-layer counts and skip reasons, for people.
std::string report_text(const database& db);

// Parses RFC 4180 CSV text (quoted fields, doubled quotes, line breaks inside quotes).
std::vector<std::vector<std::string>> parse_csv(const std::string& text);

}  // namespace navdb_build
