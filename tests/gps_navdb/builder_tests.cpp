// The database builder: its files must read back through the module's own
// reader exactly as the unit expects them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "gps/navdb/navdb.h"
#include "navdb_build.h"

#ifndef NAVDB_FIXTURES
#error "NAVDB_FIXTURES names the fixture folder"
#endif

namespace {

namespace fs = std::filesystem;
using navdb_build::database;

// The build supplies NAVDB_FIXTURES as a string without a trailing slash needed; the slash is
// added here.
std::string fixture(const char* name) { return std::string(NAVDB_FIXTURES) + "/" + name; }

// The real navaids snapshot, reached from the repository's root.
const char kNavaids[] = "../shared/data/ourairports/navaids.csv";

// Gives each test its own temporary folder and its own empty maps_ and directory_. A test first
// fills a database, then calls write_and_load, and only then may it use map_points, find_on_map,
// check_layout or the lookups, because all of these work on what was read back from disk and not
// on the builder's own data.
class BuiltDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    // The running test's name is part of the folder name, so two tests of this fixture never write
    // into the same folder, even when they run side by side in separate processes.
    dir_ = fs::temp_directory_path() /
           ("navdb_builder_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(dir_);
    // The fixture writes no file of this name. The loaders take a module path, and the data files
    // are written to the same folder, so the path only has to point there.
    module_ = (dir_ / "mh409qr1.dll").string();
  }
  // Runs after tests that never loaded anything as well, which is why maps_ and directory_ start
  // out zeroed. The loaded data is released before the folder goes.
  void TearDown() override {
    for (auto& db : maps_) navdb::free_map_db(db);
    navdb::free_directory(directory_);
    // With an error_code, remove_all reports a failed deletion there instead of throwing out of
    // the teardown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Writes the files and reads every one of them back.
  void write_and_load(const database& db) {
    // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore wrap
    // the call in ASSERT_NO_FATAL_FAILURE, or they would go on with half-loaded data.
    std::string error;
    ASSERT_TRUE(navdb_build::write_database(db, dir_.string(), error)) << error;
    for (int l = 0; l < navdb::layer_count; ++l) {
      // The slot in maps_ is the layer's number, the same index that map_points and find_on_map
      // take.
      ASSERT_TRUE(navdb::load_map_layer(maps_[l], module_.c_str(), navdb::MapLayer(l))) << l;
      // The full set of cells is required even for a layer without a single point; an empty layer
      // has empty cells, not fewer cells.
      ASSERT_EQ(maps_[l].cell_count, navdb::kWorldCells) << l;
    }
    ASSERT_TRUE(navdb::load_directory_at(directory_, module_.c_str()));
    // Set only once the directory has loaded. check_layout takes the file's size from this path,
    // and the tests hand it to select_found.
    dir_path_ = (dir_ / navdb::kDirFileName).string();
  }

  // Adds up the counts stored in the cells, so it can be compared with the number the builder
  // reports as written. Before loading there are no cells and the sum is 0.
  int32_t map_points(int layer) const {
    int32_t total = 0;
    for (int32_t c = 0; c < maps_[layer].cell_count; ++c) total += maps_[layer].cells[c].count;
    return total;
  }

  // Walks the cells in order and returns the first record with exactly this identifier, so a
  // second point of the same name is not seen. The pointer leads into maps_ and is good only until
  // TearDown frees it; nullptr means no match.
  const navdb::map_record* find_on_map(int layer, const char* ident) const {
    for (int32_t c = 0; c < maps_[layer].cell_count; ++c) {
      const auto& cell = maps_[layer].cells[c];
      for (int32_t r = 0; r < cell.count; ++r) {
        if (std::strcmp(cell.records[r].ident, ident) == 0) return &cell.records[r];
      }
    }
    return nullptr;
  }

  // Everything the unit relies on in the files, checked on every entry.
  void check_layout() {
    // Every map point lies in the cell it is filed under.
    for (int l = 0; l < navdb::layer_count; ++l) {
      for (int32_t c = 0; c < maps_[l].cell_count; ++c) {
        const auto& cell = maps_[l].cells[c];
        for (int32_t r = 0; r < cell.count; ++r) {
          // The cell is worked out again from the stored position and must equal the cell's own
          // number, so a point filed next door fails here even though all totals are right.
          ASSERT_EQ(navdb::world_cell_of(cell.records[r].latitude, cell.records[r].longitude), c)
              << cell.records[r].ident;
        }
      }
    }
    // Sorted index, records in index order, groups that cover the index.
    const int32_t n = directory_.count;
    // The records begin directly behind the header and the n index entries, with no gap.
    const int32_t records_at = navdb::kDirHeaderBytes + n * navdb::kDirIndexEntryBytes;
    // A record takes 179 bytes, so 16 entries need 16 * 179 = 2864 bytes after the index.
    // Comparing the whole size also catches stray bytes at the end.
    ASSERT_EQ(fs::file_size(dir_path_), uintmax_t(records_at) + uintmax_t(n) * 179);
    for (int32_t i = 0; i < n; ++i) {
      const auto& e = directory_.index[i];
      // Offsets count from the start of the file and rise in step with the index: entry 2 must lie
      // 358 bytes after the first record.
      ASSERT_EQ(e.offset, records_at + 179 * i);
      if (i > 0) {
        // Equal neighbours are allowed because identifiers may repeat, as the two MA beacons do.
        // Sorting is what puts such duplicates next to each other.
        ASSERT_LE(std::strcmp(directory_.index[i - 1].ident, e.ident), 0);
      }
      // The group depends on the first character alone; a negative result would mean that the
      // entry belongs to no group.
      int g = navdb::ident_group(e.ident[0]);
      ASSERT_GE(g, 0) << e.ident;
      // A group runs up to the start of the next one. The last group has no successor, so it ends
      // at the entry count; reading group_start[g + 1] there would run past the groups.
      int32_t end = g + 1 < navdb::kGroups ? directory_.group_start[g + 1] : n;
      ASSERT_TRUE(directory_.group_start[g] <= i && i < end) << e.ident;
    }
  }

  fs::path dir_;
  std::string module_, dir_path_;
  navdb::MapDb maps_[navdb::layer_count] = {};
  navdb::Directory directory_{};
};

// A lookup ready for its first search: no match yet, and the first duplicate wanted, counted from
// 1. Tests that use a lookup again set lookup_pending anew before the next select_found.
navdb::IdentLookup pending() {
  navdb::IdentLookup l{};
  l.first_match = -1;
  l.dup_number = 1;
  l.lookup_pending = true;
  return l;
}

// Three sources feed the airport layer and two feed the navaids, so points that occur in more than
// one of them are met here and counted as already read.
TEST_F(BuiltDatabase, FixtureSourcesGiveTheFilesTheUnitReads) {
  database db;
  std::string error;
  ASSERT_TRUE(navdb_build::read_ourairports_airports_csv(fixture("airports.csv"), db, error));
  ASSERT_TRUE(navdb_build::read_airports_json(fixture("airports.json"), db, error));
  ASSERT_TRUE(navdb_build::read_apt_dat(fixture("apt.dat"), db, error));
  ASSERT_TRUE(navdb_build::read_ourairports_navaids_csv(fixture("navaids.csv"), db, error));
  ASSERT_TRUE(navdb_build::read_nav_dat(fixture("nav.dat"), db, error));
  ASSERT_TRUE(navdb_build::read_fix_dat(fixture("fix.dat"), db, error));
  ASSERT_NO_FATAL_FAILURE(write_and_load(db));
  ASSERT_NO_FATAL_FAILURE(check_layout());

  // What was kept and why the rest was not, layer by layer.
  const auto& apt = db.reports[navdb::layer_airports];
  // The numbers below account for all 17: 8 written, and 2 + 1 + 1 + 2 + 3 = 9 skipped.
  EXPECT_EQ(apt.read, 17);
  EXPECT_EQ(apt.written, 8);
  // at() throws when the reason is absent, so a reworded reason fails the test instead of reading
  // as 0.
  EXPECT_EQ(apt.skipped.at("identifier longer than 5 characters"), 2);
  EXPECT_EQ(apt.skipped.at("closed airport"), 1);
  EXPECT_EQ(apt.skipped.at("position out of range"), 1);
  EXPECT_EQ(apt.skipped.at("position missing"), 2);
  EXPECT_EQ(apt.skipped.at("same point already read"), 3);
  const auto& vor = db.reports[navdb::layer_vors];
  EXPECT_EQ(vor.written, 3);
  // Stations that are neither VOR nor NDB still have to be counted somewhere; they go into the VOR
  // layer's report.
  EXPECT_EQ(vor.skipped.at("type DME is neither VOR nor NDB"), 1);
  EXPECT_EQ(vor.skipped.at("type TACAN is neither VOR nor NDB"), 1);
  EXPECT_EQ(vor.skipped.at("same point already read"), 1);
  EXPECT_EQ(vor.skipped.at("position out of range"), 1);
  const auto& ndb = db.reports[navdb::layer_ndbs];
  EXPECT_EQ(ndb.written, 3);
  EXPECT_EQ(ndb.skipped.at("identifier longer than 5 characters"), 1);
  EXPECT_EQ(ndb.skipped.at("position out of range"), 1);
  EXPECT_EQ(db.reports[navdb::layer_intersections].written, 2);
  EXPECT_EQ(map_points(navdb::layer_airports), 8);
  EXPECT_EQ(map_points(navdb::layer_intersections), 2);
  // One entry for each point written in the four layers: 8 airports, 3 VORs, 3 NDBs and 2
  // intersections.
  EXPECT_EQ(directory_.count, 16);
  // A point read ends up either written or under a single reason. Counting it twice, or dropping
  // it silently, would upset this sum.
  for (int l = 0; l < navdb::layer_count; ++l) {
    int32_t sum = db.reports[l].written;
    for (const auto& [reason, count] : db.reports[l].skipped) sum += count;
    EXPECT_EQ(sum, db.reports[l].read) << l;
  }

  // Declutter from the airport's type; the polar cap holds Svalbard.
  ASSERT_NE(find_on_map(navdb::layer_airports, "KSEA"), nullptr);
  EXPECT_EQ(find_on_map(navdb::layer_airports, "KSEA")->declutter, 2);
  EXPECT_EQ(find_on_map(navdb::layer_airports, "KBFI")->declutter, 1);
  EXPECT_EQ(find_on_map(navdb::layer_airports, "S43")->declutter, 0);
  EXPECT_EQ(find_on_map(navdb::layer_airports, "H1X")->declutter, 0);
  const navdb::map_record* ensb = find_on_map(navdb::layer_airports, "ENSB");
  ASSERT_NE(ensb, nullptr);
  EXPECT_EQ(navdb::world_cell_of(ensb->latitude, ensb->longitude), navdb::kPolarCapCell);
  const navdb::map_record* w55 = find_on_map(navdb::layer_airports, "W55");
  ASSERT_NE(w55, nullptr);
  // A float near 47 has steps of roughly 4e-6, so this tolerance holds only if the position keeps
  // double precision all the way through the file.
  EXPECT_NEAR(w55->latitude, 47.626, 1e-9);

  // Lookups by the direct-to entry, with the kind the unit derives.
  struct {
    // Five characters as typed, with the unused places filled by underscores.
    const char* entry;
    const char* ident;
    double lat;
    navdb::WaypointKind kind;
  } lookups[] = {
      {"KSEA_", "KSEA", 47.449001, navdb::kind_airport},
      {"SEA__", "SEA", 47.435398, navdb::kind_vor},
      {"RNT__", "RNT", 47.53, navdb::kind_ndb},
      {"ALDER", "ALDER", 47.468333333, navdb::kind_intersection},
      {"VOR1_", "VOR1", -34.0, navdb::kind_vor},
  };
  for (const auto& c : lookups) {
    // A fresh lookup for each entry, so that no match count or duplicate number carries over from
    // the one before.
    navdb::IdentLookup lookup = pending();
    navdb::dir_record record;
    ASSERT_TRUE(navdb::select_found(directory_, dir_path_.c_str(), c.entry, lookup, record))
        << c.entry;
    EXPECT_EQ(lookup.match_count, 1) << c.entry;
    char ident[6], kind[9];
    navdb::dir_record_ident(record, ident);
    navdb::dir_record_kind(record, kind);
    EXPECT_STREQ(ident, c.ident);
    EXPECT_NEAR(navdb::dir_record_latitude(record), c.lat, 1e-9) << c.entry;
    EXPECT_EQ(navdb::waypoint_kind_of(kind), c.kind) << c.entry;
  }

  // Two NDBs named MA: both offered, the second right after the first.
  navdb::IdentLookup lookup = pending();
  navdb::dir_record first, second;
  ASSERT_TRUE(navdb::select_found(directory_, dir_path_.c_str(), "MA___", lookup, first));
  EXPECT_EQ(lookup.match_count, 2);
  // The same lookup goes on to the second station: dup_mode is switched on and dup_number picks
  // it, counting from 1.
  lookup.dup_mode = true;
  lookup.dup_number = 2;
  lookup.lookup_pending = true;
  ASSERT_TRUE(navdb::select_found(directory_, dir_path_.c_str(), "MA___", lookup, second));
  // The order of equal identifiers is left open, so a set is compared. It also shows that the two
  // records differ, since the same record twice would leave only one latitude.
  std::set<double> lats = {navdb::dir_record_latitude(first), navdb::dir_record_latitude(second)};
  EXPECT_EQ(lats, (std::set<double>{30.6, -5.06}));

  std::string report = navdb_build::report_text(db);
  EXPECT_NE(report.find("mhapt.dat (airports): 8 written of 17 read"), std::string::npos) << report;
  EXPECT_NE(report.find("skipped 2: identifier longer than 5 characters"), std::string::npos);
}

// Only intersections have a source here. The other three layers must still get files that load,
// and the directory must hold the two fixes alone.
TEST_F(BuiltDatabase, LayerWithoutSourceGetsItsEmptyCells) {
  database db;
  std::string error;
  ASSERT_TRUE(navdb_build::read_fix_dat(fixture("fix.dat"), db, error));
  ASSERT_NO_FATAL_FAILURE(write_and_load(db));
  for (int l : {navdb::layer_airports, navdb::layer_vors, navdb::layer_ndbs}) {
    EXPECT_EQ(map_points(l), 0) << l;
    // That makes 632 bytes: 56, and 8 for each of the 72 cells, with no room for any point data.
    EXPECT_EQ(fs::file_size(dir_ / navdb::kMapFiles[l].name), 56u + 72u * 8u) << l;
  }
  EXPECT_EQ(directory_.count, 2);
  EXPECT_NE(navdb_build::report_text(db).find("no source, 72 empty cells"), std::string::npos);
}

TEST_F(BuiltDatabase, UnreadableSourceIsAnError) {
  database db;
  std::string error;
  EXPECT_FALSE(navdb_build::read_nav_dat((dir_ / "none.dat").string(), db, error));
  EXPECT_NE(error.find("none.dat"), std::string::npos);
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // reader opens it. It is valid JSON, but its outermost value is an object where the reader wants
  // an array.
  std::ofstream(dir_ / "bad.json") << "{\"not\": \"an array\"}";
  EXPECT_FALSE(navdb_build::read_airports_json((dir_ / "bad.json").string(), db, error));
}

TEST(Csv, QuotedFieldsKeepCommasQuotesAndLineBreaks) {
  // Covers both line endings: the first row ends in \r\n, the second in \n. A doubled quote stands
  // for one, a break inside quotes stays in the field, the comma before the last line end yields
  // an empty third field, and the final line end starts no further row.
  auto rows = navdb_build::parse_csv("a,\"b,c\",\"say \"\"hi\"\"\"\r\n1,\"two\nlines\",\n");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"a", "b,c", "say \"hi\""}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"1", "two\nlines", ""}));
}

