// The navigator's screen on the portable drawing backend: which texts land in
// which rectangle in which colour, the course deviation bar and the palette by
// their pixels, and the drawing objects by the backend's bookkeeping.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gps/screen/screen.h"
#include "gps/state.h"
#include "platform/portable/draw_control.h"
#include "tests/gps_screen/bench_screen.h"

namespace {

using gps::gps_state;

constexpr uint32_t kDt = PLAT_DT_SINGLELINE | PLAT_DT_VCENTER;
constexpr uint32_t kLcdBackground = plat_rgb(200, 226, 0);
constexpr uint32_t kLcdText = plat_rgb(40, 50, 10);
constexpr uint32_t kLcdFrame = plat_rgb(34, 98, 81);

bool same_rect(const plat_rect& a, const plat_rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
std::string rect_string(const plat_rect& r) {
  return "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
         std::to_string(r.right) + "," + std::to_string(r.bottom) + "}";
}

// The host's flight-plan block with waypoints on a line of latitude.
struct HostPlanBlock {
  std::vector<uint8_t> block = std::vector<uint8_t>(0xB0);
  std::vector<uint8_t> points;

  template <typename T>
  void put(std::vector<uint8_t>& to, size_t at, T v) {
    std::memcpy(to.data() + at, &v, sizeof v);
  }
  HostPlanBlock(std::vector<const char*> idents, double lat_deg, double lon_step_deg,
                int32_t active, double distance_m, double crosstrack_m) {
    points.resize(idents.size() * 64);
    for (size_t i = 0; i < idents.size(); ++i) {
      const double lat_rad = lat_deg / 57.295779;
      const double lon_deg = lon_step_deg * double(i);
      put<uint32_t>(points, i * 64, 64);
      put<int64_t>(points, i * 64 + 8, int64_t(lat_rad / 3.656655283481889e-17));
      put<int64_t>(points, i * 64 + 16,
                   int64_t(std::llround(lon_deg / 8.381903171539307e-08 * 4294967296.0)));
      std::strncpy(reinterpret_cast<char*>(points.data() + i * 64 + 0x38), idents[i], 8);
    }
    put<uint32_t>(block, 0, 0xB0);
    put<uint32_t>(block, 0x40, 1);
    put<int32_t>(block, 0x48, active);
    put<double>(block, 0x80, distance_m);
    put<double>(block, 0x90, crosstrack_m);
    put<uint32_t>(block, 0xA8, uint32_t(idents.size()));
    put<uint32_t>(block, 0xAC, uint32_t(uintptr_t(points.data())));
  }
  void set_active(bool on) { put<uint32_t>(block, 0x40, on ? 1 : 0); }
};

// A directory record as the database holds it.
navdb::dir_record directory_record(const char* ident, const char* kind, double lat, double lon) {
  navdb::dir_record r{};
  std::strncpy(reinterpret_cast<char*>(r.bytes), ident, 6);
  std::memcpy(r.bytes + navdb::kDirRecordLatitude, &lat, 8);
  std::memcpy(r.bytes + navdb::kDirRecordLongitude, &lon, 8);
  std::strncpy(reinterpret_cast<char*>(r.bytes + navdb::kDirRecordKind), kind, 8);
  return r;
}

class Screen : public ::testing::Test, protected gps_test::BenchScreen {
 protected:
  void SetUp() override { attach(270, 80); }
  void TearDown() override { detach(); }

  void attach(int32_t w, int32_t h) {
    if (!s) {
      s.reset(new gps_state{});
      s->powered = 1;
      s->sim.avionics_power = 1;
      s->menu_function = gps::menu_list;
      s->config.brightness = 100;
      s->config.plan_gs = -1;
      s->config.trip_start_gs = -1;
      s->sim.ground_speed = 120;
      s->track = 360;
      s->dto_target.time_to_go = 0;
      s->entry.first_match = -1;
    }
    open_surface(*s, w, h);
    gps::screen_attach(*s);
  }
  void detach() { close_surface(*s); }

  void draw() { redraw(*s); }
  // `text` drawn in `rect` with the alignment and clipping given.
  void expect_text(const std::string& text, const plat_rect& rect, uint32_t flags) const {
    const plat_drawn_text* t = find(text);
    ASSERT_NE(t, nullptr) << "no \"" << text << "\" among " << ::testing::PrintToString(texts());
    EXPECT_TRUE(same_rect(t->rect, rect))
        << text << " in " << rect_string(t->rect) << ", expected " << rect_string(rect);
    EXPECT_EQ(t->flags, flags) << text;
  }
  const plat_rect& row(int i) const { return s->rows[i]; }

  void save_png(const char* name) const {
    BenchScreen::save_png(std::string(SCREEN_TEST_OUTPUT_DIR) + "/" + name);
  }

  void use_plan(HostPlanBlock& plan) { s->gps_data = plan.block.data(); }

  std::unique_ptr<gps_state> s;
};

// ---- frame, palette, objects -------------------------------------------------------------

TEST_F(Screen, LayoutRectanglesFollowTheDesignGridAndTheSurfaceSize) {
  EXPECT_TRUE(same_rect(row(0), {10, 0, 260, 20}));
  EXPECT_TRUE(same_rect(row(1), {10, 20, 135, 40}));
  EXPECT_TRUE(same_rect(row(3), {10, 60, 135, 80}));
  EXPECT_TRUE(same_rect(row(4), {135, 20, 260, 40}));
  EXPECT_TRUE(same_rect(row(6), {135, 60, 260, 80}));
  EXPECT_TRUE(same_rect(s->entry_field, {66, 60, 135, 80}));
  EXPECT_TRUE(same_rect(s->right_arrow_box, {255, 60, 265, 76}));
  EXPECT_TRUE(same_rect(s->left_arrow_box, {5, 60, 20, 76}));
  detach();
  attach(405, 120);  // sx = sy = 1.5
  EXPECT_TRUE(same_rect(row(0), {15, 0, 390, 30}));
  EXPECT_TRUE(same_rect(row(5), {202, 60, 390, 90}));
  EXPECT_TRUE(same_rect(s->entry_field, {99, 90, 202, 120}));
}

TEST_F(Screen, PaletteScalesWithBrightnessAndTheNegativeModeHasItsOwn) {
  struct {
    int32_t mode, brightness;
    uint32_t background, text, frame;
  } cases[] = {
      {0, 100, kLcdBackground, kLcdText, kLcdFrame},
      {0, 50, plat_rgb(100, 113, 0), plat_rgb(20, 25, 5), plat_rgb(17, 49, 40)},
      {1, 100, plat_rgb(20, 20, 20), plat_rgb(0, 255, 0), plat_rgb(12, 32, 29)},
      {1, 33, plat_rgb(6, 6, 6), plat_rgb(0, 84, 0), plat_rgb(3, 10, 9)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " brightness " + std::to_string(c.brightness));
    detach();
    s->config.display_mode = c.mode;
    s->config.brightness = c.brightness;
    s->objects = {};
    s->palette = {};
    attach(270, 80);
    draw();
    EXPECT_EQ(pixel(0, 0), c.frame);
    EXPECT_EQ(pixel(269, 79), c.frame);
    EXPECT_EQ(pixel(5, 40), c.background);
    ASSERT_NE(find("No Active Route"), nullptr);
    EXPECT_EQ(find("No Active Route")->colour, c.text);
    EXPECT_EQ(find("No Active Route")->face, std::string("Quartz"));
  }
}

TEST_F(Screen, DisplayModeToggleReloadsThePalette) {
  s->config.display_mode = 1;
  gps::apply_display_mode(*s);
  draw();
  EXPECT_EQ(pixel(5, 40), plat_rgb(20, 20, 20));
  s->config.display_mode = 0;
  gps::apply_display_mode(*s);
  draw();
  EXPECT_EQ(pixel(5, 40), kLcdBackground);
}

TEST_F(Screen, BrightnessChangeShowsFromTheNextDrawAndAsksForIt) {
  draw();
  s->config.brightness = 50;
  draw();
  EXPECT_EQ(s->redraw, 1) << "the new brightness needs one more draw";
  EXPECT_EQ(find("No Active Route")->colour, plat_rgb(20, 25, 5));
  draw();
  EXPECT_EQ(pixel(5, 40), plat_rgb(100, 113, 0));
  s->redraw = 1;
  gps::screen_draw(*s);
  EXPECT_EQ(s->redraw, 0);
}

TEST_F(Screen, DarkScreenWithoutPowerOrAvionicsBusIsNeverScaled) {
  s->config.brightness = 40;
  for (int which = 0; which < 2; ++which) {
    s->powered = which == 0 ? 0 : 1;
    s->sim.avionics_power = which == 0 ? 1 : 0;
    draw();
    EXPECT_EQ(pixel(0, 0), plat_rgb(21, 21, 21));
    EXPECT_EQ(pixel(135, 40), plat_rgb(21, 21, 21));
    EXPECT_TRUE(texts().empty());
    EXPECT_EQ(s->redraw, 0);
  }
}

TEST_F(Screen, ObjectsAreMadeOnceAndAllDeletedAtRelease) {
  detach();
  const int32_t before = plat_draw_bench_object_count();
  s->objects = {};
  attach(270, 80);
  const int32_t made = plat_draw_bench_object_count() - before;
  EXPECT_EQ(made, 7) << "two pens, four brushes and the map label font";
  for (int page = 0; page < 4; ++page) {
    s->page = page;
    draw();
  }
  s->config.brightness = 70;  // remade, not added
  draw();
  s->config.display_mode = 1;
  gps::apply_display_mode(*s);
  draw();
  EXPECT_EQ(plat_draw_bench_object_count() - before, made);
  gps::screen_release(*s);
  EXPECT_FALSE(s->objects.created);
  EXPECT_EQ(plat_draw_bench_object_count(), before);
  gps::screen_attach(*s);
  EXPECT_TRUE(s->objects.created);
}

// ---- power-up screens ----------------------------------------------------------------------

TEST_F(Screen, TitleScreenScrollsUpAndStops) {
  s->self_test = 1;
  EXPECT_EQ(s->title_y, 80);
  draw();
  const std::vector<std::string> title = texts();
  ASSERT_EQ(title.size(), 3u);
  const plat_drawn_text* first = plat_draw_bench_text(bench, 0);
  EXPECT_TRUE(same_rect(first->rect, {15, 80, 255, 110})) << rect_string(first->rect);
  EXPECT_EQ(first->flags, uint32_t(PLAT_DT_CENTER | PLAT_DT_WORDBREAK));
  EXPECT_EQ(plat_draw_bench_text(bench, 1)->rect.left, 5);
  EXPECT_EQ(plat_draw_bench_text(bench, 1)->rect.right, 265);
  EXPECT_EQ(first->colour, kLcdText);
  EXPECT_EQ(s->title_y, 78);
  for (int i = 0; i < 60; ++i) draw();
  EXPECT_EQ(s->title_y, 4) << "80 less 2 a draw while above 5";
  EXPECT_EQ(plat_draw_bench_text(bench, 0)->rect.top, 4);
}

TEST_F(Screen, SelfTestScreenReportsTheMapDatabases) {
  s->db_message = 1;
  for (int loaded : {4, 3, 0}) {
    s->maps_loaded = loaded;
    draw();
    expect_text("Performing Self Test...", {5, 5, 265, 41}, PLAT_DT_CENTER | PLAT_DT_WORDBREAK);
    const char* result =
        loaded == 4 ? "Database Initialization: Succeed" : "Database Initialization: Fail";
    expect_text(result, {5, 43, 265, 79}, PLAT_DT_CENTER | PLAT_DT_WORDBREAK);
    EXPECT_EQ(find(result)->font_weight, PLAT_FONT_LIGHT);
    EXPECT_EQ(find(result)->font_height, 18);
  }
}

// ---- Nav Summary -----------------------------------------------------------------------------

TEST_F(Screen, NavSummaryWithoutRouteShowsTheDashForms) {
  draw();
  EXPECT_EQ(texts(), (std::vector<std::string>{"No Active Route", "Dis ----.-- nm", "Dtk  ---\xB0",
                                               "_____ --> _____", "Gs: 120 kt", "Brg  ---\xB0",
                                               "Trk 000\xB0"}));
  expect_text("No Active Route", row(0), kDt | PLAT_DT_CENTER);
  expect_text("Dis ----.-- nm", row(1), kDt);
  expect_text("_____ --> _____", row(3), kDt);
  expect_text("Gs: 120 kt", row(4), kDt | PLAT_DT_RIGHT);
  expect_text("Trk 000\xB0", row(6), kDt | PLAT_DT_RIGHT);
  EXPECT_EQ(find("Gs: 120 kt")->font_height, 20);
  save_png("nav_summary_no_route.png");
}

TEST_F(Screen, NavSummaryFollowsTheHostPlan) {
  HostPlanBlock plan({"KSFO", "KOAK", "KSAC"}, 0, 0.5, 1, 18520, 0);
  use_plan(plan);
  s->sim.desired_track_rad = 1.0;  // 57.3 degrees
  s->track = 57.5;
  s->sim.ground_speed = 98.7;
  draw();
  expect_text("Dis   10.00 nm", row(1), kDt);
  expect_text("Dtk  057\xB0", row(2), kDt);
  expect_text("KSFO --> KOAK", row(3), kDt);
  expect_text("Gs: 098 kt", row(4), kDt | PLAT_DT_RIGHT);
  expect_text("Brg  057\xB0", row(5), kDt | PLAT_DT_RIGHT);
  expect_text("Trk 058\xB0", row(6), kDt | PLAT_DT_RIGHT);
  EXPECT_EQ(find("No Active Route"), nullptr) << "the deviation bar takes the title row";
  save_png("nav_summary_route.png");
}

TEST_F(Screen, CourseDeviationNeedlePlacementAndLimits) {
  struct {
    double crosstrack_nm;
    int32_t w, h;
    int needle;  // -1: none
  } cases[] = {
      {0, 270, 80, 135},  {1, 270, 80, 154},  {-1, 270, 80, 116},  {2.5, 270, 80, 182},
      {6, 270, 80, 230},  {-6, 270, 80, 40},  {1e9, 270, 80, 230}, {NAN, 270, 80, -1},
      {1, 540, 160, 308}, {-6, 540, 160, 80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.crosstrack_nm) + " nm on " + std::to_string(c.w));
    detach();
    s->objects = {};
    s->gps_data = nullptr;  // the last case's block is gone
    attach(c.w, c.h);
    HostPlanBlock plan({"A", "B"}, 0, 1, 1, 1000, c.crosstrack_nm / 0.000539956803455724);
    use_plan(plan);
    draw();
    const int y = 3 * c.h / 80;  // above the marks and the caret: only the needle is there
    int lit = 0, first = -1;
    for (int x = 0; x < c.w; ++x)
      if (pixel(x, y) == kLcdText) {
        if (first < 0) first = x;
        ++lit;
      }
    if (c.needle < 0) {
      EXPECT_EQ(lit, 0);
      continue;
    }
    const int sx = c.w / 270;
    EXPECT_EQ(first, c.needle - sx);
    EXPECT_EQ(lit, 3 * sx);
  }
}

TEST_F(Screen, CourseDeviationScaleMarksAndCaret) {
  HostPlanBlock plan({"A", "B"}, 0, 1, 1, 1000, 2.5 / 0.000539956803455724);
  use_plan(plan);
  draw();
  for (int x : {154, 173, 192, 211, 230, 116, 97, 78, 59, 40}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(pixel(x - 1, 6), kLcdText);
    EXPECT_EQ(pixel(x + 1, 12), kLcdText);
    EXPECT_EQ(pixel(x + 2, 9), kLcdBackground);
    EXPECT_EQ(pixel(x - 3, 10), kLcdText);
    EXPECT_EQ(pixel(x + 3, 10), kLcdText);
    EXPECT_EQ(pixel(x - 3, 7), kLcdBackground);
  }
  EXPECT_EQ(pixel(135, 10), kLcdBackground) << "no mark at the centre";
  EXPECT_EQ(pixel(135, 5), kLcdText) << "the caret's point";
  EXPECT_EQ(pixel(132, 9), kLcdText) << "left arm of the caret";
  EXPECT_EQ(pixel(138, 9), kLcdText) << "right arm of the caret";
}

TEST_F(Screen, NavSummaryDirectToComputesTheCourseToTheFoundRecord) {
  s->entry.dto_active = 1;
  s->nav_found = true;
  std::strcpy(s->dto_target.ident, "KLAX");
  s->found_record = directory_record("KLAX", "APT", 0.0, 1.0);  // one degree east
  s->sim.variation = -10;
  s->cursor_on = 1;
  s->cursor_row = 2;
  draw();
  expect_text("Dis   60.00 nm", row(1), kDt);
  expect_text("Dtk  100\xB0", row(2), kDt);
  expect_text("Brg  100\xB0", row(5), kDt | PLAT_DT_RIGHT);
  expect_text("Go to: KLAX", row(3), kDt);
  EXPECT_DOUBLE_EQ(s->entry.entry_course, 100);
  EXPECT_NEAR(s->dto_target.distance, 60.0, 0.01);
  // The cursor row is inverted: a text-coloured box as wide as its text.
  EXPECT_EQ(find("Go to: KLAX")->colour, kLcdBackground);
  EXPECT_EQ(find("Dtk  100\xB0")->colour, kLcdText);
  EXPECT_EQ(pixel(11, 61), kLcdText);
  EXPECT_EQ(pixel(130, 61), kLcdBackground);
}

TEST_F(Screen, EntryFieldShowsFiveCellsWithTheCursorInverted) {
  s->entry.dto_entry = 1;
  std::strcpy(s->entry.ident_entry.text, "KL___");
  s->entry.entry_pos = 2;
  s->entry.ident_entry.lookup_pending = 1;  // empty directory: not found
  draw();
  EXPECT_FALSE(s->nav_found);
  expect_text("Dis ----.-- nm", row(1), kDt);
  expect_text("Dtk  ---\xB0", row(2), kDt);
  expect_text("Go to:", row(3), kDt);
  std::vector<const plat_drawn_text*> cells;
  for (int i = 0; i < plat_draw_bench_text_count(bench); ++i) {
    const plat_drawn_text* t = plat_draw_bench_text(bench, i);
    if (t->rect.top == 60 && t->rect.left >= 66 && t->rect.right <= 135) cells.push_back(t);
  }
  ASSERT_EQ(cells.size(), 5u);
  const int32_t w = cells[0]->rect.right - cells[0]->rect.left;
  EXPECT_GT(w, 0);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::string(cells[size_t(i)]->text), std::string(1, "KL___"[i]));
    EXPECT_EQ(cells[size_t(i)]->rect.left, 66 + i * w);
    EXPECT_EQ(cells[size_t(i)]->flags, kDt | PLAT_DT_CENTER);
    EXPECT_EQ(cells[size_t(i)]->colour, i == 2 ? kLcdBackground : kLcdText);
  }
  EXPECT_EQ(pixel(66 + 2 * w, 61), kLcdText);

  // Duplicates offered: the title says which one is chosen.
  s->entry.ident_entry.lookup_pending = 0;
  s->entry.ident_entry.dup_mode = 1;
  s->entry.ident_entry.dup_number = 2;
  s->entry.ident_entry.match_count = 3;
  draw();
  expect_text("Duplicate Wpt 2 of 3", row(0), kDt | PLAT_DT_CENTER);
  EXPECT_EQ(find("No Active Route"), nullptr);
}

