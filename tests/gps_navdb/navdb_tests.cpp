// The database reader against hand-made files, good and damaged.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "gps/navdb/navdb.h"

namespace {

namespace fs = std::filesystem;

// Little-endian bytes of a file under construction.
struct Bytes {
  std::string s;
  // The value goes through uint32_t before the shifts, so a negative count such as -1 comes out as
  // four FF bytes, lowest byte first. Returning the object lets a header be written as one chain.
  Bytes& i32(int32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(char((uint32_t(v) >> (8 * i)) & 0xFF));
    return *this;
  }
  // The double is copied as it lies in memory, so the files come out little-endian on a
  // little-endian host with 8-byte doubles.
  Bytes& f64(double v) {
    char b[8];
    std::memcpy(b, &v, 8);
    s.append(b, 8);
    return *this;
  }
  // Appends exactly `width` bytes, cutting a longer text and filling a shorter one with NULs. A
  // text as long as its field therefore gets no terminator, which the tests use to check that the
  // reader supplies its own.
  Bytes& text(const std::string& t, size_t width) {
    std::string f = t.substr(0, width);
    f.resize(width, '\0');
    s += f;
    return *this;
  }
};

// Gives a test its own folder for database files plus one map database and one directory. Tests
// load into these two objects repeatedly without freeing in between, so they also check that a
// load replaces or clears what the previous one left.
class NavdbFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Several tests write the same file names, such as mhdir.dat, so the folder carries the test's
    // name to keep them apart when they run in parallel.
    dir_ = fs::temp_directory_path() /
           ("gps_navdb_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(dir_);
  }
  // Frees both objects whatever the test did with them, so the free functions must accept an
  // object that was never loaded, failed to load or was already freed.
  void TearDown() override {
    navdb::free_map_db(db_);
    navdb::free_directory(directory_);
    // The overload with an error code does not throw when the folder can't be removed.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Writes the bytes unchanged (binary mode, so no newline translation) and returns the full path.
  // Writing the same name again replaces the old content, which the case loops rely on.
  std::string write(const std::string& name, const std::string& content) {
    std::string path = (dir_ / name).string();
    FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
    return path;
  }

  fs::path dir_;
  navdb::MapDb db_{};
  navdb::Directory directory_{};
};

// A map database with `cells` cells; cell 1 holds two points.
Bytes map_file(const char* magic, int32_t cells) {
  Bytes b;
  // The header is 56 bytes: the magic in 52, then the cell count. A cell follows as its number and
  // record count (8 bytes) and its records of 32 bytes, three doubles and an 8-byte identifier.
  // With 72 cells the file has 56 + 72 * 8 + 2 * 32 = 696 bytes.
  b.text(magic, 52).i32(cells);
  for (int32_t i = 0; i < cells; ++i) {
    b.i32(i).i32(i == 1 ? 2 : 0);
    if (i == 1) {
      b.f64(47.5).f64(-122.3).f64(2).text("KSEA", 8);
      b.f64(-33.9).f64(151.2).f64(0).text("ABCDEFGH", 8);  // no NUL in its field
    }
  }
  return b;
}

// The expected number is 12 * row + column, with rows counted from -90 and columns from -180. A
// latitude on a border belongs to the row nearer the equator, and 0 to the northern one: 30 north
// gives 3 * 12 + 6 = 42, while 30.0001 gives 4 * 12 + 6 = 54. Longitude 180 stays in the last
// column instead of opening a thirteenth, and anything above 60 north is cell 71 whatever its
// longitude.
TEST(WorldCell, NumbersThirtyDegreeSquaresAndThePolarCap) {
  struct {
    double lat, lon;
    int cell;
  } cases[] = {
      {30, 0, 42},       {30.0001, 0, 54}, {30, -0.0001, 41}, {0, 0, 42},
      {60, 0, 54},       {60.0001, 0, 71}, {89, -179, 71},    {61, 170, 71},
      {-0.0001, 0, 30},  {-30, 0, 30},     {-30.0001, 0, 18}, {-60.0001, 0, 6},
      {-90, -180, 0},    {0, 180, 47},     {0, 150.0001, 47}, {59, -150.0001, 48},
      {-89, 179.99, 11},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(navdb::world_cell_of(c.lat, c.lon), c.cell) << c.lat << "," << c.lon;
  }
}

TEST_F(NavdbFiles, MapDatabaseLoadsItsCellsAndKeepsIdentifiersTerminated) {
  std::string path = write("mhvor.dat", map_file("VORDATA", 72).s);
  ASSERT_TRUE(navdb::load_map_db(db_, path.c_str(), "VORDATA"));
  EXPECT_TRUE(db_.loaded);
  EXPECT_EQ(db_.cell_count, 72);

  const navdb::map_record* records = nullptr;
  int32_t count = -1;
  ASSERT_TRUE(navdb::cell_records(db_, 1, &records, &count));
  ASSERT_EQ(count, 2);
  EXPECT_DOUBLE_EQ(records[0].latitude, 47.5);
  EXPECT_DOUBLE_EQ(records[0].longitude, -122.3);
  EXPECT_DOUBLE_EQ(records[0].declutter, 2);
  EXPECT_STREQ(records[0].ident, "KSEA");
  // The eighth character gives way to the terminator, because the field in the file is full.
  EXPECT_STREQ(records[1].ident, "ABCDEFG");

  // An empty cell is a successful lookup with count 0 and no records, while a number outside 0..71
  // fails. Callers can tell the two apart by the return value.
  ASSERT_TRUE(navdb::cell_records(db_, 71, &records, &count));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(records, nullptr);
  for (int32_t bad : {-1, 72, INT32_MAX, INT32_MIN}) {
    EXPECT_FALSE(navdb::cell_records(db_, bad, &records, &count)) << bad;
  }
}

// Every record of a cell sits in exactly one strip: the strip its longitude
// falls in, south to north (one latitude in file order, a latitude that is no
// number last), or, with a longitude that is no number or lies outside the
// cell (a damaged file), after the strips in file order, where every draw
// visits it. Cell 42 spans 0..30 degrees east; the polar cap all longitudes.
TEST_F(NavdbFiles, StripsHoldEveryRecordOnceByLongitude) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Point {
    double lon;
    int strip;  // navdb::kStrips: after the strips
    double lat = 10;
  };
  // Sixty strips over 30 degrees are half a degree wide: 0.49 falls in strip 0, 0.5 in strip 1,
  // and 14.99 in 29. The eastern edge, 30.0, would compute as 60 and is held in strip 59. Strip 0
  // must come out as records 17, 4, 1, 15 (latitudes -5, 3, 12, 12), and strip 30 as 14, 3, 16,
  // 11, with minus infinity first and the NaN last.
  const Point cell42[] = {{29.9, 59},      {0.0, 0, 12}, {30.0, 59},       {15.0, 30, 11},
                          {0.49, 0, 3},    {0.5, 1},     {nan, 60, 25},    {-0.1, 60, 2},
                          {31, 60},        {inf, 60},    {14.99, 29},      {15.0, 30, nan},
                          {-inf, 60},      {1e300, 60},  {15.1, 30, -inf}, {0.2, 0, 12},
                          {15.05, 30, 11}, {0.3, 0, -5}};
  // The cap spans 360 degrees, so its strips are 6 degrees wide: longitude 0 gives 180 / 6 = 30,
  // and 175.9 gives 355.9 / 6, rounded down to 59.
  const Point cap[] = {{-180, 0, 80}, {180, 59}, {0, 30}, {-179.9, 0, 65}, {175.9, 59}, {nan, 60}};
  auto cell_bytes = [](Bytes& b, int32_t number, const Point* points, size_t n) {
    b.i32(number).i32(int32_t(n));
    for (size_t i = 0; i < n; ++i) {
      // A point of the cap that keeps the default latitude is written at 70, since 10 would lie
      // outside the cap. The order check below compares the table's values, so don't put a default
      // and an explicit latitude in the same strip of the cap.
      const double lat = number == 71 && points[i].lat == 10 ? 70 : points[i].lat;
      b.f64(lat).f64(points[i].lon).f64(1).text("P" + std::to_string(i), 8);
    }
  };
  Bytes b;
  b.text("VORDATA", 52).i32(72);
  for (int32_t i = 0; i < 72; ++i) {
    if (i == 42)
      cell_bytes(b, i, cell42, std::size(cell42));
    else if (i == 71)
      cell_bytes(b, i, cap, std::size(cap));
    else
      b.i32(i).i32(0);
  }
  ASSERT_TRUE(navdb::load_map_db(db_, write("mhvor.dat", b.s).c_str(), "VORDATA"));
  struct CellCase {
    int32_t cell;
    const Point* points;
    size_t n;
  } const cases[] = {{42, cell42, std::size(cell42)}, {71, cap, std::size(cap)}};
  for (const CellCase& c : cases) {
    SCOPED_TRACE(c.cell);
    const navdb::CellIndex* index = navdb::cell_index(db_, c.cell);
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->start[0], 0);
    std::vector<int> seen(c.n, 0);
    // The extra round, k equal to kStrips, covers the records after the strips. There is no
    // further start to end it, so its end is the cell's record count.
    for (int k = 0; k <= navdb::kStrips; ++k) {
      const int32_t end = k < navdb::kStrips ? index->start[k + 1] : int32_t(c.n);
      ASSERT_LE(index->start[k], end) << k;
      for (int32_t at = index->start[k]; at < end; ++at) {
        const int32_t r = index->order[at];
        // These must be ASSERTs, because the record number is used next to index `seen` and the
        // points.
        ASSERT_GE(r, 0);
        ASSERT_LT(r, int32_t(c.n));
        ++seen[size_t(r)];
        EXPECT_EQ(c.points[r].strip, k) << "record " << r;
        if (at == index->start[k]) continue;
        const int32_t q = index->order[at - 1];
        const double a = c.points[q].lat, b = c.points[r].lat;
        // Neighbours with equal latitudes, or both NaN, must keep file order, as must everything
        // after the strips. Otherwise the latitude must rise or the later one be NaN. NaN compares
        // false with everything, itself included, hence the explicit tests; a number following a
        // NaN fails.
        if (k == navdb::kStrips || a == b || (std::isnan(a) && std::isnan(b)))
          EXPECT_LT(q, r) << "file order in strip " << k;
        else
          EXPECT_TRUE(a < b || std::isnan(b))
              << "south to north in strip " << k << ": " << a << " before " << b;
      }
    }
    // Together with the contiguous ranges above, a count of exactly 1 shows that no record is lost
    // or listed twice.
    for (size_t r = 0; r < c.n; ++r) EXPECT_EQ(seen[r], 1) << "record " << r;
  }
  // The same cell asked again keeps its strips; empty and unknown cells have none.
  EXPECT_EQ(navdb::cell_index(db_, 42), navdb::cell_index(db_, 42));
  EXPECT_EQ(navdb::cell_index(db_, 0), nullptr);
  for (int32_t bad : {-1, 72, INT32_MAX, INT32_MIN})
    EXPECT_EQ(navdb::cell_index(db_, bad), nullptr);
}