// Counts rows of the given quoted types without the builder's own parser.
int count_types(const std::string& path, std::initializer_list<const char*> types) {
  // A file that cannot be opened gives 0, which the caller's lower limits turn into a failure.
  std::ifstream in(path);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    for (const char* t : types) {
      // The quotes and commas on both sides make the type match as a whole field: VOR does not
      // match VOR-DME or VORTAC.
      if (line.find(std::string(",\"") + t + "\",") != std::string::npos) {
        ++n;
        break;
      }
    }
  }
  return n;
}

TEST_F(BuiltDatabase, RealNavaidsFileBuildsAndReadsBack) {
  ASSERT_TRUE(fs::exists(kNavaids)) << "run from the repository root; " << kNavaids;
  database db;
  std::string error;
  ASSERT_TRUE(navdb_build::read_ourairports_navaids_csv(kNavaids, db, error)) << error;
  ASSERT_NO_FATAL_FAILURE(write_and_load(db));
  ASSERT_NO_FATAL_FAILURE(check_layout());

  const auto& vor = db.reports[navdb::layer_vors];
  const auto& ndb = db.reports[navdb::layer_ndbs];
  int vor_rows = count_types(kNavaids, {"VOR", "VOR-DME", "VORTAC"});
  int ndb_rows = count_types(kNavaids, {"NDB", "NDB-DME"});
  int other_rows = count_types(kNavaids, {"DME", "TACAN"});
  // Without a lower limit, two counts of 0 would agree and the test would pass on an empty file.
  EXPECT_GT(vor_rows, 1000);
  EXPECT_GT(ndb_rows, 1000);
  // DME and TACAN rows are read into the VOR layer's report and skipped there, so they belong in
  // its total.
  EXPECT_EQ(vor.read, vor_rows + other_rows);
  EXPECT_EQ(ndb.read, ndb_rows);
  for (const auto* r : {&vor, &ndb}) {
    int32_t sum = r->written;
    for (const auto& [reason, count] : r->skipped) sum += count;
    EXPECT_EQ(sum, r->read);
  }
  EXPECT_EQ(map_points(navdb::layer_vors), vor.written);
  EXPECT_EQ(map_points(navdb::layer_ndbs), ndb.written);
  EXPECT_EQ(map_points(navdb::layer_airports), 0);
  EXPECT_EQ(directory_.count, vor.written + ndb.written);

  // Every index entry finds itself, and duplicates run one after another.
  for (int32_t i = 0; i < directory_.count; i += 97) {
    const auto& e = directory_.index[i];
    // Only the letters are copied over the underscores, without their terminator, so SEA becomes
    // SEA__ and the array's own terminator stays in place.
    char entry[6] = "_____";
    std::memcpy(entry, e.ident, std::strlen(e.ident));
    navdb::IdentLookup lookup = pending();
    // The result is the file offset of the first record with this identifier, not an index; a
    // negative value means not found.
    int32_t first = navdb::find_ident(directory_, entry, lookup);
    ASSERT_GE(first, 0) << e.ident;
    ASSERT_LE(first, e.offset);
    // Matches lie side by side, so they span 179 bytes times their number: three of them cover 537
    // bytes from the first. The sampled entry must fall inside that span.
    ASSERT_LT(e.offset, first + 179 * lookup.match_count) << e.ident;
  }

  // A station everyone knows, where the file puts it.
  navdb::IdentLookup lookup = pending();
  navdb::dir_record record;
  // This first search is needed for match_count, which limits the loop below.
  ASSERT_TRUE(navdb::select_found(directory_, dir_path_.c_str(), "SEA__", lookup, record));
  bool seattle = false;
  for (int32_t d = 1; d <= lookup.match_count; ++d) {
    lookup.dup_mode = true;
    lookup.dup_number = d;
    lookup.lookup_pending = true;
    ASSERT_TRUE(navdb::select_found(directory_, dir_path_.c_str(), "SEA__", lookup, record));
    char kind[9];
    navdb::dir_record_kind(record, kind);
    // Other stations may share the identifier, so it is enough that one of the matches is a VOR
    // within a thousandth of a degree. West longitudes are negative, hence the plus sign.
    seattle |= std::fabs(navdb::dir_record_latitude(record) - 47.4354) < 0.001 &&
               std::fabs(navdb::dir_record_longitude(record) + 122.31) < 0.001 &&
               navdb::waypoint_kind_of(kind) == navdb::kind_vor;
  }
  EXPECT_TRUE(seattle);
}

