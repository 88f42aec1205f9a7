// The cases scripts/bench.sh measures, one per run: `perf_cases CASE ARG N`
// repeats the case's work N times after a start-up that does not depend on N,
// so the instructions of a run of 2N less those of a run of N are N times the
// case's own cost. Everything the repeated part runs is module code (the
// navigator's screen, map and database) on the portable backend.
//
//   perf_cases page NAME N        a text page redrawn N times
//   perf_cases map NM DBDIR N     the map page at NM nautical miles over the
//                                 database in DBDIR, redrawn N times
//   perf_cases load DBDIR N       the four map databases and the directory
//                                 loaded and freed N times
//   perf_cases read DBDIR N       the same files read whole N times
//   perf_cases heap DBDIR         heap held by one load, beside the files' size
//
// It prints the wall time of the repeated part in microseconds.
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gps/map/map.h"
#include "gps/screen/screen.h"
#include "tests/gps_screen/bench_surface.h"
#include "gps/state.h"
#include "platform/portable/draw_control.h"

namespace {

constexpr int kWidth = 270, kHeight = 80;
// A crowded part of the world for the map cases: the Great Lakes.
constexpr double kLatitude = 41.98, kLongitude = -87.90;

struct Screen {
  std::unique_ptr<gps::gps_state> s{new gps::gps_state{}};
  gps_test::BenchSurface surface;

  Screen() {
    surface.open_surface(*s, kWidth, kHeight);
    s->powered = 1;
    s->sim.avionics_power = 1;
    s->config.brightness = 100;
    s->config.map_fields = 1;
    // The unit's own settings when its file has none.
    for (int i = 0; i < 4; ++i) s->config.symbol_range[i] = s->config.ident_range[i] = 50;
    s->sim.lat_token = kLatitude * gpsnav::kLatitudeUnits;
    s->sim.lon_token = kLongitude * gpsnav::kLongitudeUnits;
    s->sim.ground_speed = 112;
    s->track = 275;
    s->map_up = 275;
    s->centre_x = 135;
    s->centre_y = 40;
    s->map_x = 175;
    s->map_y = s->map_radius = 60;
    s->menu_function = -1;
    s->dto_target.course = s->dto_target.distance = 0;
  }
  ~Screen() { surface.close_surface(*s); }
  void redraw() { surface.redraw(*s); }
};

template <class F>
long long timed(int n, F&& work) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i) work();
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration_cast<std::chrono::microseconds>(end - start).count();
}

bool select_page(gps::gps_state& s, const std::string& name) {
  struct Page {
    const char* name;
    int32_t page, setup_page, route, confirm;
  };
  static const Page kPages[] = {
      {"nav", gps::page_nav, -1, 0, 0},          {"position", gps::page_position, -1, 0, 0},
      {"menu", gps::page_menu, -1, 0, 0},        {"route", gps::page_nav, -1, 1, 0},
      {"setup-map", gps::page_nav, 0, 0, 0},     {"setup-display", gps::page_nav, 1, 0, 0},
      {"setup-arrival", gps::page_nav, 2, 0, 0}, {"dto-confirm", gps::page_nav, -1, 0, 1},
  };
  for (const Page& p : kPages) {
    if (name != p.name) continue;
    s.page = p.page;
    s.setup_mode = p.setup_page >= 0;
    s.setup_page = p.setup_page < 0 ? 0 : p.setup_page;
    s.route_page = p.route;
    s.dto_confirm = p.confirm;
    return true;
  }
  return false;
}

std::string db_file(const std::string& dir, const char* name) { return dir + "/" + name; }

bool load_all(const std::string& dir, gps::gps_state& s) {
  const std::string module = db_file(dir, "mh409qr1.so");
  bool ok = true;
  for (int i = 0; i < navdb::layer_count; ++i)
    ok = navdb::load_map_layer(s.maps[i], module.c_str(), navdb::MapLayer(i)) && ok;
  ok = navdb::load_directory_at(s.directory, module.c_str()) && ok;
  return ok;
}
void free_all(gps::gps_state& s) {
  for (auto& m : s.maps) navdb::free_map_db(m);
  navdb::free_directory(s.directory);
}

const char* const kFiles[] = {"mhapt.dat", "mhwpt.dat", "mhvor.dat", "mhndb.dat", "mhdir.dat"};

long long files_size(const std::string& dir) {
  long long total = 0;
  for (const char* f : kFiles) {
    if (FILE* in = std::fopen(db_file(dir, f).c_str(), "rb")) {
      std::fseek(in, 0, SEEK_END);
      total += std::ftell(in);
      std::fclose(in);
    }
  }
  return total;
}

void read_all(const std::string& dir, std::vector<char>& buffer) {
  for (const char* f : kFiles) {
    FILE* in = std::fopen(db_file(dir, f).c_str(), "rb");
    if (!in) continue;
    std::fseek(in, 0, SEEK_END);
    buffer.resize(size_t(std::ftell(in)));
    std::fseek(in, 0, SEEK_SET);
    if (std::fread(buffer.data(), 1, buffer.size(), in) != buffer.size()) std::abort();
    std::fclose(in);
  }
}

int usage() {
  std::fprintf(stderr,
               "usage: perf_cases page NAME N | map NM DBDIR N | load DBDIR N | read DBDIR N |"
               " heap DBDIR\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string what = argv[1];
  if (what == "page" && argc == 4) {
    Screen screen;
    if (!select_page(*screen.s, argv[2])) return usage();
    gps::screen_attach(*screen.s);
    screen.redraw();
    std::printf("%lld\n", timed(std::atoi(argv[3]), [&] { screen.redraw(); }));
    return 0;
  }
  if (what == "map" && argc == 5) {
    Screen screen;
    gps::gps_state& s = *screen.s;
    int32_t index = 0;
    while (index < gps::kRangeIndexMax && gps::map::range_nm(index) != std::atoi(argv[2])) ++index;
    s.config.range_index = index;
    s.page = gps::page_map;
    if (!load_all(argv[3], s)) {
      std::fprintf(stderr, "perf_cases: no database in %s\n", argv[3]);
      return 1;
    }
    gps::screen_attach(s);
    screen.redraw();
    std::printf("%lld\n", timed(std::atoi(argv[4]), [&] { screen.redraw(); }));
    free_all(s);
    return 0;
  }
  if (what == "load" && argc == 4) {
    std::unique_ptr<gps::gps_state> s(new gps::gps_state{});
    bool ok = true;
    const long long us = timed(std::atoi(argv[3]), [&] {
      ok = load_all(argv[2], *s) && ok;
      free_all(*s);
    });
    if (!ok) return 1;
    std::printf("%lld\n", us);
    return 0;
  }
  if (what == "read" && argc == 4) {
    std::vector<char> buffer;
    std::printf("%lld\n", timed(std::atoi(argv[3]), [&] { read_all(argv[2], buffer); }));
    return 0;
  }
  if (what == "heap" && argc == 3) {
    std::unique_ptr<gps::gps_state> s(new gps::gps_state{});
    // Blocks above the allocator's threshold are mapped, not taken from the heap.
    const size_t before = mallinfo2().uordblks + mallinfo2().hblkhd;
    if (!load_all(argv[2], *s)) return 1;
    const size_t held = mallinfo2().uordblks + mallinfo2().hblkhd - before;
    std::printf("%zu %lld\n", held, files_size(argv[2]));
    free_all(*s);
    return 0;
  }
  return usage();
}