TEST_F(NavdbFiles, MapDatabaseWithoutCellsIsLoadedAndEveryLookupFails) {
  // A negative count is treated like zero: the load succeeds and cell_count reads 0, not -5. The
  // output pointers may be null here.
  for (int32_t cells : {0, -5}) {
    std::string path = write("mhapt.dat", Bytes().text("FSMAPDATA", 52).i32(cells).s);
    ASSERT_TRUE(navdb::load_map_db(db_, path.c_str(), "FSMAPDATA")) << cells;
    EXPECT_TRUE(db_.loaded);
    EXPECT_EQ(db_.cell_count, 0);
    EXPECT_FALSE(navdb::cell_records(db_, 0, nullptr, nullptr));
    EXPECT_FALSE(navdb::cell_records(db_, 42, nullptr, nullptr));
  }
}

TEST_F(NavdbFiles, DamagedMapDatabasesLoadAsEmptyAndAGoodFileLoadsAfterwards) {
  std::string good = map_file("NDBDATA", 72).s;
  Bytes huge_cells;
  // The file ends after its header, yet claims 0x10000000 cells. At 8 bytes per cell header that
  // is 2^31 bytes, one more than a signed 32-bit size can hold, so the bound check must not be
  // done in that width.
  huge_cells.text("NDBDATA", 52).i32(0x10000000);
  Bytes huge_records;
  // Cell 0 claims 0x7FFFFFFF records. At 32 bytes apiece the product exceeds 32 bits, where it
  // would wrap to a small value.
  huge_records.text("NDBDATA", 52).i32(72).i32(0).i32(0x7FFFFFFF);
  Bytes out_of_order;
  // The cells are numbered 0, 2, 1. All are empty and the sizes fit, so the numbering is the only
  // reason to refuse the file.
  out_of_order.text("NDBDATA", 52).i32(3).i32(0).i32(0).i32(2).i32(0).i32(1).i32(0);
  Bytes negative;
  negative.text("NDBDATA", 52).i32(2).i32(0).i32(0).i32(1).i32(-1);
  // The 52 magic bytes hold no NUL, and the cell count after them is 0. The magic comparison has
  // to stop at the end of the field.
  std::string no_nul(52, 'N');
  no_nul += std::string(4, '\0');

  // The cut at 56 + 8 + 8 + 40 keeps the header, two cell headers, one whole record and 8 bytes of
  // the second. The last case loses just the record count of cell 71.
  struct {
    const char* what;
    std::string content;
  } cases[] = {
      {"empty file", ""},
      {"short header", good.substr(0, 40)},
      {"wrong magic", Bytes().text("VORDATA", 52).i32(0).s},
      {"magic without its NUL", no_nul},
      {"cell count past the file", huge_cells.s},
      {"record count past the file", huge_records.s},
      {"cells out of order", out_of_order.s},
      {"negative record count", negative.s},
      {"truncated in the records", good.substr(0, 56 + 8 + 8 + 40)},
      {"truncated before the last cell", good.substr(0, good.size() - 4)},
  };
  for (const auto& c : cases) {
    std::string path = write("mhndb.dat", c.content);
    // A failed load must leave the object fully reset, not holding the cells read before the
    // damage was met.
    EXPECT_FALSE(navdb::load_map_db(db_, path.c_str(), "NDBDATA")) << c.what;
    EXPECT_FALSE(db_.loaded) << c.what;
    EXPECT_EQ(db_.cell_count, 0) << c.what;
    EXPECT_EQ(db_.cells, nullptr) << c.what;
    EXPECT_FALSE(navdb::cell_records(db_, 0, nullptr, nullptr)) << c.what;
  }
  std::string path = write("mhndb.dat", good);
  EXPECT_TRUE(navdb::load_map_db(db_, path.c_str(), "NDBDATA"));
  EXPECT_EQ(db_.cell_count, 72);
}

