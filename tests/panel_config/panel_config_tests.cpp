#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host/panel/panel_config.h"

namespace bench {
namespace {

// One window's facts as the reader should see them, for a table of files.
struct WindowFacts {
  uint32_t id;
  std::string title;
  int32_t size_w, size_h;
  bool visible;
  std::string gauges;  // "module!GAUGE@x,y,w,h;..." in order
};

std::string gauges_of(const PanelWindowConfig& w) {
  std::string out;
  for (const auto& g : w.gauges)
    out += g.module + "!" + g.gauge + "@" + std::to_string(g.x) + "," + std::to_string(g.y) + "," +
           std::to_string(g.w) + "," + std::to_string(g.h) + ";";
  return out;
}

struct Case {
  const char* what;
  const char* text;
  std::vector<WindowFacts> windows;
};

const Case kCases[] = {
    {"a plain window",
     "[Window Titles]\nWindow00=Main\n[Window00]\nsize_mm=640,480\nvisible=1\nident=30\n"
     "gauge00=core!KEY, 10, 20, 68, 83\n",
     {{30, "Main", 640, 480, true, "core!KEY@10,20,68,83;"}}},
    {"comments on their own lines and after values; blank lines and CR LF",
     "// a panel\r\n\r\n[Window Titles]   // the list\r\nWindow00=Main // title\r\n\r\n"
     "[Window00]\r\n// size_mm=1,1\r\nsize_mm=200,100 // design size\r\nident=31\r\n"
     "gauge00=core!MSTR,5,6 // master\r\n",
     {{31, "Main", 200, 100, true, "core!MSTR@5,6,0,0;"}}},
    {"keys and section names in any case",
     "[WINDOW TITLES]\nwindow00=Main\n[window00]\nSIZE_MM=10,20\nVisible=0\nIDENT=40\n"
     "GAUGE00=core!FLAPS, 1, 2\n",
     {{40, "Main", 10, 20, false, "core!FLAPS@1,2,0,0;"}}},
    {"negative positions, and sizes that are optional, empty or nonsense",
     "[Window Titles]\nWindow00=Main\n[Window00]\nident=30\n"
     "gauge00=core!A, -10, -20\ngauge01=core!B, 0, 0, 50\ngauge02=core!C, 0, 0, , 40\n"
     "gauge03=core!D, 3, 4, -5, x\ngauge04=core!E, 1, 1, 20, 30, extra, fields\n",
     {{30, "Main", 0, 0, true,
       "core!A@-10,-20,0,0;core!B@0,0,50,0;core!C@0,0,0,40;core!D@3,4,0,0;core!E@1,1,20,30;"}}},
    {"gauge lines in number order, whatever order they stand in",
     "[Window Titles]\nWindow00=Main\n[Window00]\nident=30\n"
     "gauge02=m!C,0,0\ngauge00=m!A,0,0\ngauge10=m!D,0,0\ngauge01=m!B,0,0\n",
     {{30, "Main", 0, 0, true, "m!A@0,0,0,0;m!B@0,0,0,0;m!C@0,0,0,0;m!D@0,0,0,0;"}}},
    {"odd lines are passed over: no '=', no position, unknown keys, broken headers",
     "[Window Titles]\nWindow00=Main\ngarbage line\n[Window00]\nident=30\nthis is not a key\n"
     "=value without key\ngauge00=m!A\ngauge01=m!B, x, 2\ngauge02=m!, 1, 2\ngauge03=,1,2\n"
     "gaugeXY=m!C,1,2\nwhatever=1\ngauge04=m!OK, 7, 8\n[Broken\ngauge05=m!LOST,1,1\n",
     {{30, "Main", 0, 0, true, "m!OK@7,8,0,0;"}}},
    {"the first of two equal keys counts, as in a profile file",
     "[Window Titles]\nWindow00=First\nWindow00=Second\n[Window00]\nident=30\nident=31\n"
     "gauge00=m!A,1,1\ngauge00=m!B,2,2\n",
     {{30, "First", 0, 0, true, "m!A@1,1,0,0;"}}},
    {"a listed window without a section is an empty window; a section not listed is none",
     "[Window Titles]\nWindow00=Main\nWindow01=Empty\n[Window00]\nident=30\n"
     "[Window05]\nident=35\ngauge00=m!A,1,1\n",
     {{30, "Main", 0, 0, true, ""}, {10001, "Empty", 0, 0, true, ""}}},
    {"an ident that is no number: the window is known by its number",
     "[Window Titles]\nWindow03=Main\n[Window03]\nident=MAIN_PANEL\nsize_mm=0,10\n",
     {{10003, "Main", 0, 0, true, ""}}},
    {"bad size_mm, position and fractions leave the defaults",
     "[Window Titles]\nWindow00=Main\n[Window00]\nident=30\nsize_mm=640\nposition=12\n"
     "window_pos=a,b\nwindow_size=0.5\nvisible=maybe\n",
     {{30, "Main", 0, 0, true, ""}}},
    {"no window titles: nothing", "[Window00]\nident=30\ngauge00=m!A,1,1\n", {}},
    {"empty file", "", {}},
    {"bytes that are not text", "\x01\x02[\xff\xfe]=\x00\x7f\n[[[]]]\n==\n", {}},
};

TEST(PanelConfig, ReadsTheFileAsTheSimulatorDoes) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    PanelConfig config = parse_panel_config(c.text);
    ASSERT_EQ(config.windows.size(), c.windows.size());
    for (size_t i = 0; i < c.windows.size(); ++i) {
      const PanelWindowConfig& w = config.windows[i];
      const WindowFacts& want = c.windows[i];
      EXPECT_EQ(panel_window_id(w), want.id);
      EXPECT_EQ(w.title, want.title);
      EXPECT_EQ(w.size_w, want.size_w);
      EXPECT_EQ(w.size_h, want.size_h);
      EXPECT_EQ(w.visible, want.visible);
      EXPECT_EQ(gauges_of(w), want.gauges);
    }
  }
}