TEST_F(Screen, EntryTextWrittenWithoutTerminatorStaysInItsFiveCells) {
  s->entry.dto_entry = 1;
  std::memset(s->entry.ident_entry.text, 'Q', sizeof s->entry.ident_entry.text);
  s->entry.entry_pos = 9;  // out of range: no cell inverted
  draw();
  int cells = 0;
  for (int i = 0; i < plat_draw_bench_text_count(bench); ++i) {
    const plat_drawn_text* t = plat_draw_bench_text(bench, i);
    if (std::string(t->text) == "Q") {
      ++cells;
      EXPECT_EQ(t->colour, kLcdText);
    }
  }
  EXPECT_EQ(cells, 5);
}

// ---- Position
// ------------------------------------------------------------------------------------

TEST_F(Screen, PositionPage) {
  s->page = gps::page_position;
  s->sim.altitude = 4500.7;
  s->sim.utc_hour = 14;
  s->sim.utc_minute = 5;
  s->sim.local_hour = 7;
  s->sim.local_minute = 5;
  s->sim.lat_token = 47.5 * 111130.555557;
  s->sim.lon_token = (360 - 122.25) * 781874935307.4;
  s->sim.wind_speed = 12.3;
  s->sim.wind_dir_mag = 275.6;
  s->sim.wind_dir_true = 290.2;
  draw();
  expect_text("alt 04500 ft", row(1), kDt);
  expect_text(" TIME 14:05 Utc", row(4), kDt | PLAT_DT_NOCLIP);
  expect_text(
      "N 047\xB0"
      "30.00'  W 122\xB0"
      "15.00'",
      row(2), kDt | PLAT_DT_NOCLIP);
  expect_text("Wind: 275\xB0 at 012 kt", row(3), kDt | PLAT_DT_NOCLIP);
  save_png("position.png");

  s->config.clock_local = 1;
  s->config.wind_true = 1;
  draw();
  expect_text(" TIME 07:05 Lcl", row(4), kDt | PLAT_DT_NOCLIP);
  expect_text("Wind: 290\xB0 at 012 kt", row(3), kDt | PLAT_DT_NOCLIP);

  s->sim.wind_speed = 0.4;
  draw();
  expect_text("Wind: Calm", row(3), kDt | PLAT_DT_NOCLIP);
}