TEST_F(NavdbFiles, FreedDatabaseIsResetAndLoadsAgain) {
  std::string path = write("mhwpt.dat", map_file("WPTDATA", 72).s);
  ASSERT_TRUE(navdb::load_map_db(db_, path.c_str(), "WPTDATA"));
  navdb::free_map_db(db_);
  EXPECT_FALSE(db_.loaded);
  EXPECT_EQ(db_.cell_count, 0);
  EXPECT_EQ(db_.cells, nullptr);
  navdb::free_map_db(db_);  // twice is harmless
  ASSERT_TRUE(navdb::load_map_db(db_, path.c_str(), "WPTDATA"));
  int32_t count = 0;
  EXPECT_TRUE(navdb::cell_records(db_, 1, nullptr, &count));
  EXPECT_EQ(count, 2);
}

TEST_F(NavdbFiles, MissingMapDatabaseIsReportedOnStderr) {
  // The module file is not created: its path serves to name the folder in which the databases are
  // looked for.
  std::string module = (dir_ / "mh409qr1.dll").string();
  std::string expected_path = (dir_ / "mhapt.dat").string();
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(navdb::load_map_layer(db_, module.c_str(), navdb::layer_airports));
  std::string err = ::testing::internal::GetCapturedStderr();
  // The whole message is compared, so its wording, quotes and final newline are fixed by this
  // test. The reason is taken from strerror, because its text differs between platforms.
  EXPECT_EQ(err,
            "Failed to open output file '" + expected_path + "' : " + std::strerror(ENOENT) + "\n");
  EXPECT_FALSE(db_.loaded);
  EXPECT_EQ(db_.cell_count, 0);
}