TEST(PanelConfig, WindowPlacementFields) {
  PanelConfig config = parse_panel_config(
      "[Window Titles]\nWindow00=A\nWindow01=B\n"
      "[Window00]\nfile=left seat.bmp\nposition=7\nident=30\n"
      "[Window01]\nwindow_pos=0.25, -0.5\nwindow_size=1.0,0.45\nident=31\n");
  ASSERT_EQ(config.windows.size(), 2u);
  const PanelWindowConfig& a = config.windows[0];
  EXPECT_EQ(a.file, "left seat.bmp");
  EXPECT_EQ(a.position, 7);
  EXPECT_FALSE(a.has_window_pos);
  const PanelWindowConfig& b = config.windows[1];
  EXPECT_EQ(b.position, -1);
  ASSERT_TRUE(b.has_window_pos);
  EXPECT_DOUBLE_EQ(b.pos_x, 0.25);
  EXPECT_DOUBLE_EQ(b.pos_y, -0.5);
  ASSERT_TRUE(b.has_window_size);
  EXPECT_DOUBLE_EQ(b.size_y, 0.45);
  EXPECT_EQ(config.by_ident(31), &b);
  EXPECT_EQ(config.by_ident(32), nullptr);
}

TEST(PanelConfig, MissingFileIsEmpty) {
  PanelConfig config;
  config.windows.resize(3);
  EXPECT_FALSE(read_panel_config("/nonexistent/panel.cfg", config));
  EXPECT_TRUE(config.windows.empty());
}

// The aircraft's own file: every window the click spots and the quickdeck
// name, each once, the virtual cockpit's (44, which no switch opens), and
// every gauge line readable with a size to draw at.
TEST(PanelConfig, ShippedPanelHasEveryWindowTheCockpitSwitches) {
  PanelConfig config;
  ASSERT_TRUE(read_panel_config(SHIPPED_PANEL_CFG, config));
  std::set<uint32_t> ids;
  for (const auto& w : config.windows) {
    EXPECT_TRUE(ids.insert(panel_window_id(w)).second) << "window id twice: " << w.ident;
    EXPECT_TRUE(w.has_ident) << w.title;
    EXPECT_GT(w.size_w, 0) << w.title;
    EXPECT_GT(w.size_h, 0) << w.title;
    for (const auto& g : w.gauges) {
      EXPECT_TRUE(g.module == "mh409core" || g.module == "mh409qr1") << g.module << "!" << g.gauge;
      EXPECT_GE(g.x, 0) << g.gauge;
      EXPECT_GE(g.y, 0) << g.gauge;
      EXPECT_LE(g.x + (g.w ? g.w : 1), w.size_w) << g.gauge << " beyond " << w.title;
      EXPECT_LE(g.y + (g.h ? g.h : 1), w.size_h) << g.gauge << " beyond " << w.title;
    }
  }
  std::set<uint32_t> wanted = {30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 225};
  EXPECT_EQ(ids, wanted);
}

}  // namespace
}  // namespace bench
