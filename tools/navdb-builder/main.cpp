// navdb-builder: writes the navigator's database files from real data.
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "navdb_build.h"

namespace {

// Goes to stderr even for --help, so stdout carries nothing but the final report.
void usage() {
  std::fputs(
      "usage: navdb-builder --out FOLDER [--region CC[,CC...]] [--bbox S,W,N,E] [sources...]\n"
      "  --out FOLDER          where the five files go (created when missing)\n"
      "  --region CC,...       keep only points of these ISO countries (US,CA)\n"
      "  --bbox S,W,N,E        keep only points inside this box, degrees (W > E crosses 180)\n"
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

// Works in three phases: read the options, load the sources into one database, write it out.
// Returns 2 for a bad command line, 1 when a source or the output fails, and 0 on success or after
// --help.
int main(int argc, char** argv) {
  using namespace navdb_build;
  using reader = bool (*)(const std::string&, database&, std::string&);
  struct option {
    const char* name;
    reader read;
  };
  // Ties each source option to its reader. A new kind of source needs a row here and a line in the
  // usage text.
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
  // Every option is read before any source, so the area applies to sources
  // given before it on the command line too.
  std::vector<std::pair<const option*, std::string>> sources;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      usage();
      return 0;
    }
    // Every option except help takes a value, so this comes before the name is looked at. An
    // unknown option in last place is therefore reported as lacking a value.
    if (i + 1 >= argc) {
      std::fprintf(stderr, "navdb-builder: %s needs a value\n", argv[i]);
      usage();
      return 2;
    }
    std::string error;
    if (std::strcmp(argv[i], "--out") == 0) {
      out_folder = argv[++i];
      continue;
    }
    if (std::strcmp(argv[i], "--region") == 0) {
      if (!parse_regions(argv[++i], db.filter, error)) {
        std::fprintf(stderr, "navdb-builder: %s\n", error.c_str());
        return 2;
      }
      continue;
    }
    if (std::strcmp(argv[i], "--bbox") == 0) {
      // A second box is refused, whereas --region has no such check and may be repeated.
      if (db.filter.has_box) {
        std::fputs("navdb-builder: --bbox given twice\n", stderr);
        return 2;
      }
      if (!parse_bbox(argv[++i], db.filter, error)) {
        std::fprintf(stderr, "navdb-builder: %s\n", error.c_str());
        return 2;
      }
      continue;
    }
    // Points into the static table, so the pointers kept in `sources` stay valid.
    const option* opt = nullptr;
    for (const option& o : kOptions) {
      if (std::strcmp(argv[i], o.name) == 0) opt = &o;
    }
    if (!opt) {
      std::fprintf(stderr, "navdb-builder: unknown option %s\n", argv[i]);
      usage();
      return 2;
    }
    sources.push_back({opt, argv[++i]});
  }
  // Can only be checked after the loop, as --out may stand anywhere. If it is repeated, the last
  // folder counts.
  if (out_folder.empty()) {
    usage();
    return 2;
  }
  // Sources load in command-line order, and the first failure ends the run before write_database
  // is reached.
  for (const auto& [opt, path] : sources) {
    std::string error;
    if (!opt->read(path, db, error)) {
      std::fprintf(stderr, "navdb-builder: %s\n", error.c_str());
      return 1;
    }
  }
  std::string error;
  if (!write_database(db, out_folder, error)) {
    std::fprintf(stderr, "navdb-builder: %s\n", error.c_str());
    return 1;
  }
  std::fputs(report_text(db).c_str(), stdout);
  return 0;
}