// Which points an area keeps: countries from the OurAirports rows and the
// apt.dat country rows, a box for everything (also across the antimeridian).
TEST(Area, RegionAndBoxKeepOnlyTheirPoints) {
  struct Case {
    const char* region;  // or null
    const char* bbox;    // or null
    // Identifiers expected to remain in each layer. Fixes carry no country, so any region empties
    // their layer; in the last case that removes ALDER although it lies in the box, while MA
    // passes the region and falls outside the box. A point must satisfy both filters.
    std::set<std::string> airports, vors, ndbs, fixes;
  } cases[] = {
      {"US", nullptr, {"KSEA", "S43", "KBFI"}, {"SEA", "PAE"}, {"MA"}, {}},
      {"au,us", nullptr, {"KSEA", "S43", "KBFI", "YSSY"}, {"SEA", "PAE", "VOR1"}, {"MA"}, {}},
      {nullptr, "47,-123,48,-122", {"KSEA", "S43", "KBFI"}, {"SEA", "PAE"}, {}, {"ALDER"}},
      // West above east: the box runs across 180 degrees, from Sydney to Seattle.
      {nullptr,
       "-40,150,50,-120",
       {"KSEA", "S43", "KBFI", "YSSY"},
       {"SEA", "PAE", "VOR1"},
       {},
       {"ALDER", "SYDNY"}},
      {"US", "47,-123,48,-122", {"KSEA", "S43", "KBFI"}, {"SEA", "PAE"}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.region ? c.region : "-") + " " + (c.bbox ? c.bbox : "-"));
    database db;
    std::string error;
    // The filter has to be set before the sources are read: points are dropped during reading, and
    // the layers are examined with no step in between.
    if (c.region) {
      ASSERT_TRUE(navdb_build::parse_regions(c.region, db.filter, error)) << error;
    }
    if (c.bbox) {
      ASSERT_TRUE(navdb_build::parse_bbox(c.bbox, db.filter, error)) << error;
    }
    ASSERT_TRUE(navdb_build::read_ourairports_airports_csv(fixture("airports.csv"), db, error));
    ASSERT_TRUE(navdb_build::read_ourairports_navaids_csv(fixture("navaids.csv"), db, error));
    ASSERT_TRUE(navdb_build::read_fix_dat(fixture("fix.dat"), db, error));
    auto idents = [&](int layer) {
      std::set<std::string> out;
      for (const auto& p : db.layers[layer]) out.insert(p.ident);
      return out;
    };
    EXPECT_EQ(idents(navdb::layer_airports), c.airports);
    EXPECT_EQ(idents(navdb::layer_vors), c.vors);
    EXPECT_EQ(idents(navdb::layer_ndbs), c.ndbs);
    EXPECT_EQ(idents(navdb::layer_intersections), c.fixes);
    // Every point is still accounted for, filtered ones under their reason.
    for (int l = 0; l < navdb::layer_count; ++l) {
      int32_t sum = db.reports[l].written;
      for (const auto& [reason, count] : db.reports[l].skipped) sum += count;
      EXPECT_EQ(sum, db.reports[l].read) << l;
    }
    std::string report = navdb_build::report_text(db);
    EXPECT_EQ(report.back(), '\n');
    // rfind with position 0 can only match at the very start, so the area line must come first in
    // the report.
    EXPECT_EQ(report.rfind("area:", 0), 0u) << report;
    if (c.region) {
      EXPECT_NE(report.find("outside --region"), std::string::npos) << report;
      EXPECT_NE(report.find("no country in the source to match --region"), std::string::npos);
    }
  }
}