TEST_F(Screen, PositionMinutesNeverReadSixty) {
  s->page = gps::page_position;
  struct {
    double lat, lon;
    const char* text;
  } cases[] = {
      {10.9999999, 0.9999999,
       "N 011\xB0"
       "00.00'  E 001\xB0"
       "00.00'"},
      {-0.5, -179.99999,
       "S 000\xB0"
       "30.00'  W 180\xB0"
       "00.00'"},
      {NAN, 2.0,
       "N ---\xB0--.--'  E 002\xB0"
       "00.00'"},
  };
  for (const auto& c : cases) {
    s->sim.lat_token = c.lat * 111130.555557;
    s->sim.lon_token = (c.lon < 0 ? c.lon + 360 : c.lon) * 781874935307.4;
    draw();
    expect_text(c.text, row(2), kDt | PLAT_DT_NOCLIP);
  }
}

TEST_F(Screen, UnusableSimulatorNumbersShowDashesNotNumbers) {
  s->sim.ground_speed = NAN;
  s->track = INFINITY;
  s->sim.altitude = NAN;
  draw();
  EXPECT_NE(find("Gs: --- kt"), nullptr);
  EXPECT_NE(find("Trk ---\xB0"), nullptr);
  s->page = gps::page_position;
  draw();
  EXPECT_NE(find("alt ----- ft"), nullptr);
  for (const std::string& t : texts()) {
    EXPECT_EQ(t.find("nan"), std::string::npos) << t;
    EXPECT_EQ(t.find("inf"), std::string::npos) << t;
  }
}

