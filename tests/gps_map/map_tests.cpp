// The moving map on the portable drawing backend: where points land for each
// orientation and range (read back from their labels' cells and the symbols'
// pixels), which layers and labels show, the host route and the direct-to
// line, and that the clip keeps the data column, the fields and the aircraft
// clear.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "gps/map/map.h"
#include "gps/nav/nav.h"
#include "gps/screen/screen.h"
#include "gps/state.h"
#include "platform/portable/draw_control.h"
#include "tests/gps_screen/bench_screen.h"

namespace {

using gps::gps_state;
namespace map = gps::map;

constexpr uint32_t T = plat_rgb(40, 50, 10);   // text colour of the positive palette
constexpr uint32_t B = plat_rgb(200, 226, 0);  // its background
constexpr double kLat = 15.2, kLon = 15.3;     // the aircraft, well inside cell 42

// The point `d_nm` from (lat0, lon0), the aircraft unless given, on true
// bearing `b_deg`, in degrees.
void destination(double d_nm, double b_deg, double& lat, double& lon, double lat0 = kLat,
                 double lon0 = kLon) {
  const double delta = d_nm * gpsnav::kPiCourse / 10800.0;
  const double p1 = lat0 / gpsnav::kDegPerRad, l1 = lon0 / gpsnav::kDegPerRad;
  const double b = b_deg / gpsnav::kDegPerRad;
  const double p2 =
      std::asin(std::sin(p1) * std::cos(delta) + std::cos(p1) * std::sin(delta) * std::cos(b));
  const double l2 = l1 + std::atan2(std::sin(b) * std::sin(delta) * std::cos(p1),
                                    std::cos(delta) - std::sin(p1) * std::sin(p2));
  lat = p2 * gpsnav::kDegPerRad;
  lon = l2 * gpsnav::kDegPerRad;
}

// A map database in memory: 72 cells, records added by position.
struct TestDb {
  std::vector<std::vector<navdb::map_record>> records =
      std::vector<std::vector<navdb::map_record>>(navdb::kWorldCells);
  std::vector<navdb::MapCell> cells = std::vector<navdb::MapCell>(navdb::kWorldCells);
  void add(const char* ident, double lat, double lon, double declutter = 1) {
    add_to(navdb::world_cell_of(lat, lon), ident, lat, lon, declutter);
  }
  // A record filed under `cell` whatever its position.
  void add_to(int cell, const char* ident, double lat, double lon, double declutter = 1) {
    navdb::map_record r{};
    r.latitude = lat;
    r.longitude = lon;
    r.declutter = declutter;
    std::strncpy(r.ident, ident, sizeof r.ident - 1);
    records[size_t(cell)].push_back(r);
  }
  void add_at(const char* ident, double d_nm, double b_deg, double declutter = 1) {
    double lat, lon;
    destination(d_nm, b_deg, lat, lon);
    add(ident, lat, lon, declutter);
  }
  navdb::MapDb view() {
    for (int i = 0; i < navdb::kWorldCells; ++i)
      cells[size_t(i)] = {i, int32_t(records[size_t(i)].size()),
                          records[size_t(i)].empty() ? nullptr : records[size_t(i)].data()};
    return {navdb::kWorldCells, cells.data(), true};
  }
};

// The host's flight-plan block, waypoints given by distance and bearing.
struct HostPlanBlock {
  std::vector<uint8_t> block = std::vector<uint8_t>(0xB0);
  std::vector<uint8_t> points;
  template <typename V>
  static void put(std::vector<uint8_t>& to, size_t at, V v) {
    std::memcpy(to.data() + at, &v, sizeof v);
  }
  struct Waypoint {
    const char* ident;
    double d_nm, b_deg;
  };
  explicit HostPlanBlock(std::vector<Waypoint> wps) {
    points.resize(wps.size() * 64);
    for (size_t i = 0; i < wps.size(); ++i) {
      double lat, lon;
      destination(wps[i].d_nm, wps[i].b_deg, lat, lon);
      put<uint32_t>(points, i * 64, 64);
      put<int64_t>(points, i * 64 + 8, int64_t(lat / gpsnav::kDegPerRad / 3.656655283481889e-17));
      put<int64_t>(points, i * 64 + 16,
                   int64_t(std::llround(lon / 8.381903171539307e-08 * 4294967296.0)));
      std::strncpy(reinterpret_cast<char*>(points.data() + i * 64 + 0x38), wps[i].ident, 8);
    }
    put<uint32_t>(block, 0, 0xB0);
    put<uint32_t>(block, 0x40, 1);
    put<int32_t>(block, 0x48, 0);
    put<uint32_t>(block, 0xA8, uint32_t(wps.size()));
    put<uint32_t>(block, 0xAC, uint32_t(uintptr_t(points.data())));
  }
};

struct ScreenPoint {
  int32_t x, y;
};

class Map : public ::testing::Test, protected gps_test::BenchScreen {
 protected:
  void SetUp() override { attach(270, 80); }
  void TearDown() override { detach(); }

