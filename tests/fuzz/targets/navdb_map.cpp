// One of the navigator's map files (airports, intersections, VORs, NDBs) as
// it may be found on disk: loaded or refused whole, and every cell of a
// loaded one holds the records it claims with terminated identifiers.
#include <cmath>
#include <cstring>

#include "gps/navdb/navdb.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

void check(const navdb::MapFile& file, const std::string& path) {
  navdb::MapDb db{};
  if (navdb::load_map_db(db, path.c_str(), file.magic)) {
    fuzz::require(db.loaded, "a database that loads says so");
    for (int32_t cell = -1; cell <= navdb::kWorldCells; ++cell) {
      const navdb::map_record* records = nullptr;
      int32_t count = 0;
      if (!navdb::cell_records(db, cell, &records, &count)) continue;
      fuzz::require(count >= 0 && (count == 0 || records), "a cell's records are there");
      for (int32_t i = 0; i < count; ++i)
        fuzz::require(std::memchr(records[i].ident, 0, sizeof records[i].ident) != nullptr,
                      "every identifier is terminated");
    }
  } else {
    fuzz::require(!db.loaded && db.cell_count == 0 && db.cells == nullptr,
                  "a refused database is left empty");
  }
  navdb::free_map_db(db);
  fuzz::require(!db.loaded && db.cells == nullptr, "a freed database is empty");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Each layer's reader, each with its own magic: one of them takes the file.
  for (const navdb::MapFile& file : navdb::kMapFiles)
    check(file, fuzz::input_file(file.name, data, size));
  return 0;
}
