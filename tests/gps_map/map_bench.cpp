// What one map page draw costs with every layer on over a crowded world:
// the draw walks only the cells around the aircraft and places records
// before it measures any label, so the figures should barely move between a
// world that holds points only around the aircraft and one full everywhere.
// The same draw over the database files the build makes, the default one and
// one ten times as dense, shows what the real world costs.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gps/navdb/navdb.h"
#include "gps/screen/screen.h"
#include "gps/state.h"
#include "platform/portable/draw_control.h"

namespace {

constexpr int kPerCell = 4000;

struct World {
  std::vector<std::vector<navdb::map_record>> records =
      std::vector<std::vector<navdb::map_record>>(navdb::kWorldCells);
  std::vector<navdb::MapCell> cells = std::vector<navdb::MapCell>(navdb::kWorldCells);

  // Records on a regular grid over the whole of each filled cell.
  explicit World(bool everywhere) {
    for (int cell = 0; cell < navdb::kWorldCells; ++cell) {
      const bool filled = everywhere ? (cell < 60 || cell == 71) : cell == 42;
      if (!filled) continue;
      const int row = cell == 71 ? 5 : cell / 12, col = cell == 71 ? 6 : cell % 12;
      const double lat0 = row * 30.0 - 90, lon0 = col * 30.0 - 180;
      for (int i = 0; i < kPerCell; ++i) {
        navdb::map_record r{};
        r.latitude = lat0 + 0.1 + 29.8 * (i / 64) / 63.0;
        r.longitude = lon0 + 0.1 + 29.8 * (i % 64) / 63.0;
        r.declutter = i % 3;
        std::snprintf(r.ident, sizeof r.ident, "P%d", i);
        records[size_t(cell)].push_back(r);
      }
    }
    for (int i = 0; i < navdb::kWorldCells; ++i)
      cells[size_t(i)] = {i, int32_t(records[size_t(i)].size()),
                          records[size_t(i)].empty() ? nullptr : records[size_t(i)].data()};
    db = {navdb::kWorldCells, cells.data(), true};
    navdb::index_map_db(db);
  }
  ~World() { navdb::free_map_index(db); }
  navdb::MapDb db{};
};

// A navigator on the map page over `maps`, at (lat, lon), with every layer's
// symbols and names out to `symbols` nm.
std::unique_ptr<gps::gps_state> map_page(plat_surface* bench, const navdb::MapDb (&maps)[4],
                                         int32_t range_index, int32_t symbols, double lat,
                                         double lon) {
  std::unique_ptr<gps::gps_state> s(new gps::gps_state{});
  s->powered = 1;
  s->sim.avionics_power = 1;
  s->page = gps::page_map;
  s->config.brightness = 100;
  s->config.range_index = range_index;
  s->config.map_fields = 1;
  for (int i = 0; i < 4; ++i) s->config.symbol_range[i] = s->config.ident_range[i] = symbols;
  s->sim.lat_token = lat * gpsnav::kLatitudeUnits;
  s->sim.lon_token = lon * gpsnav::kLongitudeUnits;
  s->track = 360;
  s->surface = plat_draw_surface(bench);
  s->surface_w = 270;
  s->surface_h = 80;
  s->sx = s->sy = 1;
  s->map_x = 175;
  s->map_y = s->map_radius = 60;
  for (int i = 0; i < navdb::layer_count; ++i) s->maps[i] = maps[i];
  gps::screen_attach(*s);
  return s;
}

void map_draw(benchmark::State& state) {
  World w(state.range(0) != 0);
  std::vector<uint8_t> rgba(270 * 80 * 4);
  plat_surface* bench = plat_draw_bench_surface(rgba.data(), 270, 80);
  const navdb::MapDb maps[4] = {w.db, w.db, w.db, w.db};
  // Cell 42.
  std::unique_ptr<gps::gps_state> s =
      map_page(bench, maps, int32_t(state.range(1)), 200, 15.2, 15.3);
  for (auto _ : state) {
    plat_draw_bench_clear_texts(bench);
    s->redraw = 1;
    gps::screen_draw(*s);
  }
  state.counters["labels"] = plat_draw_bench_text_count(bench);
  gps::screen_release(*s);
  plat_draw_bench_release(bench);
}
// {world full everywhere, range index}: 20 nm and 200 nm.
BENCHMARK(map_draw)->Args({0, 3})->Args({1, 3})->Args({0, 15})->Args({1, 15});

// The build's database files over the Great Lakes with the unit's own
// settings (symbols and names out to 50 nm): {dense, range index} for 5, 20,
// 50 and 200 nm.
void map_database(benchmark::State& state) {
  const char* folder = state.range(0) ? MAP_BENCH_DENSE_DB : MAP_BENCH_DEFAULT_DB;
  const std::string module = std::string(folder) + "/mh409qr1.so";
  navdb::MapDb maps[4] = {};
  for (int i = 0; i < navdb::layer_count; ++i)
    navdb::load_map_layer(maps[i], module.c_str(), navdb::MapLayer(i));
  std::vector<uint8_t> rgba(270 * 80 * 4);
  plat_surface* bench = plat_draw_bench_surface(rgba.data(), 270, 80);
  std::unique_ptr<gps::gps_state> s =
      map_page(bench, maps, int32_t(state.range(1)), 50, 41.98, -87.90);
  for (auto _ : state) {
    plat_draw_bench_clear_texts(bench);
    s->redraw = 1;
    gps::screen_draw(*s);
  }
  state.counters["labels"] = plat_draw_bench_text_count(bench);
  gps::screen_release(*s);
  plat_draw_bench_release(bench);
  // The state's copies share the cells, and with them the strips the draws built.
  for (navdb::MapDb& db : maps) navdb::free_map_db(db);
}
BENCHMARK(map_database)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 3})
    ->Args({1, 3})
    ->Args({0, 9})
    ->Args({1, 9})
    ->Args({0, 15})
    ->Args({1, 15});

}  // namespace

BENCHMARK_MAIN();