  void attach(int32_t w, int32_t h) {
    if (!s) {
      s.reset(new gps_state{});
      s->powered = 1;
      s->sim.avionics_power = 1;
      s->menu_function = gps::menu_list;
      s->page = gps::page_map;
      s->config.brightness = 100;
      s->config.range_index = 3;  // 20 nm
      s->sim.ground_speed = 120;
      s->sim.lat_token = kLat * gpsnav::kLatitudeUnits;
      s->sim.lon_token = kLon * gpsnav::kLongitudeUnits;
      s->track = 360;
      s->entry.first_match = -1;
      orient(gpsnav::north_up, 0);
    }
    open_surface(*s, w, h);
    // As the frame places the map at each surface.
    s->map_x = 175 * s->sx;
    s->map_y = 60 * s->sy;
    s->map_radius = s->map_y;
    gps::screen_attach(*s);
  }
  void detach() { close_surface(*s); }
  void orient(int orientation, double up) {
    s->config.map_orientation = orientation;
    s->map_up = up;
  }
  // Every layer's symbols and labels out to `nm`, in the settings' order.
  void show_layers(int32_t nm) {
    for (int i = 0; i < 4; ++i) s->config.symbol_range[i] = s->config.ident_range[i] = nm;
  }

  void draw() {
    for (int i = 0; i < navdb::layer_count; ++i)
      if (use_db[i]) s->maps[i] = dbs[i].view();
    redraw(*s);
  }
  int count_of(const std::string& text) const {
    int n = 0;
    for (const std::string& t : texts()) n += t == text;
    return n;
  }
  // A map label (the data column also shows identifiers, drawn in boxes).
  const plat_drawn_text* label(const std::string& text) const {
    for (int i = 0; i < plat_draw_bench_text_count(bench); ++i) {
      const plat_drawn_text* t = plat_draw_bench_text(bench, i);
      if (t->kind == 1 && text == t->text) return t;
    }
    return nullptr;
  }
  int labels_of(const std::string& text) const {
    int n = 0;
    for (int i = 0; i < plat_draw_bench_text_count(bench); ++i) {
      const plat_drawn_text* t = plat_draw_bench_text(bench, i);
      n += t->kind == 1 && text == t->text;
    }
    return n;
  }
  // The symbol point a label was placed for: centred above it, 3 pixels up.
  bool label_point(const std::string& text, ScreenPoint& at) const {
    const plat_drawn_text* t = label(text);
    if (!t) return false;
    at = {t->rect.left + (t->rect.right - t->rect.left) / 2, t->rect.bottom + 3};
    return true;
  }
  // Where a point d_nm away on true bearing b_deg belongs, worked out on the
  // plane: the screen turns by the map's up direction plus the variation.
  ScreenPoint expected(double d_nm, double b_deg) const {
    const double up = s->map_up + s->sim.variation;
    const double a = (b_deg - up) / gpsnav::kDegPerRad;
    const double r = s->map_radius * d_nm / map::range_nm(s->config.range_index);
    return {int32_t(s->map_x + std::trunc(std::sin(a) * r)),
            int32_t(s->map_y - std::trunc(std::cos(a) * r))};
  }
  // Where the map itself puts that point (for probing a symbol's pixels).
  ScreenPoint projected(double d_nm, double b_deg) const {
    double lat, lon;
    destination(d_nm, b_deg, lat, lon);
    ScreenPoint at{};
    map::map_point(map::projection_of(*s), lat / gpsnav::kDegPerRad, lon / gpsnav::kDegPerRad, at.x,
                   at.y);
    return at;
  }
  void expect_label_at(const std::string& text, const ScreenPoint& want) const {
    ScreenPoint at{};
    ASSERT_TRUE(label_point(text, at))
        << text << " not among " << ::testing::PrintToString(texts());
    EXPECT_NEAR(at.x, want.x, 1) << text;
    EXPECT_NEAR(at.y, want.y, 1) << text;
  }
  void save_png(const char* name) const {
    BenchScreen::save_png(std::string(MAP_TEST_OUTPUT_DIR) + "/" + name);
  }