// ---- Nav Menu ----------------------------------------------------------------------------------

TEST_F(Screen, NavMenuListWithTheCursorOnAnItem) {
  s->page = gps::page_menu;
  s->cursor_on = 1;
  s->cursor_row = 2;
  draw();
  const char* items[] = {"Appr Time?", "Trip Time?", "Fuel Plan?",
                         "Clock?",     "Wind/Temp?", "Mag Var?"};
  for (int i = 0; i < 6; ++i) {
    expect_text(items[i], row(i + 1), kDt);
    EXPECT_EQ(find(items[i])->colour, i == 2 ? kLcdBackground : kLcdText) << items[i];
  }
  EXPECT_EQ(pixel(11, 61), kLcdText);
  EXPECT_EQ(find("Fuel Plan?")->font_height, 20);
  save_png("nav_menu.png");
}

TEST_F(Screen, ApproachAndTripTimeFunctions) {
  s->page = gps::page_menu;
  s->menu_function = gps::menu_approach;
  s->stopwatch.hours = 1;
  s->stopwatch.minutes = 2;
  s->stopwatch.seconds = 3;
  s->stopwatch_action = 2;
  draw();
  expect_text("Count Up", row(1), kDt);
  expect_text("01:02:03", row(4), kDt | PLAT_DT_RIGHT);
  expect_text("Reset?", row(2), kDt);
  EXPECT_EQ(find("Reset?")->colour, kLcdBackground);

  s->menu_function = gps::menu_trip;
  s->sim.local_hour = 9;
  s->sim.local_minute = 41;
  s->trip.depart_hour = 8;
  s->trip.depart_minute = 5;
  s->trip.hours = 1;
  s->trip.minutes = 36;
  draw();
  expect_text("Current Time", row(1), kDt);
  expect_text("Trip Duration", row(3), kDt);
  expect_text("09:41", row(4), kDt);
  expect_text("08:05", row(5), kDt);
  expect_text("01:36", row(6), kDt);
  expect_text("Reset?", row(6), kDt | PLAT_DT_RIGHT);
  EXPECT_EQ(pixel(259, 61), kLcdText) << "right-aligned highlight";
}

