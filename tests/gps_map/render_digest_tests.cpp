// The navigator's screens drawn pixel for pixel as they were drawn before the
// drawing was made cheaper: each case's picture and text record go into one
// digest, held against the digest of the same picture from the slower code
// (recorded again where the segment face's narrow figures and its "D" changed).
// A change that moves one pixel of a page or of the map fails here even when
// the behaviour tests still find their labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gps/nav/nav.h"
#include "gps/navdb/navdb.h"
#include "gps/screen/screen.h"
#include "gps/state.h"
#include "platform/portable/draw_control.h"
#include "tests/gps_screen/bench_surface.h"

namespace {

constexpr int kWidth = 270, kHeight = 80;
constexpr double kLat = 15.2, kLon = 15.3;  // inside cell 42

// FNV-1a over every byte given.
struct Digest {
  uint64_t h = 1469598103934665603ull;
  void add(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
  template <class T>
  void add_value(const T& v) {
    add(&v, sizeof v);
  }
};

// Points of every layer: a dense patch around the aircraft, some further out
// and a few in the neighbouring cells, in an order that is not sorted by
// anything, so that a draw that visits them otherwise than in file order
// shows it (overlapping symbols and labels).
struct World {
  std::vector<std::vector<navdb::map_record>> records =
      std::vector<std::vector<navdb::map_record>>(navdb::kWorldCells);
  std::vector<navdb::MapCell> cells = std::vector<navdb::MapCell>(navdb::kWorldCells);
  navdb::MapDb db{};
  explicit World(double lat = kLat, double lon = kLon) {
    uint32_t seed = 12345;
    auto next = [&seed] {
      seed = seed * 1103515245u + 12345u;
      return double((seed >> 8) & 0xFFFF) / 65535.0;
    };
    for (int i = 0; i < 3000; ++i) {
      navdb::map_record r{};
      const double spread = i % 4 == 0 ? 8.0 : i % 4 == 1 ? 2.0 : 0.6;
      r.latitude = std::clamp(lat + (next() - 0.5) * spread, -89.99, 89.99);
      r.longitude = lon + (next() - 0.5) * spread * 1.2;
      if (r.longitude > 180) r.longitude -= 360;
      if (r.longitude < -180) r.longitude += 360;
      r.declutter = i % 3;
      std::snprintf(r.ident, sizeof r.ident, "W%d", i);
      records[size_t(navdb::world_cell_of(r.latitude, r.longitude))].push_back(r);
    }
    for (int i = 0; i < navdb::kWorldCells; ++i)
      cells[size_t(i)] = {i, int32_t(records[size_t(i)].size()),
                          records[size_t(i)].empty() ? nullptr : records[size_t(i)].data()};
    db = {navdb::kWorldCells, cells.data(), true};
  }
  ~World() { navdb::free_map_index(db); }
  // With strips the map visits only the records near the screen; without,
  // every record of the cells around the aircraft.
  void strips(bool on) {
    if (on)
      navdb::index_map_db(db);
    else
      navdb::free_map_index(db);
  }
};

struct Case {
  const char* name;
  int32_t page, setup_page, route, confirm;
  int32_t range_index, orientation, declutter, display_mode;
  uint64_t digest;
};

// The digest of the second of two draws; `texts` gets how many texts it drew.
uint64_t draw(const Case& c, World& world, double lat = kLat, double lon = kLon,
              int* texts = nullptr) {
  std::unique_ptr<gps::gps_state> s(new gps::gps_state{});
  gps_test::BenchSurface screen;
  screen.open_surface(*s, kWidth, kHeight);
  s->powered = 1;
  s->sim.avionics_power = 1;
  s->config.brightness = 100;
  s->config.map_fields = 1;
  s->config.map_orientation = c.orientation;
  s->config.apt_declutter = c.declutter;
  s->config.display_mode = c.display_mode;
  s->config.range_index = c.range_index;
  // Symbols out to 50 nm, names to 20: layers drawn whole, as labels only or
  // not at all, depending on the range.
  for (int i = 0; i < 4; ++i) {
    s->config.symbol_range[i] = 50;
    s->config.ident_range[i] = 20;
  }
  s->config.ident_range[2] = 200;  // one layer's names at every range
  s->page = c.page;
  s->setup_mode = c.setup_page >= 0;
  s->setup_page = c.setup_page < 0 ? 0 : c.setup_page;
  s->route_page = c.route;
  s->dto_confirm = c.confirm;
  s->menu_function = -1;
  s->sim.lat_token = lat * gpsnav::kLatitudeUnits;
  s->sim.lon_token = lon * gpsnav::kLongitudeUnits;
  s->sim.ground_speed = 112;
  s->track = 275;
  s->map_up = 275;
  s->centre_x = 135;
  s->centre_y = 40;
  s->map_x = 175;
  s->map_y = s->map_radius = 60;
  for (int i = 0; i < navdb::layer_count; ++i) s->maps[i] = world.db;
  gps::screen_attach(*s);
  // Twice: the second draw finds whatever the first one left behind.
  for (int i = 0; i < 2; ++i) screen.redraw(*s);
  plat_surface* bench = screen.bench;
  Digest d;
  d.add(screen.rgba.data(), screen.rgba.size());
  for (int i = 0; i < plat_draw_bench_text_count(bench); ++i) {
    const plat_drawn_text* t = plat_draw_bench_text(bench, i);
    d.add(t->text, std::strlen(t->text));
    d.add_value(t->rect);
    d.add_value(t->placed);
    d.add_value(t->colour);
  }
  if (texts) *texts = plat_draw_bench_text_count(bench);
  screen.close_surface(*s);
  return d.h;
}

TEST(RenderDigest, PagesAndMapsDrawAsBefore) {
  using namespace gps;
  // clang-format off
  const Case kCases[] = {
      //  name                page           setup route dto  range orient declut mode  digest
      {"nav summary",        page_nav,      -1,   0,    0,   0,    0,     0,     0,    0x1c66da6b721e3acfull},
      {"position",           page_position, -1,   0,    0,   0,    0,     0,     0,    0x8f1ca7265f58d2ccull},
      {"nav menu",           page_menu,     -1,   0,    0,   0,    0,     0,     0,    0x6fc42ddf4a47beb1ull},
      {"route",              page_nav,      -1,   1,    0,   0,    0,     0,     0,    0xa08d67e0276a5152ull},
      {"map setup",          page_nav,      0,    0,    0,   0,    0,     0,     0,    0xb0261816635986fcull},
      {"display setup",      page_nav,      1,    0,    0,   0,    0,     0,     0,    0x9d2a777d11894537ull},
      {"arrival setup",      page_nav,      2,    0,    0,   0,    0,     0,     0,    0xf7f8d18ce4bdd5dcull},
      {"direct-to confirm",  page_nav,      -1,   0,    1,   0,    0,     0,     0,    0x6644236eeb3fd41full},
      {"nav summary, negative", page_nav,   -1,   0,    0,   0,    0,     0,     1,    0x5c8350b001d8c1abull},
      {"map 5 nm",           page_map,      -1,   0,    0,   0,    0,     0,     0,    0xf41c358ac59df79eull},
      {"map 20 nm",          page_map,      -1,   0,    0,   3,    0,     0,     0,    0x860f33997bf728e2ull},
      {"map 50 nm",          page_map,      -1,   0,    0,   9,    0,     0,     0,    0x489ddad913eee2ceull},
      {"map 200 nm",         page_map,      -1,   0,    0,   15,   0,     0,     0,    0xd4e295e3c26da678ull},
      {"map 20 nm north up", page_map,      -1,   0,    0,   3,    1,     0,     0,    0x59b951521f8df892ull},
      {"map 50 nm heading up, declutter", page_map, -1, 0, 0, 9,  2,     1,     0,    0x2eb49722a948a186ull},
      {"map 100 nm negative", page_map,     -1,   0,    0,   11,   1,     0,     1,    0x2ae8a3ef5609fa77ull},
  };
  // clang-format on
  World world;
  for (bool strips : {false, true}) {
    world.strips(strips);
    for (const Case& c : kCases) {
      const uint64_t got = draw(c, world);
      EXPECT_EQ(got, c.digest) << c.name << (strips ? ", strips" : "") << ": 0x" << std::hex << got;
    }
  }
}

// Where the strips cannot be used as they are (across the date line, near a
// pole) or where the window is widest, the map shows what a visit of every
// record shows.
TEST(RenderDigest, StripsShowWhatEveryRecordShows) {
  using namespace gps;
  struct Place {
    const char* name;
    double lat, lon;
  } const kPlaces[] = {
      {"east of the date line", 10.0, 179.7}, {"west of the date line", -20.0, -179.8},
      {"near the north pole", 87.5, 40.0},    {"far south", -80.0, 100.0},
      {"on a cell edge", 30.0, 30.0},         {"at the prime meridian", 45.0, 0.0},
  };
  const Case kRanges[] = {
      {"map 5 nm", page_map, -1, 0, 0, 0, 0, 0, 0, 0},
      {"map 50 nm", page_map, -1, 0, 0, 9, 1, 0, 0, 0},
      {"map 200 nm", page_map, -1, 0, 0, 15, 2, 0, 0, 0},
  };
  for (const Place& place : kPlaces) {
    World world(place.lat, place.lon);
    for (const Case& c : kRanges) {
      world.strips(false);
      int texts_every = 0, texts_strips = 0;
      const uint64_t every = draw(c, world, place.lat, place.lon, &texts_every);
      world.strips(true);
      EXPECT_EQ(draw(c, world, place.lat, place.lon, &texts_strips), every)
          << place.name << ", " << c.name;
      EXPECT_EQ(texts_strips, texts_every) << place.name << ", " << c.name;
      // The data column and fields draw nine texts: more are the map's labels.
      EXPECT_GT(texts_every, 12) << place.name << ", " << c.name << ": a map without labels";
    }
  }
}

}  // namespace