  std::unique_ptr<gps_state> s;
  TestDb dbs[navdb::layer_count];
  bool use_db[navdb::layer_count] = {true, true, true, true};
};

TEST_F(Map, TwentyMilesNorthAtTwentyMilesRangeIsOffTheTop) {
  const map::Projection pr = map::projection_of(*s);
  double lat, lon;
  int32_t x, y;
  destination(20, 0, lat, lon);
  EXPECT_FALSE(map::map_point(pr, lat / gpsnav::kDegPerRad, lon / gpsnav::kDegPerRad, x, y));
  EXPECT_EQ(x, 175);
  EXPECT_LE(y, 0);
  destination(19.8, 0, lat, lon);
  EXPECT_TRUE(map::map_point(pr, lat / gpsnav::kDegPerRad, lon / gpsnav::kDegPerRad, x, y));
  EXPECT_EQ(y, 1);
  // Between 70 and 80 units left of nothing: drawn, then cut by the clip.
  destination(19.5 * 100 / 60.0, 270, lat, lon);
  EXPECT_TRUE(map::map_point(pr, lat / gpsnav::kDegPerRad, lon / gpsnav::kDegPerRad, x, y));
  EXPECT_EQ(x, 78);
  // The aircraft's own position has no course: it sits at the centre.
  EXPECT_TRUE(map::map_point(pr, kLat / gpsnav::kDegPerRad, kLon / gpsnav::kDegPerRad, x, y));
  EXPECT_EQ(x, 175);
  EXPECT_EQ(y, 60);
}

// ---- symbols by orientation and range ------------------------------------------------------

TEST_F(Map, SymbolsAtTheirProjectedPointsForEachOrientation) {
  struct BearingCase {
    const char* ident;
    double b;
  };
  const BearingCase points[] = {{"N", 0},     {"NE", 45}, {"E", 90},  {"SE", 135},
                                {"SSW", 200}, {"W", 270}, {"NW", 300}};
  struct {
    int orientation;
    double up, variation, heading, track;
  } cases[] = {
      {gpsnav::north_up, 0, 0, 90, 90},
      {gpsnav::north_up, 0, 10, 90, 90},  // magnetic north up: true north leans left
      {gpsnav::track_up, 90, 0, 80, 90},
      {gpsnav::track_up, 250, -5, 250, 250},
      {gpsnav::heading_up, 300, 0, 300, 310},
  };
  for (const BearingCase& p : points) dbs[navdb::layer_vors].add_at(p.ident, 6, p.b);
  s->config.symbol_range[gps::kLayerVor] = s->config.ident_range[gps::kLayerVor] = 20;
  for (const auto& c : cases) {
    SCOPED_TRACE("orientation " + std::to_string(c.orientation) + " up " + std::to_string(c.up));
    orient(c.orientation, c.up);
    s->sim.variation = c.variation;
    s->sim.heading_mag = c.heading;
    s->track = c.track;
    draw();
    for (const BearingCase& p : points) {
      const ScreenPoint want = expected(6, p.b);
      expect_label_at(p.ident, want);
      ScreenPoint at{};
      if (label_point(p.ident, at)) {
        EXPECT_EQ(pixel(at.x, at.y), T) << p.ident;  // VOR centre
      }
    }
    // The aircraft: a diamond north up, an airplane otherwise.
    const bool diamond = c.orientation == gpsnav::north_up;
    EXPECT_EQ(pixel(178, 60), diamond ? T : B);
    EXPECT_EQ(pixel(181, 57), diamond ? B : T);  // right wing
    EXPECT_EQ(pixel(175, 52), diamond ? B : T);  // nose
  }
}

TEST_F(Map, RangeChangesScaleEveryPoint) {
  dbs[navdb::layer_airports].add_at("KAPT", 9, 40);
  dbs[navdb::layer_ndbs].add_at("NB", 40, 290);
  s->config.map_fields = 1;
  show_layers(200);
  struct {
    int32_t index;
    bool apt, ndb;
    const char* field;
  } cases[] = {
      {0, false, false, "5nm"}, {2, true, false, "15nm"},  {3, true, false, "20nm"},
      {9, true, true, "50nm"},  {15, true, true, "200nm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    s->config.range_index = c.index;
    draw();
    EXPECT_EQ(label("KAPT") != nullptr, c.apt);
    EXPECT_EQ(label("NB") != nullptr, c.ndb);
    if (c.apt) expect_label_at("KAPT", expected(9, 40));
    if (c.ndb) expect_label_at("NB", expected(40, 290));
    EXPECT_NE(find(c.field), nullptr) << ::testing::PrintToString(texts());
  }
}

TEST_F(Map, LayerSettingsGoByTheirOwnOrderAndRanges) {
  dbs[navdb::layer_airports].add_at("APT", 8, 60);
  dbs[navdb::layer_intersections].add_at("INT", 8, 120);
  dbs[navdb::layer_vors].add_at("VOR", 8, 240);
  dbs[navdb::layer_ndbs].add_at("NDB", 8, 300);
  struct Probe {
    int dx, dy;
    uint32_t colour;
  };
  struct Layer {
    const char* ident;
    int setting;
    double b;
    std::vector<Probe> shape;  // pixels only this layer's symbol has
  } layers[] = {
      {"APT", gps::kLayerAirport, 60, {{0, 0, T}, {3, 0, T}, {3, 3, B}}},
      {"INT", gps::kLayerIntersection, 120, {{0, -2, T}, {-3, 1, T}, {0, -3, B}}},
      {"VOR", gps::kLayerVor, 240, {{0, 0, T}, {-3, 0, T}, {-2, 0, B}}},
      {"NDB", gps::kLayerNdb, 300, {{0, 0, B}, {-3, 0, T}, {3, 3, B}}},
  };
  struct {
    int32_t symbol_range, ident_range;
    bool symbol, label;
  } cases[] = {
      {20, 20, true, true},   {25, 0, true, false}, {0, 200, false, true},
      {15, 15, false, false}, {0, 0, false, false},
  };
  for (const Layer& on : layers) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(on.ident) + " " + std::to_string(c.symbol_range) + "/" +
                   std::to_string(c.ident_range));
      show_layers(0);
      s->config.symbol_range[on.setting] = c.symbol_range;
      s->config.ident_range[on.setting] = c.ident_range;
      draw();
      for (const Layer& l : layers) {
        const bool this_one = &l == &on;
        EXPECT_EQ(label(l.ident) != nullptr, this_one && c.label) << l.ident;
        const ScreenPoint at = projected(8, l.b);
        bool drawn = true;
        for (const Probe& p : l.shape) drawn &= pixel(at.x + p.dx, at.y + p.dy) == p.colour;
        EXPECT_EQ(drawn, this_one && c.symbol) << l.ident;
      }
    }
  }
}