TEST_F(Screen, FuelPlanRowsByMode) {
  s->page = gps::page_menu;
  s->menu_function = gps::menu_fuel;
  s->sim.fuel_gallons = 40;
  s->sim.fuel_flow = 10;
  s->config.endurance_mode = 1;
  s->config.reserve_mode = 2;
  draw();
  expect_text("No Active Rte", row(0), kDt | PLAT_DT_CENTER);
  expect_text("Wpt:", row(1), kDt | PLAT_DT_NOCLIP);
  EXPECT_EQ(find("Wpt:")->colour, kLcdBackground) << "cursor row 0 is shown with the cursor off";
  expect_text("Gs: 120 Kt", row(2), kDt | PLAT_DT_NOCLIP);
  expect_text("Endur  4:00 Hr", row(3), kDt | PLAT_DT_NOCLIP);
  expect_text("No Active Wpt", row(4), kDt | PLAT_DT_RIGHT | PLAT_DT_NOCLIP);
  expect_text("Flow: 10.0 Gl/hr", row(5), kDt | PLAT_DT_RIGHT | PLAT_DT_NOCLIP);
  expect_text("Fob: 40.0 Gl", row(6), kDt | PLAT_DT_RIGHT | PLAT_DT_NOCLIP);
  save_png("fuel_plan.png");

  // Direct-to 60 nm at 120 kt and 10 gal/h: 5 gallons used.
  s->entry.dto_active = 1;
  std::strcpy(s->dto_target.ident, "KLAX");
  s->dto_target.distance = 60;
  s->config.endurance_mode = 0;
  s->config.reserve_mode = 1;
  s->config.plan_gs = 150;
  s->cursor_row = 5;
  draw();
  expect_text("Gs: 150 Kt", row(2), kDt | PLAT_DT_NOCLIP);
  expect_text("Rng  600.0 Nm", row(3), kDt | PLAT_DT_NOCLIP);
  expect_text("KLAX", row(4), kDt | PLAT_DT_RIGHT | PLAT_DT_NOCLIP);
  expect_text("Lfob  36.0 GL", row(6), kDt | PLAT_DT_RIGHT | PLAT_DT_NOCLIP);
  EXPECT_EQ(find("Lfob  36.0 GL")->colour, kLcdBackground);
  s->config.reserve_mode = 0;
  draw();
  expect_text("Rsv  3:36 HR", row(6), kDt | PLAT_DT_RIGHT | PLAT_DT_NOCLIP);

  // No flow and no distance: the dash forms.
  s->sim.fuel_flow = 0;
  s->dto_target.distance = 0;
  s->config.reserve_mode = 1;
  s->config.plan_gs = -1;
  s->cursor_row = 1;
  draw();
  expect_text("Gs: Auto Calc", row(2), kDt | PLAT_DT_NOCLIP);
  expect_text("Rng ----.- Nm", row(3), kDt | PLAT_DT_NOCLIP);
  expect_text("Lfob ---.- GL", row(6), kDt | PLAT_DT_RIGHT | PLAT_DT_NOCLIP);
  expect_text("Flow:  0.0 Gl/hr", row(5), kDt | PLAT_DT_RIGHT | PLAT_DT_NOCLIP);
}

TEST_F(Screen, FuelPlanOverTheHostRoute) {
  HostPlanBlock plan({"KSFO", "KOAK", "KSAC", "KRNO"}, 0, 1, 1, 30 * 1852, 0);
  use_plan(plan);
  s->page = gps::page_menu;
  s->menu_function = gps::menu_fuel;
  s->sim.fuel_gallons = 40;
  s->sim.fuel_flow = 10;
  s->config.reserve_mode = 1;
  s->plan_mode = 1;
  draw();
  EXPECT_EQ(s->route_legs, 3);
  expect_text("Route Cum", row(1), kDt | PLAT_DT_NOCLIP);
  expect_text("KSFO -> KRNO", row(4), kDt | PLAT_DT_RIGHT | PLAT_DT_NOCLIP);
  // 30 nm to KOAK and two 60 nm legs: 150 nm at 12 nm per gallon.
  expect_text("Lfob  27.5 GL", row(6), kDt | PLAT_DT_RIGHT | PLAT_DT_NOCLIP);
  s->plan_mode = 3;  // leg 2
  draw();
  expect_text("Route Leg 2", row(1), kDt | PLAT_DT_NOCLIP);
  expect_text("KOAK -> KSAC", row(4), kDt | PLAT_DT_RIGHT | PLAT_DT_NOCLIP);
  expect_text("Lfob  32.5 GL", row(6), kDt | PLAT_DT_RIGHT | PLAT_DT_NOCLIP);
}

TEST_F(Screen, ClockFunction) {
  s->page = gps::page_menu;
  s->menu_function = gps::menu_clock;
  s->sim.day_of_year = 60;
  s->sim.leap_year = 2024;
  s->sim.year = 2024;
  s->sim.utc_hour = 23;
  s->sim.utc_minute = 59;
  s->sim.seconds = 7;
  s->sim.local_hour = 1;
  s->sim.local_minute = 59;
  s->sim.lon_token = 30 * 781874935307.4;  // east: local time is ahead
  draw();
  expect_text("Select UTC (utc)", row(1), kDt);
  EXPECT_EQ(find("Select UTC (utc)")->colour, kLcdBackground);
  expect_text("29-Feb-2024", row(2), kDt);
  expect_text("23:59:07 UTC", row(5), kDt | PLAT_DT_RIGHT);
  expect_text("01-Mar-2024", row(3), kDt);
  expect_text("01:59:07 LOCAL", row(6), kDt | PLAT_DT_RIGHT);
  s->config.clock_local = 1;
  s->sim.leap_year = 2023;
  draw();
  expect_text("Select Local (lcl)", row(1), kDt);
  expect_text("01-Mar-2024", row(2), kDt);
  save_png("clock.png");
}

