// The database builder's comma-separated sources (airports and navaids in the
// public airport list's columns) as they may come: quoting gone wrong, short
// rows, numbers that are not. Both readers take every input that has their
// columns and refuse, saying why, one that does not.
#include "tests/fuzz/targets/navdb_build_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const auto& row : navdb_build::parse_csv(text))
    for (const std::string& field : row) (void)field;
  const std::string path = fuzz::input_file("source.csv", data, size);
  for (auto* reader :
       {navdb_build::read_ourairports_airports_csv, navdb_build::read_ourairports_navaids_csv}) {
    navdb_build::database db;
    std::string error;
    // A file without the columns a source needs (or without a header) is
    // refused, naming what it lacks; anything else reads.
    if (!reader(path, db, error)) {
      fuzz::require(!error.empty(), "a refused file says why");
      continue;
    }
    fuzz::check_built(db);
  }
  return 0;
}
