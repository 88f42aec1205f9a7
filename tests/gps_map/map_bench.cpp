// What one map page draw costs with every layer on over a crowded world:
// the draw walks only the cells around the aircraft and places records
// before it measures any label, so the figures should barely move between a
// world that holds points only around the aircraft and one full everywhere.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "gps/screen/screen.h"
#include "gps/state.h"
#include "tests/gps_screen/bench_surface.h"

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
  }
  navdb::MapDb view() { return {navdb::kWorldCells, cells.data(), true}; }
};

void map_draw(benchmark::State& state) {
  World w(state.range(0) != 0);
  std::unique_ptr<gps::gps_state> s(new gps::gps_state{});
  s->powered = 1;
  s->sim.avionics_power = 1;
  s->page = gps::page_map;
  s->config.brightness = 100;
  s->config.range_index = int32_t(state.range(1));
  s->config.map_fields = 1;
  for (int i = 0; i < 4; ++i) s->config.symbol_range[i] = s->config.ident_range[i] = 200;
  s->sim.lat_token = 15.2 * gpsnav::kLatitudeUnits;  // cell 42
  s->sim.lon_token = 15.3 * gpsnav::kLongitudeUnits;
  s->track = 360;
  gps_test::BenchSurface screen;
  screen.open_surface(*s, 270, 80);
  s->map_x = 175;
  s->map_y = s->map_radius = 60;
  for (int i = 0; i < navdb::layer_count; ++i) s->maps[i] = w.view();
  gps::screen_attach(*s);
  for (auto _ : state) screen.redraw(*s);
  state.counters["labels"] = plat_draw_bench_text_count(screen.bench);
  screen.close_surface(*s);
}
// {world full everywhere, range index}: 20 nm and 200 nm.
BENCHMARK(map_draw)->Args({0, 3})->Args({1, 3})->Args({0, 15})->Args({1, 15});

}  // namespace

BENCHMARK_MAIN();
