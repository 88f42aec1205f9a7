// navdb-builder: writes the navigator's database files from real data.
#include <cstdio>
#include <cstring>
#include <string>

#include "navdb_build.h"

namespace {

void usage() {
  std::fputs(
      "usage: navdb-builder --out FOLDER [sources...]\n"
      "sources (each optional, each may be given more than once):\n"
      "  --airports-csv FILE   OurAirports airports.csv\n"
      "  --airports-json FILE  airports.json (OurAirports rows as a JSON array)\n"
      "  --navaids-csv FILE    OurAirports navaids.csv (VORs and NDBs)\n"
      "  --apt-dat FILE        X-Plane / FlightGear apt.dat (uncompressed)\n"
      "  --nav-dat FILE        X-Plane / FlightGear nav.dat (VORs and NDBs)\n"
      "  --fix-dat FILE        X-Plane / FlightGear fix.dat (intersections)\n"
      "A layer without a source is written with its 72 cells empty.\n",
      stderr);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace navdb_build;
  using reader = bool (*)(const std::string&, database&, std::string&);
  struct option {
    const char* name;
    reader read;
  };
  static const option kOptions[] = {
      {"--airports-csv", read_ourairports_airports_csv},
      {"--airports-json", read_airports_json},
      {"--navaids-csv", read_ourairports_navaids_csv},
      {"--apt-dat", read_apt_dat},
      {"--nav-dat", read_nav_dat},
      {"--fix-dat", read_fix_dat},
  };

  database db;
  std::string out_folder;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      usage();
      return 0;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "navdb-builder: %s needs a value\n", argv[i]);
      usage();
      return 2;
    }
    if (std::strcmp(argv[i], "--out") == 0) {
      out_folder = argv[++i];
      continue;
    }
    const option* opt = nullptr;
    for (const option& o : kOptions) {
      if (std::strcmp(argv[i], o.name) == 0) opt = &o;
    }
    if (!opt) {
      std::fprintf(stderr, "navdb-builder: unknown option %s\n", argv[i]);
      usage();
      return 2;
    }
    std::string error;
    if (!opt->read(argv[++i], db, error)) {
      std::fprintf(stderr, "navdb-builder: %s\n", error.c_str());
      return 1;
    }
  }
  if (out_folder.empty()) {
    usage();
    return 2;
  }
  std::string error;
  if (!write_database(db, out_folder, error)) {
    std::fprintf(stderr, "navdb-builder: %s\n", error.c_str());
    return 1;
  }
  std::fputs(report_text(db).c_str(), stdout);
  return 0;
}