TEST_F(Screen, WindTempAndMagVarFunctions) {
  s->page = gps::page_menu;
  s->menu_function = gps::menu_wind;
  s->sim.oat = 15;
  draw();
  expect_text("OAT  15.0\xB0 Celsius", row(1), kDt | PLAT_DT_NOCLIP);
  EXPECT_EQ(find("OAT  15.0\xB0 Celsius")->colour, kLcdBackground);
  expect_text("No wind", row(2), kDt | PLAT_DT_NOCLIP);
  expect_text("No wind component", row(3), kDt | PLAT_DT_NOCLIP);

  s->config.oat_fahrenheit = 1;
  s->sim.wind_speed = 20.2;
  s->sim.wind_dir_mag = 180.4;
  s->sim.heading_mag = 0;
  s->cursor_row = 1;
  draw();
  expect_text("OAT  59.0\xB0 Fahrenheit", row(1), kDt | PLAT_DT_NOCLIP);
  expect_text("Wind fr 180\xB0 Mag at 020 kt", row(2), kDt | PLAT_DT_NOCLIP);
  EXPECT_EQ(find("Wind fr 180\xB0 Mag at 020 kt")->colour, kLcdBackground);
  expect_text("Tail wind is 020 kt", row(3), kDt | PLAT_DT_NOCLIP);
  s->config.wind_true = 1;
  s->sim.wind_dir_true = 10;
  s->sim.heading_true = 0;
  draw();
  expect_text("Wind fr 010\xB0 Tru at 020 kt", row(2), kDt | PLAT_DT_NOCLIP);
  expect_text("Head wind is 019 kt", row(3), kDt | PLAT_DT_NOCLIP);

  s->menu_function = gps::menu_magvar;
  s->sim.variation = -12.34;
  draw();
  expect_text("Mag Var   W 012.3\xB0", row(1), kDt | PLAT_DT_NOCLIP);
  s->sim.variation = 3.0;
  draw();
  expect_text("Mag Var   E 003.0\xB0", row(1), kDt | PLAT_DT_NOCLIP);
}

// ---- Route page ---------------------------------------------------------------------------------

TEST_F(Screen, RoutePageWithoutBlockOrPlan) {
  s->route_page = 1;
  draw();
  EXPECT_EQ(texts(), (std::vector<std::string>{"No Active Route", "Leg", "eta"}));
  expect_text("Leg", row(4), kDt);
  expect_text("eta", row(4), kDt | PLAT_DT_RIGHT);

  HostPlanBlock plan({"A", "B"}, 0, 1, 1, 0, 0);
  plan.set_active(false);
  use_plan(plan);
  s->config.route_cum = 1;
  s->config.route_ete = 1;
  s->cursor_on = 1;
  s->route_col = 1;
  draw();
  expect_text("No Active Rte", row(1), kDt);
  expect_text("    -----", row(2), kDt);
  expect_text("----.- nm", row(5), kDt);
  expect_text("--:--", row(5), kDt | PLAT_DT_RIGHT);
  EXPECT_EQ(find("Ete")->colour, kLcdBackground);
  EXPECT_EQ(find("Cum")->colour, kLcdText);
}

TEST_F(Screen, RoutePageScreensOfTwoWaypoints) {
  HostPlanBlock plan({"WP0", "WP1", "WP2", "WP3", "WP4"}, 0, 1, 2, 30 * 1852, 0);
  use_plan(plan);
  s->route_page = 1;
  s->sim.utc_hour = 10;
  s->sim.utc_minute = 50;
  s->config.route_ete = 0;
  draw();
  expect_text("WP1 -> WP2", row(1), kDt);
  expect_text("    WP0", row(2), kDt);
  expect_text("    WP1", row(3), kDt);
  for (const char* t : {"----.- nm", "--:--"}) {
    int n = 0;
    for (const std::string& x : texts()) n += x == t;
    EXPECT_EQ(n, 2) << t << ": both waypoints lie behind the active one";
  }
  EXPECT_EQ(pixel(12, 76), kLcdText) << "scroll arrow: more below";

  s->list_row = 1;
  draw();
  expect_text("    WP2", row(2), kDt);
  expect_text("    WP3", row(3), kDt);
  expect_text("  60.0 nm", row(5), kDt);  // leg WP1 -> WP2
  // 30 nm to WP2 at 120 kt is 15 minutes: arrival 11:05.
  expect_text("11:05", row(5), kDt | PLAT_DT_RIGHT);
  expect_text("11:35", row(6), kDt | PLAT_DT_RIGHT);
  // The arrow at the active waypoint: 16 to 26 units in, its head at the right.
  EXPECT_EQ(pixel(10 + 16, 50), kLcdText);
  EXPECT_EQ(pixel(10 + 25, 50), kLcdText);
  EXPECT_EQ(pixel(10 + 23, 47), kLcdText);
  EXPECT_EQ(pixel(10 + 23, 53), kLcdText);
  save_png("route.png");

  s->list_row = 2;  // the third screen shows only WP4
  s->config.route_cum = 1;
  s->config.route_ete = 1;
  s->sim.ground_speed = 0;
  draw();
  expect_text("    WP4", row(2), kDt);
  EXPECT_EQ(find("    WP3"), nullptr);
  expect_text(" 240.0 nm", row(5), kDt);
  expect_text("99:59", row(5), kDt | PLAT_DT_RIGHT);  // no ground speed: the capped time
  EXPECT_EQ(pixel(12, 61), kLcdText) << "scroll arrow: more above";
}