TEST_F(Map, AirportDeclutterHidesAirportsWithoutAFigure) {
  dbs[navdb::layer_airports].add_at("BIG", 8, 60, 3);
  dbs[navdb::layer_airports].add_at("TINY", 8, 120, 0);
  dbs[navdb::layer_ndbs].add_at("NOFIG", 8, 240, 0);  // the figure means nothing to an NDB
  show_layers(20);
  for (int declutter : {0, 1}) {
    s->config.apt_declutter = declutter;
    draw();
    EXPECT_NE(label("BIG"), nullptr);
    EXPECT_EQ(label("TINY") != nullptr, declutter == 0);
    const ScreenPoint tiny = projected(8, 120);
    EXPECT_EQ(pixel(tiny.x, tiny.y), declutter ? B : T);
    EXPECT_NE(label("NOFIG"), nullptr);
  }
}

// Near a cell border at 20 nm the corner cells reach into the neighbours;
// only the cells around the aircraft are walked, so a record filed under a
// cell far away is not seen even where it lies.
TEST_F(Map, PointsOfNeighbouringCellsShowNearABorder) {
  const double lat0 = 29.9, lon0 = 29.95;  // cell 42; 54 north, 43 east, 55 north-east
  s->sim.lat_token = lat0 * gpsnav::kLatitudeUnits;
  s->sim.lon_token = lon0 * gpsnav::kLongitudeUnits;
  struct {
    const char* ident;
    double d, b;
    int cell;
  } points[] = {
      {"OWN", 6, 225, 42}, {"NTH", 12, 10, 54}, {"EST", 8, 100, 43}, {"NEST", 13, 30, 55}};
  for (const auto& p : points) {
    double lat, lon;
    destination(p.d, p.b, lat, lon, lat0, lon0);
    ASSERT_EQ(navdb::world_cell_of(lat, lon), p.cell) << p.ident;
    dbs[navdb::layer_vors].add(p.ident, lat, lon);
  }
  double lat, lon;
  destination(7, 300, lat, lon, lat0, lon0);
  dbs[navdb::layer_vors].add_to(0, "FAR", lat, lon);
  s->config.symbol_range[gps::kLayerVor] = s->config.ident_range[gps::kLayerVor] = 20;
  draw();
  for (const auto& p : points) EXPECT_NE(label(p.ident), nullptr) << p.ident;
  EXPECT_EQ(label("FAR"), nullptr);
  // At 5 nm the corners stay in the own cell: the neighbours are not walked.
  s->config.range_index = 0;
  s->config.symbol_range[gps::kLayerVor] = s->config.ident_range[gps::kLayerVor] = 5;
  dbs[navdb::layer_vors].add_to(54, "NEAR", lat0 + 0.01, lon0);  // filed one cell north
  draw();
  EXPECT_EQ(label("NEAR"), nullptr);
  dbs[navdb::layer_vors].add("OWN2", lat0 + 0.01, lon0);
  draw();
  EXPECT_NE(label("OWN2"), nullptr);
}

