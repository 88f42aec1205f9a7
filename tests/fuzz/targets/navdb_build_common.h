// What the builder's two targets check once their sources are read: every
// point kept is one the navigator can use, and the database written from them
// loads in the module's own readers with every point in it.
#pragma once

#include <cmath>
#include <filesystem>
#include <string>

#include "gps/navdb/navdb.h"
#include "navdb_build.h"
#include "tests/fuzz/fuzz_support.h"

namespace fuzz {

inline void check_built(const navdb_build::database& db) {
  size_t points = 0;
  for (int layer = 0; layer < navdb::layer_count; ++layer) {
    for (const navdb_build::point& p : db.layers[layer]) {
      require(std::isfinite(p.latitude) && std::fabs(p.latitude) <= 90, "a kept latitude is one");
      require(std::isfinite(p.longitude) && std::fabs(p.longitude) <= 180,
              "a kept longitude is one");
      require(!p.ident.empty(), "a kept point has an identifier");
    }
    points += db.layers[layer].size();
  }
  const std::string out = work_folder() + "/db";
  std::filesystem::create_directories(out);
  std::string error;
  require(navdb_build::write_database(db, out, error), "a database of kept points is written");
  int32_t loaded = 0;
  for (int layer = 0; layer < navdb::layer_count; ++layer) {
    navdb::MapDb map{};
    const std::string path = out + "/" + navdb::kMapFiles[layer].name;
    require(navdb::load_map_db(map, path.c_str(), navdb::kMapFiles[layer].magic),
            "a written map file loads");
    for (int32_t c = 0; c < map.cell_count; ++c) loaded += map.cells[c].count;
    navdb::free_map_db(map);
  }
  require(size_t(loaded) == points, "every kept point is in the map files");
  navdb::Directory dir{};
  require(navdb::load_directory(dir, (out + "/" + navdb::kDirFileName).c_str()),
          "a written directory loads");
  require(size_t(dir.count) == points, "every kept point is in the directory");
  navdb::free_directory(dir);
}

}  // namespace fuzz