TEST_F(Screen, BrokenHostPlansReadAsNoPlan) {
  HostPlanBlock plan({"A", "B"}, 0, 1, 7, 1000, 0);  // active index past the list
  use_plan(plan);
  draw();
  EXPECT_NE(find("No Active Route"), nullptr);
  EXPECT_NE(find("_____ --> _____"), nullptr);
  HostPlanBlock small({"A", "B"}, 0, 1, 1, 1000, 0);
  small.put<uint32_t>(small.block, 0, 0x80);  // too short for the fields read
  use_plan(small);
  s->route_page = 1;
  draw();
  EXPECT_EQ(texts(), (std::vector<std::string>{"No Active Route", "Leg", "eta"}));
}

// The host's waypoint count is a number in its block, not the size of anything
// the unit holds: a count far past the array it points at must neither be
// allocated for nor walked by a page that shows a few waypoints, and a count
// whose records cannot lie in the address space reads as no plan.
TEST_F(Screen, HostWaypointCountSizesNothing) {
  struct {
    uint32_t count;
    int32_t legs;           // route_legs as the Fuel Plan computes it
    const char* route_row;  // left row 1 of the Route Page
  } cases[] = {
      {4, 3, "KSFO -> KOAK"},
      {uint32_t(INT32_MAX) / 64, INT32_MAX / 64 - 1, "KSFO -> KOAK"},
      {uint32_t(INT32_MAX) / 64 + 1, 0, "No Active Rte"},
      {0xFFFFFFFFu, 0, "No Active Rte"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    HostPlanBlock plan({"KSFO", "KOAK", "KSAC", "KRNO"}, 0, 1, 1, 30 * 1852, 0);
    plan.put<uint32_t>(plan.block, 0xA8, c.count);
    use_plan(plan);
    s->route_page = 0;
    s->page = gps::page_menu;
    s->menu_function = gps::menu_fuel;
    s->plan_mode = 0;  // the direct-to waypoint: the route is not summed
    s->config.reserve_mode = 1;
    draw();
    EXPECT_EQ(s->route_legs, c.legs);
    expect_text("Lfob ---.- GL", row(6), kDt | PLAT_DT_RIGHT | PLAT_DT_NOCLIP);

    s->route_page = 1;
    s->list_row = 0;
    draw();
    expect_text(c.route_row, row(1), kDt);
  }
}

// ---- Direct-to confirmation ---------------------------------------------------------------------

TEST_F(Screen, DirectToConfirmation) {
  s->dto_confirm = 1;
  s->found_record = directory_record("KLAX", "APT", 33.9425, -118.408);
  s->entry.entry_course = 134.9;
  draw();
  expect_text("Go to APT: KLAX", row(1), kDt | PLAT_DT_NOCLIP);
  expect_text(
      "N 033\xB0"
      "56.55'",
      row(2), kDt);
  expect_text(
      "W 118\xB0"
      "24.48'",
      row(5), kDt);
  expect_text("Auto", row(3), kDt);
  expect_text("Crs 134\xB0", row(6), kDt);
  const plat_drawn_text* ok = find("OK?");
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->rect.right, 260);
  EXPECT_EQ(ok->rect.top, 60);
  EXPECT_EQ(ok->rect.bottom, 78);
  EXPECT_GT(ok->rect.right - ok->rect.left, 0);
  EXPECT_EQ((ok->rect.right - ok->rect.left) % 4, 0);
  EXPECT_EQ(ok->colour, kLcdBackground);
  EXPECT_EQ(pixel(ok->rect.left + 1, 77), kLcdText);
  save_png("direct_to_confirm.png");
}

// ---- Setup pages
// ----------------------------------------------------------------------------------

TEST_F(Screen, MapSetupRows) {
  s->setup_mode = 1;
  s->setup_page = gps::setup_map;
  s->config.map_orientation = 1;
  s->config.symbol_range[gps::kLayerVor] = 75;
  s->config.ident_range[gps::kLayerVor] = 0;
  draw();
  expect_text("Map Setup:", row(1), kDt);
  expect_text("Orientation", row(2), kDt);
  expect_text("Apt Declutter", row(3), kDt);
  expect_text("NRTH UP", row(5), kDt);
  expect_text("OFF", row(6), kDt);
  EXPECT_EQ(pixel(260, 75), kLcdText) << "scroll arrow head at the bottom";

  s->list_row = 2;
  s->list_col = 1;
  s->cursor_on = 1;
  draw();
  expect_text("Vor", row(2), kDt);
  expect_text("Vor Ident", row(3), kDt);
  expect_text(" 75 nm", row(5), kDt);
  expect_text("Off", row(6), kDt);
  EXPECT_EQ(find("Off")->colour, kLcdBackground);
  EXPECT_EQ(find(" 75 nm")->colour, kLcdText);
  // The layer's symbol beside the label: a VOR square with a filled centre.
  // The corners are background pixels; the centre is filled, the ring between is not.
  int32_t centre = 0;
  for (int x = 13; x < 130; ++x)
    if (pixel(x - 3, 48) == kLcdText && pixel(x + 3, 52) == kLcdText &&
        pixel(x - 3, 47) == kLcdBackground && pixel(x, 47) == kLcdText &&
        pixel(x, 50) == kLcdText && pixel(x - 2, 50) == kLcdBackground) {
      centre = x;
      break;
    }
  int32_t label_width = 0, h = 0;
  plat_draw_object* font = plat_draw_create_font("Quartz", 20, PLAT_FONT_NORMAL);
  plat_draw_object* old = plat_draw_select(s->surface, font);
  plat_draw_text_extent(s->surface, "Vor", -1, &label_width, &h);
  plat_draw_select(s->surface, old);
  plat_draw_delete(font);
  EXPECT_EQ(centre, 10 + 2 * label_width) << "two label widths right of the label's left edge";
  save_png("map_setup.png");
}