TEST_F(NavdbFiles, LayersLoadFromTheModulesFolder) {
  // Name and magic come from the same table the reader is tested against, indexed by layer number,
  // so the table's order must match MapLayer.
  for (int l = 0; l < navdb::layer_count; ++l) {
    write(navdb::kMapFiles[l].name, map_file(navdb::kMapFiles[l].magic, 72).s);
  }
  std::string module = (dir_ / "mh409qr1.dll").string();
  for (int l = 0; l < navdb::layer_count; ++l) {
    navdb::MapDb db{};
    EXPECT_TRUE(navdb::load_map_layer(db, module.c_str(), navdb::MapLayer(l))) << l;
    navdb::free_map_db(db);
  }
  // Each file is checked for its own magic.
  write("mhndb.dat", map_file("VORDATA", 72).s);
  EXPECT_FALSE(navdb::load_map_layer(db_, module.c_str(), navdb::layer_ndbs));
}

TEST(DatabasePath, ReplacesTheModulesFileNameWithinTheBound) {
  char out[32];
  // The folder ends at the last separator of either kind, even when both occur in one path. A
  // module without a folder gives the bare file name.
  struct {
    const char* module;
    const char* expected;
  } cases[] = {
      {"C:\\FS\\Gauges\\mh409qr1.dll", "C:\\FS\\Gauges\\mhdir.dat"},
      {"/sim/gauges/mh409qr1.so", "/sim/gauges/mhdir.dat"},
      {"C:\\FS/Gauges\\x.dll", "C:\\FS/Gauges\\mhdir.dat"},
      {"C:\\FS\\Gau/ges.dll", "C:\\FS\\Gau/mhdir.dat"},
      {"mh409qr1.dll", "mhdir.dat"},
      {"", "mhdir.dat"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(navdb::database_path(out, sizeof out, c.module, "mhdir.dat")) << c.module;
    EXPECT_STREQ(out, c.expected);
  }
  // 22 characters of folder and 9 of name fill 32 bytes exactly with the NUL.
  EXPECT_TRUE(navdb::database_path(out, sizeof out, "C:\\aaaaaaaaaaaaaaaaaa\\m.dll", "mhdir.dat"));
  EXPECT_STREQ(out, "C:\\aaaaaaaaaaaaaaaaaa\\mhdir.dat");
  // One more character of folder needs 33 bytes. The result is then an empty string, not a
  // shortened path that could name another file.
  EXPECT_FALSE(
      navdb::database_path(out, sizeof out, "C:\\aaaaaaaaaaaaaaaaaaa\\m.dll", "mhdir.dat"));
  EXPECT_STREQ(out, "");
  EXPECT_FALSE(navdb::database_path(out, sizeof out, nullptr, "mhdir.dat"));
  // With a size of 0 there is no room even for the terminator, so the buffer must be left alone.
  EXPECT_FALSE(navdb::database_path(out, 0, "x.dll", "mhdir.dat"));
}

// ---- directory ------------------------------------------------------------------

struct DirFixtureEntry {
  std::string ident;
  double lat, lon;
  std::string kind;
};

// The group depends on the first character alone.
int group_of(const std::string& ident) { return navdb::ident_group(ident[0]); }

// A directory in the builder's layout: sorted index, records in index order.
Bytes directory_file(const std::vector<DirFixtureEntry>& entries, int32_t override_offset_of = -1,
                     int32_t override_offset = 0) {
  // Layout: magic and title fill bytes 0 to 51, the group starts 52 to 195, the index count 196 to
  // 199. From 200 come index entries of 10 bytes (identifier 6, offset 4), then records of 6 + 149
  // + 8 + 8 + 8 = 179 bytes. Other tests patch the file at these positions.
  Bytes b;
  b.text("DIRTODATA", 10).text("test directory", 42);
  size_t pos = 0;
  // A group's start is the first entry whose group is not lower, so an empty group gets the start
  // of the next one, and a group ends where its successor starts. `pos` only moves forward, which
  // requires sorted entries. In the fixture K starts at 1 and L at 3, where the first MA stands.
  for (int g = 0; g < navdb::kGroups; ++g) {
    while (pos < entries.size() && group_of(entries[pos].ident) < g) ++pos;
    b.i32(int32_t(pos));
  }
  int32_t n = int32_t(entries.size());
  b.i32(n);
  int32_t base = 200 + 10 * n;
  for (int32_t i = 0; i < n; ++i) {
    // The override changes one index entry's offset and leaves the records where they are, so a
    // test can make index and records disagree.
    b.text(entries[i].ident, 6).i32(i == override_offset_of ? override_offset : base + 179 * i);
  }
  for (const auto& e : entries) {
    b.text(e.ident, 6).text("", 149).f64(e.lat).f64(e.lon).text(e.kind, 8);
  }
  return b;
}

// Sorted as the builder sorts, with a run of fillers between the groups.
std::vector<DirFixtureEntry> fixture_entries() {
  // The tests address entries by position: KSE is 1, KSEA 2, the three MA 3 to 5, Q00 to Q29 6 to
  // 35, and Z9 36. Inserting an entry shifts these numbers and the total of 37.
  std::vector<DirFixtureEntry> e = {
      {"0AB", 1, 2, "ISC"},      {"KSE", 10, 20, "NDB"},  {"KSEA", 47.45, -122.3, "APT"},
      {"MA", 31, 32, "VOR/DME"}, {"MA", -31, -32, "NDB"}, {"MA", 41, 42, "ISC"},
  };
  for (int i = 0; i < 30; ++i) {
    char ident[8];
    std::snprintf(ident, sizeof ident, "Q%02d", i);
    e.push_back({ident, double(i), double(-i), "NDB"});
  }
  e.push_back({"Z9", 5, 6, "APT"});
  return e;
}
const std::vector<DirFixtureEntry> kEntries = fixture_entries();
// Must stay below kEntries: globals of one source file are initialised in order, and this one
// needs the final size. With 37 entries it is 200 + 370 = 570.
const int32_t kBase = 200 + 10 * int32_t(kEntries.size());
int32_t record_at(int i) { return kBase + 179 * i; }

// A lookup as it stands before the first search: no match yet, duplicate 1 wanted (they count from
// one), and the mark set that makes select_found search and read.
navdb::IdentLookup pending_lookup() {
  navdb::IdentLookup l{};
  l.first_match = -1;
  l.dup_number = 1;
  l.lookup_pending = true;
  return l;
}

TEST_F(NavdbFiles, DirectoryFindsExactIdentifiersWithinTheirGroup) {
  std::string path = write("mhdir.dat", directory_file(kEntries).s);
  ASSERT_TRUE(navdb::load_directory(directory_, path.c_str()));
  EXPECT_EQ(directory_.count, 37);
  EXPECT_STREQ(directory_.magic, "DIRTODATA");

  // Underscores stand for positions not filled in. A match needs the whole identifier: KS finds
  // neither KSE nor KSEA, and KSEAX does not fall back to KSEA.
  struct {
    const char* text;
    int32_t offset;
    int32_t count;
  } cases[] = {
      {"KSE__", record_at(1), 1},  // the empty positions end the key: not KSEA
      {"KSEA_", record_at(2), 1},
      {"MA___", record_at(3), 3},
      {"0AB__", record_at(0), 1},
      {"Q17__", record_at(6 + 17), 1},
      {"Z9___", record_at(36), 1},
      {"Z____", -1, 0},
      {"KS___", -1, 0},
      {"KSEAX", -1, 0},
  };
  for (const auto& c : cases) {
    navdb::IdentLookup lookup = pending_lookup();
    EXPECT_EQ(navdb::find_ident(directory_, c.text, lookup), c.offset) << c.text;
    EXPECT_EQ(lookup.match_count, c.count) << c.text;
    EXPECT_EQ(lookup.entry_found, c.count > 0) << c.text;
  }

  // A first character without a group is not searched at all.
  for (const char* text : {"_____", "a____", "-AB__", ""}) {
    navdb::IdentLookup lookup = pending_lookup();
    // Values no search would give here, so that finding them unchanged proves the lookup was left
    // untouched.
    lookup.match_count = 9;
    lookup.entry_found = true;
    EXPECT_EQ(navdb::find_ident(directory_, text, lookup), -1) << text;
    EXPECT_EQ(lookup.match_count, 9) << text;
    EXPECT_TRUE(lookup.entry_found) << text;
  }
}

TEST_F(NavdbFiles, SmallDirectoryFindsItsLateGroups) {
  // Fewer entries than the group number of "Z": still found.
  std::string path =
      write("mhdir.dat", directory_file({{"KSE", 1, 2, "APT"}, {"Z9", 3, 4, "NDB"}}).s);
  ASSERT_TRUE(navdb::load_directory(directory_, path.c_str()));
  navdb::IdentLookup lookup = pending_lookup();
  EXPECT_EQ(navdb::find_ident(directory_, "Z9___", lookup), 200 + 20 + 179);
  EXPECT_EQ(navdb::find_ident(directory_, "KSE__", lookup), 200 + 20);
}

TEST_F(NavdbFiles, DuplicatesAreRecordsOneAfterAnotherInIndexOrder) {
  // The second "MA" index entry names some other offset; duplicate 2 is still
  // the record right after the first one.
  std::string path = write("mhdir.dat", directory_file(kEntries, 4, record_at(0)).s);
  ASSERT_TRUE(navdb::load_directory(directory_, path.c_str()));

  navdb::IdentLookup lookup = pending_lookup();
  navdb::dir_record found;
  ASSERT_TRUE(navdb::select_found(directory_, path.c_str(), "MA___", lookup, found));
  EXPECT_EQ(lookup.match_count, 3);
  EXPECT_FALSE(lookup.lookup_pending);
  EXPECT_DOUBLE_EQ(navdb::dir_record_latitude(found), 31);

  struct {
    int32_t dup;
    double lat, lon;
    navdb::WaypointKind kind;
  } dups[] = {{1, 31, 32, navdb::kind_vor},
              {2, -31, -32, navdb::kind_ndb},
              {3, 41, 42, navdb::kind_intersection}};
  for (const auto& d : dups) {
    lookup.dup_mode = true;
    lookup.dup_number = d.dup;
    // The previous call cleared the mark, so it has to be set again for the new duplicate to be
    // read. The first MA lies at 570 + 3 * 179 = 1107, duplicate 2 at 1286 and duplicate 3 at
    // 1465.
    lookup.lookup_pending = true;
    ASSERT_TRUE(navdb::select_found(directory_, path.c_str(), "MA___", lookup, found)) << d.dup;
    EXPECT_DOUBLE_EQ(navdb::dir_record_latitude(found), d.lat);
    EXPECT_DOUBLE_EQ(navdb::dir_record_longitude(found), d.lon);
    char ident[6], kind[9];
    navdb::dir_record_ident(found, ident);
    navdb::dir_record_kind(found, kind);
    EXPECT_STREQ(ident, "MA");
    EXPECT_EQ(navdb::waypoint_kind_of(kind), d.kind);
  }

  // Without the lookup mark nothing is read again.
  std::memset(found.bytes, 0x55, sizeof found.bytes);
  EXPECT_TRUE(navdb::select_found(directory_, path.c_str(), "MA___", lookup, found));
  EXPECT_EQ(found.bytes[0], 0x55);
}

TEST_F(NavdbFiles, UnreadableDirectoryRecordCountsAsNotFound) {
  // The index points past the end of the file.
  std::string path = write("mhdir.dat", directory_file(kEntries, 1, 100000).s);
  ASSERT_TRUE(navdb::load_directory(directory_, path.c_str()));

  navdb::IdentLookup lookup = pending_lookup();
  navdb::dir_record found;
  std::memset(found.bytes, 0x55, sizeof found.bytes);
  // The identifier is in the index, but its offset, 100000, lies beyond the 7193 bytes of the
  // file. The failed read turns the match back into not found and clears the record, so no stale
  // bytes can be shown.
  EXPECT_FALSE(navdb::select_found(directory_, path.c_str(), "KSE__", lookup, found));
  EXPECT_FALSE(lookup.entry_found);
  EXPECT_EQ(lookup.first_match, -1);
  for (uint8_t b : found.bytes) ASSERT_EQ(b, 0);
  // Not found on later draws either, without a new read.
  EXPECT_FALSE(navdb::select_found(directory_, path.c_str(), "KSE__", lookup, found));

  // A duplicate number past the file's range is no offset at all.
  EXPECT_EQ(navdb::duplicate_offset(INT32_MAX - 10, 2), -1);
  EXPECT_EQ(navdb::duplicate_offset(1000, 3), 1000 + 2 * 179);
  EXPECT_FALSE(navdb::read_dir_record(path.c_str(), -1, found));
  EXPECT_FALSE(navdb::read_dir_record((dir_ / "none.dat").string().c_str(), 0, found));
}

TEST_F(NavdbFiles, DirectoryTextFieldsAreReadWithinTheirWidths) {
  Bytes b;
  b.text("DIRTODATA", 10).text("", 42);
  for (int g = 0; g < navdb::kGroups; ++g) b.i32(0);
  b.i32(1);
  b.s += "ABCDEF";  // six characters, no NUL in the field
  // With a single index entry the records begin at 200 + 10 = 210.
  b.i32(210);
  b.s += std::string("QWERTY");
  b.text("", 149).f64(1).f64(2);
  b.s += "VOR/DMEX";  // eight characters, no NUL
  std::string path = write("mhdir.dat", b.s);
  ASSERT_TRUE(navdb::load_directory(directory_, path.c_str()));
  EXPECT_STREQ(directory_.index[0].ident, "ABCDE");

  navdb::dir_record record;
  ASSERT_TRUE(navdb::read_dir_record(path.c_str(), 210, record));
  char ident[6], kind[9];
  navdb::dir_record_ident(record, ident);
  navdb::dir_record_kind(record, kind);
  // The identifier buffer holds five characters and a NUL, so the sixth is dropped. The kind
  // buffer has nine bytes and keeps all eight.
  EXPECT_STREQ(ident, "QWERT");
  EXPECT_STREQ(kind, "VOR/DMEX");
  EXPECT_EQ(navdb::waypoint_kind_of(kind), navdb::kind_ndb);

  struct {
    const char* text;
    navdb::WaypointKind kind;
  } kinds[] = {{"APT", navdb::kind_airport}, {"ISC", navdb::kind_intersection},
               {"VOR/DME", navdb::kind_vor}, {"NDB", navdb::kind_ndb},
               {"VOR", navdb::kind_ndb},     {"", navdb::kind_ndb}};
  // Kinds are matched as whole strings, and whatever is not recognised counts as an NDB, including
  // a plain VOR and the empty text.
  for (const auto& k : kinds) EXPECT_EQ(navdb::waypoint_kind_of(k.text), k.kind) << k.text;
}

TEST_F(NavdbFiles, DamagedDirectoriesLoadSafely) {
  std::string good = directory_file(kEntries).s;
  // Replaces the index count at byte 196 and leaves the rest of the file as it is.
  auto with_count = [&](int32_t n) {
    std::string s = good;
    Bytes c;
    c.i32(n);
    s.replace(196, 4, c.s);
    return s;
  };
  // The count "a little past" is the smallest that cannot fit: 6993 bytes follow the header,
  // enough for 699 entries, so 700 is refused. A file that ends right after its index still loads,
  // because records are read from the file later, when one is selected.
  struct {
    const char* what;
    std::string content;
    bool loads;
  } cases[] = {
      {"empty file", "", false},
      {"short header", good.substr(0, 199), false},
      {"index count past the file", with_count(0x7FFFFFFF), false},
      {"index count a little past the file", with_count(int32_t((good.size() - 200) / 10 + 1)),
       false},
      {"negative index count", with_count(-1), false},
      {"index cut short", good.substr(0, 200 + 35), false},
      {"no records after the index", good.substr(0, size_t(kBase)), true},
  };
  for (const auto& c : cases) {
    std::string path = write("mhdir.dat", c.content);
    EXPECT_EQ(navdb::load_directory(directory_, path.c_str()), c.loads) << c.what;
    EXPECT_EQ(directory_.loaded, c.loads) << c.what;
    if (!c.loads) {
      EXPECT_EQ(directory_.count, 0) << c.what;
      EXPECT_EQ(directory_.index, nullptr) << c.what;
    }
    navdb::IdentLookup lookup = pending_lookup();
    navdb::find_ident(directory_, "KSE__", lookup);  // must not read outside the index
  }

  // A wrong magic loads, empty.
  std::string wrong = good;
  wrong[0] = 'X';
  std::string path = write("mhdir.dat", wrong);
  ASSERT_TRUE(navdb::load_directory(directory_, path.c_str()));
  EXPECT_EQ(directory_.count, 0);
  navdb::IdentLookup lookup = pending_lookup();
  EXPECT_EQ(navdb::find_ident(directory_, "KSE__", lookup), -1);

  // A missing file must also clear what the successful load just before it left behind.
  EXPECT_FALSE(navdb::load_directory(directory_, (dir_ / "missing.dat").string().c_str()));
  EXPECT_FALSE(directory_.loaded);
}

TEST_F(NavdbFiles, GroupStartsFromTheFileAreKeptInsideTheIndex) {
  std::string good = directory_file(kEntries).s;
  // Overwrites a group's start and the following group's start, which serves as its end.
  auto with_starts = [&](int group, int32_t start, int32_t next) {
    std::string s = good;
    Bytes c;
    c.i32(start).i32(next);
    s.replace(52 + 4 * group, 8, c.s);
    return s;
  };
  int k = navdb::ident_group('K');
  // Both bounds are brought into 0..37 before the search. A start of -1000000 with end 3 becomes
  // 0..3, which contains KSE at 1, and an end of INT32_MAX becomes 37. A start past the index or
  // after its end leaves an empty range, so nothing is found.
  struct {
    const char* what;
    std::string content;
    int32_t expect;
  } cases[] = {
      {"start far past the index", with_starts(k, 1000000, 2000000), -1},
      {"negative start", with_starts(k, -1000000, 3), record_at(1)},
      {"end past the index", with_starts(k, 1, INT32_MAX), record_at(1)},
      {"start after end", with_starts(k, 3, 1), -1},
      {"everything negative", with_starts(k, INT32_MIN, INT32_MIN), -1},
  };
  for (const auto& c : cases) {
    std::string path = write("mhdir.dat", c.content);
    ASSERT_TRUE(navdb::load_directory(directory_, path.c_str())) << c.what;
    navdb::IdentLookup lookup = pending_lookup();
    EXPECT_EQ(navdb::find_ident(directory_, "KSE__", lookup), c.expect) << c.what;
  }
}

TEST_F(NavdbFiles, FreedDirectoryLoadsAgain) {
  std::string path = write("mhdir.dat", directory_file(kEntries).s);
  ASSERT_TRUE(navdb::load_directory(directory_, path.c_str()));
  navdb::free_directory(directory_);
  EXPECT_FALSE(directory_.loaded);
  EXPECT_EQ(directory_.index, nullptr);
  navdb::IdentLookup lookup = pending_lookup();
  // Searching a freed directory is allowed and finds nothing. The same lookup then serves the
  // search after the reload.
  EXPECT_EQ(navdb::find_ident(directory_, "KSE__", lookup), -1);
  std::string module = (dir_ / "mh409qr1.dll").string();
  ASSERT_TRUE(navdb::load_directory_at(directory_, module.c_str()));
  EXPECT_EQ(navdb::find_ident(directory_, "KSE__", lookup), record_at(1));
}

}  // namespace
