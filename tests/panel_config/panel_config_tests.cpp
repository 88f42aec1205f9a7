/*
 * Checks how the text of a panel file becomes a PanelConfig, and how that config becomes the
 * windows of a Host. Two tables of sample files go through parse_panel_config, and the records
 * that come out are compared with WindowFacts; the second table also covers the virtual-cockpit
 * surfaces and the notes about lines that were not used. Smaller tests cover placement fields,
 * line numbers and a file that cannot be read. One test applies a config to a Host beside bitmap
 * headers it writes itself, then reads window sizes and the log. The last one reads the shipped
 * panel, so an edit to that file can fail a test here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "host/panel/host.h"
#include "host/panel/panel_config.h"
#include "tests/support/null_environment.h"

namespace bench {
namespace {

// One window's facts as the reader should see them, for a table of files.
struct WindowFacts {
  // The number from panel_window_id, not the raw ident: 30 for ident=30, 10001 for a Window01
  // without an ident, 20001 for VCockpit01.
  uint32_t id;
  std::string title;
  // Zero stands for a size the file does not give or gives in a form that cannot be used.
  int32_t size_w, size_h;
  // A listed window is visible unless the file says 0, so even visible=maybe gives true; the
  // virtual-cockpit surfaces are expected as false.
  bool visible;
  // A width or height that is missing, empty, negative or not a number appears here as 0.
  std::string gauges;  // "module!GAUGE@x,y,w,h;..." in order
};

// Flattens the gauges into one string, so that a single comparison covers their order, names,
// places and sizes, and a failure prints the whole list. A window without gauges gives an empty
// string.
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
  // In the order of the [Window Titles] list; empty when the file should make no window.
  std::vector<WindowFacts> windows;
};

// Size pairs and gauge sizes fail differently. A bad half of size_mm drops both values, so 640,x
// gives 0,0, while a gauge keeps its good half: "0, 0, , 40" gives width 0 and height 40. A gauge
// without a readable x and y is dropped altogether. A header without its closing bracket ends the
// section before it, which is why gauge05 after "[Broken" is lost.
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
    {"an ident that is neither a number nor a name: the window is known by its number",
     "[Window Titles]\nWindow00=Main\n[Window00]\nident=MAIN_PANNEL\nsize_mm=0,10\n",
     {{10000, "Main", 0, 0, true, ""}}},
    {"bad size_mm, position and fractions leave the defaults",
     "[Window Titles]\nWindow00=Main\n[Window00]\nident=30\nsize_mm=640,x\nposition=12\n"
     "window_pos=a,b\nwindow_size=0.5\nvisible=maybe\n",
     {{30, "Main", 0, 0, true, ""}}},
    {"no window titles: nothing", "[Window00]\nident=30\ngauge00=m!A,1,1\n", {}},
    {"empty file", "", {}},
    {"bytes that are not text", "\x01\x02[\xff\xfe]=\x00\x7f\n[[[]]]\n==\n", {}},
};

TEST(PanelConfig, ReadsTheFileAsTheSimulatorDoes) {
  for (const Case& c : kCases) {
    // Adds the case's description to failures reported inside this pass of the loop, since the
    // checks below share the same source lines for the whole table.
    SCOPED_TRACE(c.what);
    PanelConfig config = parse_panel_config(c.text);
    // A wrong count ends the test here, because the loop below indexes config.windows by the
    // expected count.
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

// Window A gives a background file and a position number, window B a fractional place and size, so
// each also shows what the other's missing keys leave behind.
TEST(PanelConfig, WindowPlacementFields) {
  PanelConfig config = parse_panel_config(
      "[Window Titles]\nWindow00=A\nWindow01=B\n"
      "[Window00]\nfile=left seat.bmp\nposition=7\nident=30\n"
      "[Window01]\nwindow_pos=0.25, -0.5\nwindow_size=1.0,0.45\nident=31\n");
  ASSERT_EQ(config.windows.size(), 2u);
  const PanelWindowConfig& a = config.windows[0];
  // The space inside the file name has to survive; a value runs on past blanks.
  EXPECT_EQ(a.file, "left seat.bmp");
  EXPECT_EQ(a.position, 7);
  // The flag tells an absent window_pos from a real one, so pos_x and pos_y mean something only
  // when it is set.
  EXPECT_FALSE(a.has_window_pos);
  const PanelWindowConfig& b = config.windows[1];
  // -1 marks a window without a position key.
  EXPECT_EQ(b.position, -1);
  ASSERT_TRUE(b.has_window_pos);
  EXPECT_DOUBLE_EQ(b.pos_x, 0.25);
  EXPECT_DOUBLE_EQ(b.pos_y, -0.5);
  ASSERT_TRUE(b.has_window_size);
  EXPECT_DOUBLE_EQ(b.size_y, 0.45);
  // by_ident returns a pointer to the record inside the config, not to a copy, so the pointer must
  // not outlive the config or a change to its window list. An unknown id gives null.
  EXPECT_EQ(config.by_ident(31), &b);
  EXPECT_EQ(config.by_ident(32), nullptr);
}

TEST(PanelConfig, MissingFileIsEmpty) {
  PanelConfig config;
  // Three stale windows go in first, so the test shows that a failed read empties the config as
  // well as returning false.
  config.windows.resize(3);
  EXPECT_FALSE(read_panel_config("/nonexistent/panel.cfg", config));
  EXPECT_TRUE(config.windows.empty());
}

// Panel files as aircraft in the wild write them: named idents, windows that
// stop at the first gap, a width alone, virtual-cockpit sections, ';'
// comments, tabs and trailing blanks, keys in any case, names with spaces.
struct WildCase {
  const char* what;
  const char* text;
  std::vector<WindowFacts> windows;
  // Surfaces from [VCockpitNN] sections, kept in a list of their own and not among the windows.
  std::vector<WindowFacts> vcockpits;
  std::vector<std::string> notes;  // "LINE: part of the text"
};

const WildCase kWildCases[] = {
    {"named idents, in any case, and the GPS window its click spot toggles",
     "[Window Titles]\nWindow00=Main Panel\nWindow01=Radios\nWindow02=GPS\nWindow03=Alt\n"
     "Window04=Annunciator\n"
     "[Window00]\nident=MAIN_PANEL\n[Window01]\nident=RADIO_STACK_PANEL\n"
     "[Window02]\nident=gps_panel\n[Window03]\nident=MAIN_PANEL_ALT9\n"
     "[Window04]\nident=ANNUNCIATOR2_PANEL\n",
     {{0, "Main Panel", 0, 0, true, ""},
      {50, "Radios", 0, 0, true, ""},
      {225, "GPS", 0, 0, true, ""},
      {9, "Alt", 0, 0, true, ""},
      {150, "Annunciator", 0, 0, true, ""}},
     {},
     {}},
    {"an unknown ident name is told, and the window keeps its number",
     "[Window Titles]\nWindow00=Main\n[Window00]\nident=GPS_PANNEL\n",
     {{10000, "Main", 0, 0, true, ""}},
     {},
     {"4: ident=GPS_PANNEL is neither a number nor a window name"}},
    {"the list stops at the first gap: a window after it is told, not made",
     "[Window Titles]\nWindow00=Main\nWindow01=Radios\nWindow03=Throttle\nWindow04=GPS\n"
     "[Window03]\nident=THROTTLE_PANEL\n",
     {{10000, "Main", 0, 0, true, ""}, {10001, "Radios", 0, 0, true, ""}},
     {},
     {"4: Window03=Throttle is listed after the gap at Window02: no window is made",
      "5: Window04=GPS is listed after the gap at Window02"}},
    {"no Window00 at all: nothing is made",
     "[Window Titles]\nWindow01=Radios\n[Window01]\nident=50\n",
     {},
     {},
     {"2: Window01=Radios is listed after the gap at Window00"}},
    {"at most Window63",
     [] {
       // Static because the table keeps just a pointer to the characters; a local string would be
       // gone before the test reads it.
       static std::string text = [] {
         std::string t = "[Window Titles]\n";
         for (int n = 0; n <= 64; ++n) t += "Window" + std::to_string(n) + "=W\n";
         return t;
       }();
       return text.c_str();
     }(),
     {},  // 64 windows, checked by count below
     {},
     {"66: Window64=W is listed beyond Window63, the last"}},
    {"a single size_mm value is the width",
     "[Window Titles]\nWindow00=Main\n[Window00]\nsize_mm=1024\nident=0\n",
     {{0, "Main", 1024, 0, true, ""}},
     {},
     {}},
    {"semicolon comments, tabs, trailing blanks, keys in any case",
     "; Panel configuration file\n[Window Titles]\t\nWINDOW00=Main Panel   \n"
     "\t; the main panel\n[WINDOW00]  \nFILE=panel.bmp\t\nSize_Mm=640,480 ; design\n"
     "VISIBLE=1\nIdent=MAIN_PANEL   ;  the pilot's\n"
     "gauge00=mh409core!KEY,  10,\t20\t\n;gauge01=mh409core!GONE, 1, 1\n"
     "Gauge02=mh409core!MSTR, 5,6,  40 ; a width only\n",
     {{0, "Main Panel", 640, 480, true, "mh409core!KEY@10,20,0,0;mh409core!MSTR@5,6,40,0;"}},
     {},
     {}},
    {"module and gauge names with spaces; a ';' inside a word is text",
     "[Window Titles]\nWindow00=Left;Right\n[Window00]\nident=30\n"
     "gauge00=Moorhen K409!Tach Meter, 1, 2\ngauge01=mh409core! KEY , 3, 4\n",
     {{30, "Left;Right", 0, 0, true, "Moorhen K409!Tach Meter@1,2,0,0;mh409core!KEY@3,4,0,0;"}},
     {},
     {}},
    {"a gauge line that cannot be read is told with its line",
     "[Window Titles]\nWindow00=Main\n[Window00]\nident=30\ngauge00=mh409core!KEY\n"
     "gauge01=mh409core!MSTR, x, 2\n",
     {{30, "Main", 0, 0, true, ""}},
     {},
     {"5: gauge00=mh409core!KEY is not module!GAUGE, x, y", "6: gauge01=mh409core!MSTR, x, 2"}},
    {"virtual-cockpit surfaces: listed nowhere, sized by size_mm or else pixel_size",
     "[Window Titles]\nWindow00=Main\n[Window00]\nident=0\n"
     "[VCockpit01]\nsize_mm=512,512\npixel_size=512,512\ntexture=$VC_Gauges\n"
     "background_color=10,20,30\ngauge00=mh409core!VC_ASI, 10, 10, 100\n"
     "[vcockpit02]\nPixel_Size=256,128\nbackground_color=1,2\n"
     "gauge00=mh409core!VC_DG, 0, 0\n",
     {{0, "Main", 0, 0, true, ""}},
     {{20001, "VCockpit01", 512, 512, false, "mh409core!VC_ASI@10,10,100,0;"},
      {20002, "VCockpit02", 256, 128, false, "mh409core!VC_DG@0,0,0,0;"}},
     {"13: background_color=1,2 is not R,G,B"}},
};

TEST(PanelConfig, ReadsPanelsAsAircraftInTheWildWriteThem) {
  for (const WildCase& c : kWildCases) {
    SCOPED_TRACE(c.what);
    PanelConfig config = parse_panel_config(c.text);
    // An ASSERT inside a lambda returns from the lambda alone. A wrong window count therefore
    // skips the field checks for that list, while the surfaces and notes of the same case are
    // still checked.
    auto check = [](const std::vector<PanelWindowConfig>& got,
                    const std::vector<WindowFacts>& want) {
      ASSERT_EQ(got.size(), want.size());
      for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(panel_window_id(got[i]), want[i].id) << i;
        EXPECT_EQ(got[i].title, want[i].title) << i;
        EXPECT_EQ(got[i].size_w, want[i].size_w) << i;
        EXPECT_EQ(got[i].size_h, want[i].size_h) << i;
        EXPECT_EQ(got[i].visible, want[i].visible) << i;
        EXPECT_EQ(gauges_of(got[i]), want[i].gauges) << i;
      }
    };
    // This case is recognised by its description, so the text here and in the table must change
    // together. Its windows list is left empty, and the count is compared instead.
    if (std::string(c.what) == "at most Window63") {
      EXPECT_EQ(config.windows.size(), size_t(kMaxPanelWindows));
    } else {
      check(config.windows, c.windows);
    }
    check(config.vcockpits, c.vcockpits);
    // The notes are joined as "LINE: text", so a wanted entry can give the line number and just
    // the beginning of a long message.
    std::string notes;
    for (const PanelNote& n : config.notes) notes += std::to_string(n.line) + ": " + n.text + "\n";
    for (const std::string& want : c.notes)
      EXPECT_NE(notes.find(want), std::string::npos) << want << "\nin:\n" << notes;
    // A case that lists no notes demands silence: a reader that starts to complain about a
    // well-formed file fails here.
    if (c.notes.empty()) {
      EXPECT_EQ(notes, "");
    }
  }
}

TEST(PanelConfig, RecordsCarryTheirLines) {
  PanelConfig config = parse_panel_config(
      "[Window Titles]\nWindow00=Main\n\n[Window00]\nident=0\ngauge03=m!A, 1, 2\n"
      "gauge01=m!B, 3, 4\n[VCockpit01]\nsize_mm=10,10\ngauge00=m!C, 0, 0\n");
  ASSERT_EQ(config.windows.size(), 1u);
  EXPECT_EQ(config.windows[0].line, 4);
  ASSERT_EQ(config.windows[0].gauges.size(), 2u);
  EXPECT_EQ(config.windows[0].gauges[0].line, 7);  // gauge01, first by number
  EXPECT_EQ(config.windows[0].gauges[1].line, 6);
  ASSERT_EQ(config.vcockpits.size(), 1u);
  EXPECT_EQ(config.vcockpits[0].line, 8);
  EXPECT_EQ(config.vcockpits[0].gauges[0].line, 10);
  // by_ident searches the virtual-cockpit surfaces as well as the windows.
  EXPECT_EQ(config.by_ident(20001), &config.vcockpits[0]);
}

// A BMP header of the given size: all the reader looks at for the aspect.
void write_bmp_header(const std::filesystem::path& path, int32_t w, int32_t h) {
  unsigned char head[54] = {'B', 'M'};
  // Width at offset 18 and height at offset 22, both little-endian. The cast to unsigned keeps the
  // bit pattern of a negative height: -600 is written as A8 FD FF FF.
  for (int i = 0; i < 4; ++i) {
    head[18 + i] = uint8_t(uint32_t(w) >> (8 * i));
    head[22 + i] = uint8_t(uint32_t(h) >> (8 * i));
  }
  // The temporary stream closes at the end of the statement, so the file is complete before
  // anything reads it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<char*>(head), sizeof head);
}

// Covers the step from config to Host. A width given alone gets its height from the background
// picture, and what cannot be used is logged instead of becoming a window or a size.
TEST(PanelConfig, AppliedWidthAloneTakesTheBackgroundsAspect) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "panel_config_aspect";
  // Succeeds when the folder is left over from an earlier run; the files in it are then
  // overwritten.
  fs::create_directories(dir);
  write_bmp_header(dir / "wide.bmp", 800, 200);
  write_bmp_header(dir / "topdown.bmp", 300, -600);  // a top-down picture
  std::ofstream(dir / "broken.bmp") << "not a picture";
  PanelConfig config = parse_panel_config(
      "[Window Titles]\nWindow00=Wide\nWindow01=Top down\nWindow02=Broken\nWindow03=None\n"
      "Window05=Lost\n"
      "[Window00]\nfile=wide.bmp\nsize_mm=1024\nident=MAIN_PANEL\n"
      "[Window01]\nfile=topdown.bmp\nsize_mm=150\nident=GPS_PANEL\nvisible=0\n"
      "[Window02]\nfile=broken.bmp\nsize_mm=100\nident=50\n"
      "[Window03]\nsize_mm=100\nident=75\n"
      "[VCockpit01]\npixel_size=256,128\nbackground_color=1,2,3\n");
  // The environment and the log are declared outside the block, so they outlive the Host that is
  // given them, and the log can be read after the Host is gone.
  bench_test::NullEnvironment env;
  EventLog log;
  {
    Host host(env, log);
    apply_panel_config(host, config, dir.string());
    EXPECT_EQ(host.window(0).width, 1024);
    // The picture is 800 by 200, so a width of 1024 gives 1024 * 200 / 800 = 256.
    EXPECT_EQ(host.window(0).height, 256);
    EXPECT_EQ(host.window(225).width, 150);
    // The minus sign of a top-down height says how rows are stored and must not reach the window:
    // 150 * 600 / 300 = 300.
    EXPECT_EQ(host.window(225).height, 300);
    // visible=0 leaves the window closed, yet it exists and has its size.
    EXPECT_FALSE(host.window(225).open);
    // Without a readable picture the window has no size of its own.
    EXPECT_EQ(host.window(50).height, 0);
    // The width of 100 from the file is given up too, so a window does not end up with one side
    // only.
    EXPECT_EQ(host.window(50).width, 0);
    // Window03 names no background at all and ends the same way as one whose picture is broken.
    EXPECT_EQ(host.window(75).width, 0);
    ASSERT_TRUE(host.window_known(20001));
    const PanelWindow& vc = host.window(20001);
    EXPECT_TRUE(vc.virtual_cockpit);
    EXPECT_FALSE(vc.open);
    EXPECT_EQ(vc.width, 256);
    EXPECT_EQ(vc.height, 128);
    ASSERT_TRUE(vc.has_background_color);
    EXPECT_EQ(vc.background_color[2], 3);
    // 10005 is the number Window05 would have had without an ident: 10000 plus its place in the
    // list.
    EXPECT_FALSE(host.window_known(10005));  // listed after the gap
  }
  auto logged = [&](const std::string& part) {
    for (const auto& l : log.lines())
      if (l.find(part) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(logged("panel line 6: Window05=Lost is listed after the gap at Window04"));
  EXPECT_TRUE(logged("panel window 50: size_mm=100 gives the width only"));
  EXPECT_TRUE(logged("panel window 20001 \"VCockpit01\" 256x128, virtual cockpit, 0 gauges"));
  // With an error code the removal does not throw, so a failed clean-up cannot fail the test.
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// The aircraft's own file: every window the click spots and the quickdeck
// name, each once, the virtual cockpit's surface with every VC_ twin, and
// every gauge line readable with a size to draw at.
TEST(PanelConfig, ShippedPanelHasEveryWindowTheCockpitSwitches) {
  PanelConfig config;
  ASSERT_TRUE(read_panel_config(SHIPPED_PANEL_CFG, config));
  // The message after << is evaluated only when the check fails, and then there is at least one
  // note, so notes[0] exists.
  EXPECT_EQ(config.notes.size(), 0u) << config.notes[0].line << ": " << config.notes[0].text;
  std::set<uint32_t> ids;
  // Pointers into both lists, so one loop can check windows and surfaces alike. They hold because
  // config is not changed after this.
  std::vector<const PanelWindowConfig*> all;
  for (const auto& w : config.windows) all.push_back(&w);
  for (const auto& w : config.vcockpits) all.push_back(&w);
  for (const PanelWindowConfig* wp : all) {
    const PanelWindowConfig& w = *wp;
    // insert reports false in second when the id is already in the set, which catches two windows
    // sharing an id.
    EXPECT_TRUE(ids.insert(panel_window_id(w)).second) << "window id twice: " << w.ident;
    // A window without an ident would take its number from its place in the title list, and
    // reordering the list would change it.
    EXPECT_TRUE(w.has_ident || w.virtual_cockpit) << w.title;
    EXPECT_GT(w.size_w, 0) << w.title;
    EXPECT_GT(w.size_h, 0) << w.title;
    for (const auto& g : w.gauges) {
      EXPECT_TRUE(g.module == "mh409core" || g.module == "mh409qr1") << g.module << "!" << g.gauge;
      EXPECT_GE(g.x, 0) << g.gauge;
      EXPECT_GE(g.y, 0) << g.gauge;
      // A width of 0 means the line gives none, so the gauge counts as one pixel and just its left
      // edge must lie inside: in a window 640 wide, x = 639 passes and x = 640 fails. Height works
      // the same way below.
      EXPECT_LE(g.x + (g.w ? g.w : 1), w.size_w) << g.gauge << " beyond " << w.title;
      EXPECT_LE(g.y + (g.h ? g.h : 1), w.size_h) << g.gauge << " beyond " << w.title;
    }
  }
  std::set<uint32_t> wanted = {30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 225, 20001};
  // The sets must match exactly, so adding a window to the shipped panel means adding its id here
  // as well as removing one that goes.
  EXPECT_EQ(ids, wanted);
  // Every virtual-cockpit twin is on the virtual cockpit's surface, none on a window.
  for (const auto& w : config.windows)
    for (const auto& g : w.gauges)
      EXPECT_NE(g.gauge.rfind("VC_", 0), 0u) << g.gauge << " on " << w.title;
  ASSERT_EQ(config.vcockpits.size(), 1u);
  // rfind with start 0 can match at index 0 alone, which makes it a prefix test: 0 when the name
  // begins with VC_, npos otherwise.
  for (const auto& g : config.vcockpits[0].gauges)
    EXPECT_EQ(g.gauge.rfind("VC_", 0), 0u) << g.gauge;
  EXPECT_TRUE(config.vcockpits[0].has_background_color);
}

}  // namespace
}  // namespace bench