TEST(Area, AptDatCountryRowsAndClosedFields) {
  fs::path dir = fs::temp_directory_path() / "navdb_builder_apt_country";
  fs::create_directories(dir);
  // Position and country stand in 1302 rows after the airport's own row, so an airport can be
  // judged only when its rows have ended. For the last one, the 99 row marks that end.
  std::ofstream(dir / "apt.dat") << "I\n1100 Generated by hand\n\n"
                                    "1 433 0 0 KSEA Seattle Tacoma Intl\n"
                                    "1302 datum_lat 47.449001\n1302 datum_lon -122.308998\n"
                                    "1302 iso_country US\n"
                                    "1 100 0 0 CYVR Vancouver Intl\n"
                                    "1302 datum_lat 49.19\n1302 datum_lon -123.18\n"
                                    "1302 iso_country CA\n"
                                    "1 100 0 0 KOLD [X] Old Field\n"
                                    "1302 datum_lat 47.1\n1302 datum_lon -122.1\n"
                                    "1302 iso_country US\n99\n";
  database db;
  std::string error;
  ASSERT_TRUE(navdb_build::parse_regions("CA", db.filter, error));
  ASSERT_TRUE(navdb_build::read_apt_dat((dir / "apt.dat").string(), db, error)) << error;
  ASSERT_EQ(db.layers[navdb::layer_airports].size(), 1u);
  EXPECT_EQ(db.layers[navdb::layer_airports][0].ident, "CYVR");
  const auto& skipped = db.reports[navdb::layer_airports].skipped;
  // Only KSEA counts here. KOLD is in the US too, but is counted as closed, so that reason takes
  // precedence over the region.
  EXPECT_EQ(skipped.at("outside --region"), 1);
  EXPECT_EQ(skipped.at("closed airport"), 1);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

TEST(Area, MalformedRegionsAndBoxesAreRefused) {
  // An empty list, three letters, a digit, an empty item between two others, and nothing but empty
  // items.
  for (const char* region : {"", "USA", "U1", "US,,CA", ","}) {
    navdb_build::area_filter f;
    std::string error;
    EXPECT_FALSE(navdb_build::parse_regions(region, f, error)) << region;
    EXPECT_NE(error.find("--region"), std::string::npos) << region;
  }
  // The order is south, west, north, east. Refused are a wrong number of values, south above
  // north, latitudes beyond 90, longitudes beyond 180, and anything that is not a finite number;
  // 1e999 is too large for a double. West above east is not in the list, because it means a box
  // across the antimeridian.
  for (const char* box :
       {"", "1,2,3", "1,2,3,4,5", "48,-123,47,-122", "-91,0,0,10", "0,0,91,10", "0,-181,10,10",
        "0,0,10,181", "nan,0,10,10", "0,0,inf,10", "a,b,c,d", "1e999,0,10,10"}) {
    navdb_build::area_filter f;
    std::string error;
    EXPECT_FALSE(navdb_build::parse_bbox(box, f, error)) << box;
    // A refused box must not leave the filter switched on with partly read limits.
    EXPECT_FALSE(f.has_box) << box;
    EXPECT_NE(error.find("--bbox"), std::string::npos) << box;
  }
}

// A file of one kind given as the other, or of neither, is refused with what
// it lacks, before a single point of it is read.
TEST_F(BuiltDatabase, SourceWithTheWrongColumnsIsRefused) {
  // Writes the text into the test's folder and returns its path, so that a case can create its
  // file right inside the table.
  auto write = [&](const char* name, const std::string& text) {
    std::ofstream(dir_ / name) << text;
    return (dir_ / name).string();
  };
  // This header has all the columns an airports file must have, so a check for missing columns
  // would let it through. Only frequency_khz gives it away as a navaids file.
  std::string real_header =
      "\"id\",\"filename\",\"ident\",\"name\",\"type\",\"frequency_khz\",\"latitude_deg\","
      "\"longitude_deg\",\"elevation_ft\",\"iso_country\",\"dme_frequency_khz\","
      "\"associated_airport\"\n1,\"SEA\",\"SEA\",\"Seattle\",\"VORTAC\",116800,47.4,-122.3,354,"
      "\"US\",,\"KSEA\"\n";
  using reader = bool (*)(const std::string&, database&, std::string&);
  // The path is worked out while the table is built, so all files exist before the first case
  // runs. The said entries are fragments that must all appear in the error, in any order.
  struct Case {
    const char* what;
    reader read;
    std::string path;
    std::vector<std::string> said;
  } cases[] = {
      {"navaids as airports",
       navdb_build::read_ourairports_airports_csv,
       fixture("navaids.csv"),
       {"not an airports file", "this looks like a navaids file", "--navaids-csv"}},
      {"real navaids header as airports",
       navdb_build::read_ourairports_airports_csv,
       write("navaids_real.csv", real_header),
       {"this looks like a navaids file", "frequency_khz"}},
      {"airports as navaids",
       navdb_build::read_ourairports_navaids_csv,
       fixture("airports.csv"),
       {"not a navaids file", "lacks the column(s) frequency_khz", "looks like an airports file",
        "--airports-csv"}},
      {"other columns",
       navdb_build::read_ourairports_airports_csv,
       write("other.csv", "code,lat,lon\nKSEA,47,-122\n"),
       {"lacks the column(s) ident, type, name, latitude_deg, longitude_deg"}},
      {"some columns",
       navdb_build::read_ourairports_navaids_csv,
       write("some.csv", "ident,name,latitude_deg\nSEA,Seattle,47\n"),
       {"lacks the column(s) type, longitude_deg, frequency_khz"}},
      {"empty file",
       navdb_build::read_ourairports_airports_csv,
       write("empty.csv", ""),
       {"no header"}},
      {"json without positions",
       navdb_build::read_airports_json,
       write("bad.json", "[{\"ident\": \"KSEA\", \"type\": \"large_airport\", \"name\": \"x\"}]"),
       {"lacks the column(s) latitude_deg, longitude_deg"}},
  };
  for (const Case& c : cases) {
    database db;
    std::string error;
    EXPECT_FALSE(c.read(c.path, db, error)) << c.what;
    for (const std::string& s : c.said)
      EXPECT_NE(error.find(s), std::string::npos) << c.what << ": " << error;
    for (int l = 0; l < navdb::layer_count; ++l) EXPECT_TRUE(db.layers[l].empty()) << c.what;
  }
}

TEST_F(BuiltDatabase, MissingOutputFolderIsCreated) {
  database db;
  std::string error;
  ASSERT_TRUE(navdb_build::read_fix_dat(fixture("fix.dat"), db, error));
  // None of the three levels exists yet, so creating only the last one would not be enough.
  fs::path deep = dir_ / "not" / "there" / "yet";
  ASSERT_TRUE(navdb_build::write_database(db, deep.string(), error)) << error;
  // Only fixes were read, yet the files of all the layers are expected.
  for (int l = 0; l < navdb::layer_count; ++l)
    EXPECT_TRUE(fs::exists(deep / navdb::kMapFiles[l].name)) << l;
  EXPECT_TRUE(fs::exists(deep / navdb::kDirFileName));
  // A file where the folder should be is an error, not a silent success.
  std::ofstream(dir_ / "plain") << "x";
  // No folder can be created below a regular file, so this fails on any system, and the message
  // has to name the path concerned.
  EXPECT_FALSE(navdb_build::write_database(db, (dir_ / "plain" / "sub").string(), error));
  EXPECT_NE(error.find("plain"), std::string::npos) << error;
}

}  // namespace