// A host may draw the unit stretched (a panel designer's size): the map then
// reaches further in the stretched axis, and points out there in the side
// strips show in every orientation, while a tall screen still shows its
// corners. Points beyond the frame stay off.
TEST_F(Map, StretchedSurfacesShowTheirSideStrips) {
  struct {
    int32_t w, h;
    int orientation;
    double up;           // map up: the track or heading that points up
    double d_nm, b_deg;  // from the aircraft, at the 20 nm range
    bool shown;
  } cases[] = {
      {540, 80, gpsnav::track_up, 90, 66, 0, true},       // 3.3 ranges north, on the left
      {540, 80, gpsnav::heading_up, 270, 62, 0, true},    // 3.1 ranges north, on the right
      {540, 80, gpsnav::track_up, 90, 66, 180, false},    // past the right edge
      {540, 80, gpsnav::north_up, 0, 66, 270, true},      // west, as before
      {270, 160, gpsnav::north_up, 0, 24.6, 38.3, true},  // near a corner of a tall screen
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at " +
                 std::to_string(c.b_deg));
    detach();
    attach(c.w, c.h);
    dbs[navdb::layer_vors] = TestDb{};
    dbs[navdb::layer_vors].add_at("FAR", c.d_nm, c.b_deg);
    show_layers(20);
    orient(c.orientation, c.up);
    s->track = c.up;
    s->sim.heading_mag = c.up;
    draw();
    if (c.shown)
      expect_label_at("FAR", expected(c.d_nm, c.b_deg));
    else
      EXPECT_EQ(label("FAR"), nullptr);
  }
}

// ---- data fields ------------------------------------------------------------------------------

TEST_F(Map, DataFieldsAndTheNorthBox) {
  constexpr uint32_t kDt = PLAT_DT_SINGLELINE | PLAT_DT_VCENTER;
  s->config.map_fields = 1;
  s->sim.ground_speed = 98.9;
  s->track = 359.6;  // rounds to 360, shown as 000
  s->config.range_index = 11;
  struct Field {
    const char* text;
    plat_rect rect;
    uint32_t align;
  } fields[] = {
      {" 98 kt ", {80, 0, 135, 18}, PLAT_DT_RIGHT},
      {"--:--", {225, 0, 270, 18}, PLAT_DT_CENTER},
      {"000\xB0TRK", {80, 62, 135, 80}, PLAT_DT_CENTER},
      {"100nm", {225, 62, 270, 80}, PLAT_DT_CENTER},
  };
  for (int orientation : {gpsnav::track_up, gpsnav::north_up}) {
    SCOPED_TRACE(orientation);
    orient(orientation, orientation == gpsnav::north_up ? 0 : 359.6);
    draw();
    for (const Field& f : fields) {
      const plat_drawn_text* t = find(f.text);
      ASSERT_NE(t, nullptr) << f.text << " not among " << ::testing::PrintToString(texts());
      EXPECT_EQ(t->rect.left, f.rect.left) << f.text;
      EXPECT_EQ(t->rect.top, f.rect.top) << f.text;
      EXPECT_EQ(t->rect.right, f.rect.right) << f.text;
      EXPECT_EQ(t->rect.bottom, f.rect.bottom) << f.text;
      EXPECT_EQ(t->flags, f.align | kDt) << f.text;
      EXPECT_EQ(t->font_height, 18) << f.text;
      // Framed with the text brush after the text.
      EXPECT_EQ(pixel(f.rect.left + 1, f.rect.top), T) << f.text;
      EXPECT_EQ(pixel(f.rect.right - 1, f.rect.bottom - 2), T) << f.text;
    }
    const plat_drawn_text* n = find("N");
    EXPECT_EQ(n != nullptr, orientation == gpsnav::north_up);
    // The north arrow: apex 17 below the box top, its base 14 lower.
    EXPECT_EQ(pixel(89, 40), orientation == gpsnav::north_up ? T : B);
    EXPECT_EQ(pixel(80, 30), orientation == gpsnav::north_up ? T : plat_rgb(40, 50, 10));
    EXPECT_EQ(pixel(98, 30), orientation == gpsnav::north_up ? T : B);
  }
  s->config.map_fields = 0;
  draw();
  EXPECT_EQ(find("100nm"), nullptr);
  EXPECT_EQ(find("N"), nullptr);
}

