// What a world database costs the navigator: loading its map layers and
// directory at power-on, and a direct-to lookup in a directory of world size
// (about the count scripts/world-db.sh writes from the FlightGear scenery:
// some 35,000 airports, 10,000 navaids and 200,000 intersections).
// Speed is measured, never asserted.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "gps/navdb/navdb.h"
#include "navdb_build.h"

namespace {

namespace fs = std::filesystem;

// Identifiers of up to five characters spread over the alphabet, on a grid
// over the whole world, so every cell and every directory group is full.
std::string ident_of(int i, int layer) {
  static const char kChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string s;
  int v = i * 4 + layer;
  for (int k = 0; k < 5; ++k) {
    s += kChars[v % 36];
    v /= 36;
  }
  return s;
}

struct WorldFiles {
  // Its own folder, so runs of two builds side by side never share one.
  fs::path dir = fs::temp_directory_path() / ("navdb_world_bench_" + std::to_string(::getpid()));
  std::string module = (dir / "mh409qr1.dll").string();
  WorldFiles() {
    const int counts[navdb::layer_count] = {35000, 200000, 4000, 6000};
    navdb_build::database db;
    for (int l = 0; l < navdb::layer_count; ++l)
      for (int i = 0; i < counts[l]; ++i) {
        // Two unrelated strides scatter the points over the world.
        const int64_t n = i;
        navdb_build::add_point(
            db, navdb::MapLayer(l),
            {ident_of(i, l), -89.0 + 178.0 * double((n * 7919) % 10007) / 10007.0,
             -179.0 + 358.0 * double((n * 104729) % 10009) / 10009.0, double(i % 3), "", "", ""});
      }
    std::string error;
    if (!navdb_build::write_database(db, dir.string(), error))
      std::fprintf(stderr, "%s\n", error.c_str());
  }
  ~WorldFiles() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

WorldFiles& world() {
  static WorldFiles files;
  return files;
}

void load_layers(benchmark::State& state) {
  world();  // written once, before any timing
  for (auto _ : state) {
    for (int l = 0; l < navdb::layer_count; ++l) {
      navdb::MapDb db{};
      benchmark::DoNotOptimize(
          navdb::load_map_layer(db, world().module.c_str(), navdb::MapLayer(l)));
      navdb::free_map_db(db);
    }
  }
}
BENCHMARK(load_layers)->Unit(benchmark::kMillisecond);

void load_directory(benchmark::State& state) {
  world();
  for (auto _ : state) {
    navdb::Directory dir{};
    benchmark::DoNotOptimize(navdb::load_directory_at(dir, world().module.c_str()));
    navdb::free_directory(dir);
  }
}
BENCHMARK(load_directory)->Unit(benchmark::kMillisecond);

// One identifier typed and looked up, found or not, as ENT does it.
void lookup(benchmark::State& state) {
  navdb::Directory dir{};
  navdb::load_directory_at(dir, world().module.c_str());
  int i = 0;
  for (auto _ : state) {
    std::string entry = ident_of(i, 1);
    i = (i + 1) % 200000;
    if (state.range(0) == 0) entry[4] = '_';  // four characters: mostly not found
    navdb::IdentLookup l{};
    l.first_match = -1;
    l.dup_number = 1;
    l.lookup_pending = true;
    benchmark::DoNotOptimize(navdb::find_ident(dir, entry.c_str(), l));
  }
  state.counters["entries"] = dir.count;
  navdb::free_directory(dir);
}
BENCHMARK(lookup)->Arg(0)->Arg(1);

// The cells around the aircraft, as a map draw walks them.
void cell_walk(benchmark::State& state) {
  navdb::MapDb db{};
  navdb::load_map_layer(db, world().module.c_str(), navdb::layer_intersections);
  for (auto _ : state) {
    int64_t total = 0;
    for (int32_t c : {29, 30, 31, 41, 42, 43, 53, 54, 55}) {
      const navdb::map_record* records = nullptr;
      int32_t count = 0;
      if (navdb::cell_records(db, c, &records, &count)) total += count;
    }
    benchmark::DoNotOptimize(total);
  }
  navdb::free_map_db(db);
}
BENCHMARK(cell_walk);

}  // namespace

BENCHMARK_MAIN();