TEST_F(Screen, DisplaySetupRows) {
  s->setup_mode = 1;
  s->setup_page = gps::setup_display;
  s->config.brightness = 60;
  s->applied_brightness = 60;
  gps::apply_display_mode(*s);
  draw();
  expect_text("Display Setup:", row(1), kDt);
  expect_text("Contrast", row(2), kDt);
  expect_text(" 60%", row(5), kDt);
  expect_text("Pstv", row(6), kDt);
  const uint32_t text60 = gps::scale_colour(kLcdText, 60);
  // Bar from 185, 40 units wide (60 / 1.5), inside an outline 66 wide.
  EXPECT_EQ(pixel(186, 50), text60);
  EXPECT_EQ(pixel(224, 50), text60);
  EXPECT_EQ(pixel(226, 50), gps::scale_colour(kLcdBackground, 60));
  EXPECT_EQ(pixel(250, 50), text60) << "outline's right edge";
  EXPECT_EQ(pixel(230, 43), text60) << "outline's top edge";
  save_png("display_setup.png");

  struct {
    int32_t refresh;
    const char* text;
  } refresh[] = {{0, "Fastest"}, {250, "Fast"},     {500, "Medium"},
                 {750, "Slow"},  {1000, "Slowest"}, {333, "Fastest"}};
  s->list_row = 1;
  for (const auto& r : refresh) {
    s->config.refresh_ms = r.refresh;
    draw();
    expect_text("Refresh", row(2), kDt);
    expect_text(r.text, row(5), kDt);
  }
}

TEST_F(Screen, ArrivalAlarmPage) {
  s->setup_mode = 1;
  s->setup_page = gps::setup_arrival;
  draw();
  expect_text("Arvl Alarm/Trip Timer:", row(1), kDt | PLAT_DT_NOCLIP);
  expect_text("Pause Sim At", row(2), kDt);
  expect_text("  OFF", row(5), kDt);
  expect_text("Run when", row(3), kDt);
  expect_text("Pwr is on", row(6), kDt);
  s->entry.ident_entry.pause_at_nm = 10;
  s->config.trip_start_gs = 40;
  s->cursor_on = 1;
  s->list_col = 1;
  draw();
  expect_text("10 nm To Wpt", row(5), kDt);
  expect_text("gs > 40 kt", row(6), kDt);
  EXPECT_EQ(find("gs > 40 kt")->colour, kLcdBackground);
  EXPECT_EQ(find("10 nm To Wpt")->colour, kLcdText);
}

// ---- map symbols
// ---------------------------------------------------------------------------------

TEST_F(Screen, MapSymbolShapes) {
  constexpr uint32_t T = kLcdText, B = kLcdBackground;
  struct Probe {
    int dx, dy;
    uint32_t colour;
  };
  struct {
    gps::MapSymbol symbol;
    std::vector<Probe> probes;
  } cases[] = {
      {gps::symbol_airport, {{0, 0, T}, {3, 0, T}, {-3, -3, B}, {-2, -3, T}, {3, 3, B}, {4, 0, B}}},
      {gps::symbol_intersection,
       {{0, -2, T}, {-1, -1, T}, {1, -1, T}, {2, -1, B}, {-3, 1, T}, {3, 1, T}, {4, 1, B}}},
      {gps::symbol_vor, {{0, 0, T}, {1, 1, T}, {-2, 0, B}, {-3, 0, T}, {3, -2, T}, {-3, -3, B}}},
      {gps::symbol_ndb, {{0, 0, B}, {-3, 0, T}, {0, 3, T}, {3, 3, B}, {-2, 0, B}}},
      {gps::symbol_flight_plan,
       {{0, -4, T},
        {0, 4, T},
        {0, 5, B},
        {-4, 0, T},
        {4, 0, T},
        {5, 0, B},
        {-2, -2, B},
        {2, 2, B},
        {-2, 1, T},
        {-1, -1, T},
        {1, 1, T},
        {-1, 0, T},
        {1, -2, T}}},
  };
  s->page = gps::page_map;  // nothing drawn right of the data column
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.symbol));
    draw();
    plat_draw_bench_clear_texts(bench);
    gps::draw_map_symbol(*s, c.symbol, 200, 40, "KLAX");
    for (const Probe& p : c.probes)
      EXPECT_EQ(pixel(200 + p.dx, 40 + p.dy), p.colour) << p.dx << "," << p.dy;
    const plat_drawn_text* label = find("KLAX");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->kind, 1);
    EXPECT_EQ(label->font_height, 15);
    const int32_t w = label->rect.right - label->rect.left;
    const int32_t h = label->rect.bottom - label->rect.top;
    EXPECT_EQ(label->rect.left, 200 - w / 2);
    EXPECT_EQ(label->rect.top, 40 - 3 - h);
  }
  draw();
  plat_draw_bench_clear_texts(bench);
  gps::draw_map_symbol(*s, gps::symbol_airport, 200, 40, "");
  EXPECT_EQ(plat_draw_bench_text_count(bench), 0);
}

// ---- Map page data column and time field --------------------------------------------------------

TEST_F(Screen, MapPageDataColumn) {
  s->page = gps::page_map;
  draw();
  EXPECT_EQ(texts(),
            (std::vector<std::string>{"-----", "----.- nm", "---\xB0 BRG", "---\xB0 TRK"}));
  EXPECT_EQ(pixel(80, 40), kLcdText);
  s->entry.dto_active = 1;
  std::strcpy(s->dto_target.ident, "KLAX");
  s->dto_target.distance = 12.34;
  s->dto_target.course = 87;
  draw();
  expect_text("KLAX", {5, 0, 80, 20}, kDt);
  expect_text("12.3 nm", {5, 20, 80, 40}, kDt);
  expect_text("087\xB0 BRG", {5, 40, 80, 60}, kDt);
  expect_text("087\xB0 TRK", {5, 60, 80, 80}, kDt);
}

TEST_F(Screen, TimeToGoTextIsCappedOrDashedWhateverTheGroundSpeed) {
  struct {
    bool dto;
    double time_to_go, ground_speed;
    const char* text;
  } cases[] = {
      {true, 1.999, 120, "02:00"}, {true, INFINITY, 0, "99:59"}, {true, NAN, 0, "--:--"},
      {true, -1, 120, "--:--"},    {false, 0, 0, "99:59"},       {false, 0, NAN, "--:--"},
      {false, 0, 120, "00:15"},
  };
  HostPlanBlock plan({"A", "B"}, 0, 1, 1, 30 * 1852, 0);
  use_plan(plan);
  for (const auto& c : cases) {
    s->entry.dto_active = c.dto;
    s->dto_target.time_to_go = c.time_to_go;
    s->sim.ground_speed = c.ground_speed;
    draw();
    EXPECT_STREQ(s->dto_target.ete_text, c.text) << c.time_to_go << " h, " << c.ground_speed;
  }
}

}  // namespace
