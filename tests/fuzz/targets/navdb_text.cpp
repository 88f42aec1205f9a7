// The database builder's other sources: the airport list as JSON, and the
// column-text airport, navaid and fix files. Every reader takes every input.
#include "tests/fuzz/targets/navdb_build_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::input_file("source.txt", data, size);
  for (auto* reader : {navdb_build::read_airports_json, navdb_build::read_apt_dat,
                       navdb_build::read_nav_dat, navdb_build::read_fix_dat}) {
    navdb_build::database db;
    std::string error;
    reader(path, db, error);
    fuzz::check_built(db);
  }
  return 0;
}