// ---- clipping ---------------------------------------------------------------------------------

// Points everywhere on and around the screen, a route and a direct-to line
// across it: every pixel they change lies in the map area and outside the
// boxes the clip takes away.
TEST_F(Map, NothingDrawsOverTheColumnTheFieldsOrTheAircraft) {
  for (int y = -6; y <= 86; y += 7)
    for (int x = 60; x <= 276; x += 7) {
      const double dx = x - 175, dy = 60 - y;
      const double d = std::sqrt(dx * dx + dy * dy) * 20 / 60;
      const double b = std::atan2(dx, dy) * gpsnav::kDegPerRad;
      dbs[navdb::layer_airports].add_at("AAAA", d, b < 0 ? b + 360 : b);
    }
  HostPlanBlock plan({{"W1", 25, 300}, {"W2", 3, 10}, {"W3", 30, 95}, {"W4", 20, 200}});
  struct {
    int orientation;
    int fields;
  } cases[] = {{gpsnav::north_up, 1}, {gpsnav::track_up, 1}, {gpsnav::north_up, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.orientation) + " fields " + std::to_string(c.fields));
    orient(c.orientation, c.orientation == gpsnav::north_up ? 0 : 30);
    s->config.map_fields = c.fields;
    // The direct-to line is drawn in both pictures: its figures fill the data
    // column. Its own path into the column is looked at below.
    s->entry.dto_active = 1;
    std::strcpy(s->dto_target.ident, "DTO");
    s->dto_target.course = 300 + s->map_up;
    s->dto_target.distance = 40;
    s->track = s->map_up;
    show_layers(0);
    s->gps_data = nullptr;
    draw();
    const std::vector<uint8_t> bare = rgba;
    for (int x = 74; x < 80; ++x)
      EXPECT_EQ(pixel(x, int(60 - (175 - x) * std::tan(0.5236))), B) << x;
    EXPECT_EQ(pixel(100, 16), c.fields ? B : T);

    show_layers(20);
    s->gps_data = plan.block.data();
    draw();
    if (c.orientation == gpsnav::north_up && c.fields) save_png("map_clip_north_up.png");

    const int box = c.orientation == gpsnav::north_up ? 8 : 10;
    std::vector<plat_rect> kept = {{0, 0, 80, 80}, {175 - box, 60 - box, 175 + box, 60 + box}};
    if (c.fields) {
      for (const plat_rect& r : {plat_rect{80, 0, 135, 18}, plat_rect{225, 0, 270, 18},
                                 plat_rect{80, 62, 135, 80}, plat_rect{225, 62, 270, 80}})
        kept.push_back(r);
      if (c.orientation == gpsnav::north_up) kept.push_back({80, 17, 99, 52});
    }
    int changed = 0, wrong = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 4;
        if (std::memcmp(&bare[at], &rgba[at], 3) == 0) continue;
        ++changed;
        bool bad = x >= width - 1 || y >= height - 1;
        for (const plat_rect& r : kept)
          bad |= x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        if (bad && wrong++ < 5) ADD_FAILURE() << "pixel " << x << "," << y << " drawn over";
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(changed, 1500);
  }
}

// ---- host route and direct-to --------------------------------------------------------------

TEST_F(Map, HostRouteWaypointsLinesAndRecordChecks) {
  HostPlanBlock plan({{"KONE", 12, 300}, {"KTWO", 9, 45}, {"KTRE", 14, 70}});
  s->gps_data = plan.block.data();
  // The same identifier in the database draws only as the route's waypoint.
  dbs[navdb::layer_vors].add_at("KTWO", 9, 45);
  dbs[navdb::layer_vors].add_at("OTHER", 9, 250);
  show_layers(20);
  draw();
  const ScreenPoint one = expected(12, 300), two = expected(9, 45), three = expected(14, 70);
  expect_label_at("KONE", one);
  expect_label_at("KTWO", two);
  expect_label_at("KTRE", three);
  EXPECT_EQ(labels_of("KTWO"), 1);
  EXPECT_NE(label("OTHER"), nullptr);
  ScreenPoint at{};
  ASSERT_TRUE(label_point("KTWO", at));
  EXPECT_EQ(pixel(at.x + 4, at.y), T);  // the flight-plan cross, not a VOR square
  EXPECT_EQ(pixel(at.x + 3, at.y + 3), B);
  auto mid = [](ScreenPoint a, ScreenPoint b, double t) {
    return ScreenPoint{int32_t(std::lround(a.x + (b.x - a.x) * t)),
                       int32_t(std::lround(a.y + (b.y - a.y) * t))};
  };
  // A line through a point: one of the pixels above, at or below it.
  auto line_at = [&](ScreenPoint p) {
    return pixel(p.x, p.y - 1) == T || pixel(p.x, p.y) == T || pixel(p.x, p.y + 1) == T;
  };
  const ScreenPoint leg1 = mid(one, two, 0.5), leg2 = mid(two, three, 0.5);
  EXPECT_TRUE(line_at(leg1));
  EXPECT_TRUE(line_at(leg2));
  save_png("map_route.png");

  // A waypoint record of another size is left out, and the line goes past
  // it; the database's point of that name is no longer hidden by it.
  HostPlanBlock::put<uint32_t>(plan.points, 64, 32);
  draw();
  ASSERT_TRUE(label_point("KTWO", at));
  EXPECT_EQ(pixel(at.x - 3, at.y), T);  // a VOR's square
  EXPECT_NE(label("KONE"), nullptr);
  const ScreenPoint skip = mid(one, three, 0.5);
  EXPECT_TRUE(line_at(skip));
  EXPECT_FALSE(line_at(leg1));

  // A block too short to hold the waypoint list: no route, database points as usual.
  HostPlanBlock::put<uint32_t>(plan.points, 64, 64);
  HostPlanBlock::put<uint32_t>(plan.block, 0, 0xAF);
  draw();
  EXPECT_EQ(label("KONE"), nullptr);
  EXPECT_EQ(labels_of("KTWO"), 1);
  ASSERT_TRUE(label_point("KTWO", at));
  EXPECT_EQ(pixel(at.x - 3, at.y), T);  // the VOR's square this time
  EXPECT_FALSE(line_at(leg1));
}

TEST_F(Map, DirectToLineAndTheWaypointOfAHiddenLayer) {
  s->entry.dto_active = 1;
  std::strcpy(s->dto_target.ident, "KDTO");
  s->dto_target.kind = navdb::kind_airport;
  s->config.ident_range[gps::kLayerAirport] = 200;
  struct {
    int orientation;
    double up, heading, track, course, distance;
    bool label;
  } cases[] = {
      {gpsnav::north_up, 0, 0, 360, 0, 10, true},          // straight up, 30 pixels
      {gpsnav::track_up, 90, 0, 90, 90, 10, true},         // track up along the course
      {gpsnav::heading_up, 200, 200, 180, 200, 10, true},  // heading up goes by the heading
      {gpsnav::north_up, 0, 0, 360, 0, 30, false},         // beyond the range: line only
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.orientation) + " d " + std::to_string(c.distance));
    orient(c.orientation, c.up);
    s->sim.heading_mag = c.heading;
    s->track = c.track;
    s->dto_target.course = c.course;
    s->dto_target.distance = c.distance;
    draw();
    EXPECT_EQ(pixel(175, 45), T);
    EXPECT_EQ(pixel(175, 35), T);
    EXPECT_EQ(pixel(176, 40), B);
    if (c.label) {
      expect_label_at("KDTO", {175, 30});
      EXPECT_EQ(pixel(178, 30), B);  // no airport symbol at the end
      EXPECT_EQ(pixel(175, 28), B);  // the line stops at its end
    } else {
      EXPECT_EQ(label("KDTO"), nullptr);
      EXPECT_EQ(pixel(175, 3), T);
    }
  }
  // Symbols shown by the layer: the line's end gets no label of its own.
  s->config.symbol_range[gps::kLayerAirport] = 20;
  s->dto_target.distance = 10;
  draw();
  EXPECT_EQ(label("KDTO"), nullptr);
  // Past 200 nm the line is scaled to 200 nm: 300 nm at range 200 reaches 90 pixels.
  s->config.range_index = 15;
  s->dto_target.course = 90;
  s->dto_target.distance = 300;
  draw();
  EXPECT_EQ(pixel(260, 60), T);
  EXPECT_EQ(pixel(190, 61), B);
}

// ---- failures and bad numbers -------------------------------------------------------------

TEST_F(Map, MapFailLatchesAndHidesTheAircraft) {
  dbs[navdb::layer_vors].add_at("VOR", 8, 240);
  use_db[navdb::layer_airports] = false;  // never loaded
  show_layers(20);
  draw();
  const plat_drawn_text* fail = find("MAP FAIL");
  ASSERT_NE(fail, nullptr);
  EXPECT_EQ(fail->rect.left, 125);
  EXPECT_EQ(fail->rect.top, 28);
  EXPECT_EQ(fail->rect.right, 225);
  EXPECT_EQ(fail->rect.bottom, 52);
  EXPECT_EQ(fail->font_height, 24);
  EXPECT_EQ(fail->font_weight, PLAT_FONT_BOLD);
  EXPECT_NE(label("VOR"), nullptr);  // the other layers carry on
  EXPECT_TRUE(s->map_fail);
  EXPECT_EQ(pixel(175, 56), T);  // drawn before the failure was found
  s->config.symbol_range[gps::kLayerAirport] = s->config.ident_range[gps::kLayerAirport] = 0;
  draw();
  EXPECT_EQ(find("MAP FAIL"), nullptr);
  EXPECT_EQ(pixel(175, 56), B);  // latched: no aircraft any more
  EXPECT_TRUE(s->map_fail);
  // Its exclusion box stays: a point under it is still cut away.
  dbs[navdb::layer_vors].add_at("UNDER", 1, 90);
  draw();
  ScreenPoint at{};
  ASSERT_TRUE(label_point("UNDER", at));
  EXPECT_EQ(pixel(at.x, at.y), B);
}

TEST_F(Map, NumbersThatAreNoNumbersDrawNothingWild) {
  dbs[navdb::layer_airports].add_at("APT", 8, 60);
  dbs[navdb::layer_airports].add("NANP", NAN, NAN);
  HostPlanBlock plan({{"KONE", 12, 300}, {"KTWO", 3, 45}});
  // A waypoint on the far side of the earth at 5 nm range: a line of a
  // hundred thousand pixels, cut before it is drawn.
  HostPlanBlock::put<int64_t>(plan.points, 8, int64_t(-1.2 / 3.656655283481889e-17));
  s->gps_data = plan.block.data();
  s->entry.dto_active = 1;
  show_layers(200);
  s->config.range_index = 0;
  s->dto_target.course = NAN;
  s->dto_target.distance = INFINITY;
  draw();
  EXPECT_EQ(label("NANP"), nullptr);
  EXPECT_NE(label("KTWO"), nullptr);
  for (const std::string& t : texts()) EXPECT_NE(t, "");

  s->config.range_index = 3;
  s->sim.lat_token = NAN;
  draw();
  EXPECT_EQ(label("APT"), nullptr);
  EXPECT_EQ(label("KTWO"), nullptr);
  s->sim.lat_token = kLat * gpsnav::kLatitudeUnits;
  s->map_up = NAN;
  draw();
  EXPECT_EQ(label("APT"), nullptr);
  s->map_up = 0;
  s->config.range_index = 1000;
  draw();
  EXPECT_NE(label("APT"), nullptr);
  expect_label_at("APT", expected(8, 60));
}

// ---- a larger surface ----------------------------------------------------------------------

TEST_F(Map, EverythingScalesWithTheSurface) {
  detach();
  attach(540, 160);
  dbs[navdb::layer_airports].add_at("KAPT", 9, 40);
  dbs[navdb::layer_vors].add_at("VOR", 12, 330);
  dbs[navdb::layer_intersections].add_at("FIX", 5, 150);
  dbs[navdb::layer_ndbs].add_at("NB", 15, 320);
  HostPlanBlock plan({{"KONE", 16, 300}, {"KTWO", 11, 20}, {"KTRE", 14, 110}});
  s->gps_data = plan.block.data();
  s->entry.dto_active = 1;
  std::strcpy(s->dto_target.ident, "KTRE");
  s->dto_target.course = 110;
  s->dto_target.distance = 14;
  s->config.map_fields = 1;
  show_layers(20);
  orient(gpsnav::track_up, 20);
  s->track = 20;
  draw();
  expect_label_at("KAPT", expected(9, 40));
  expect_label_at("VOR", expected(12, 330));
  const plat_drawn_text* range = find("20nm");
  ASSERT_NE(range, nullptr);
  EXPECT_EQ(range->rect.left, 450);
  EXPECT_EQ(range->rect.top, 124);
  EXPECT_EQ(pixel(350, 104), T);  // airplane nose, 0.75 x 11 x 2 above the centre
  EXPECT_EQ(pixel(350, 101), B);
  save_png("map_track_up_2x.png");
  orient(gpsnav::north_up, 0);
  draw();
  save_png("map_north_up_2x.png");
}

}  // namespace
