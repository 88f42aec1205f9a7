// The GAR frame against the bench: host data it must not trust (flight-plan
// blocks, simulator values, the screen element's host words) and the
// keyboard library's hook at removal. Each test runs a short script; `probe N`
// lines hand the host to the test in the middle of it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <vector>

#include "gauge_frame/abi.h"
#include "host/environment.h"
#include "host/script/script.h"
#include "platform/portable/draw_control.h"
#include "platform/portable/host_link_control.h"
#include "tests/support/bench_script.h"

namespace fs = std::filesystem;
using namespace bench;

namespace {

constexpr char kPublished[] = "DI409VORUZIDAZUVE";

std::map<int, std::function<void(CommandContext&)>>& probes() {
  static std::map<int, std::function<void(CommandContext&)>> p;
  return p;
}

void register_probe() {
  static bool done = false;
  if (done) return;
  done = true;
  register_script_commands({{"probe", "probe N", [](CommandContext& c) {
                               int n = std::stoi(c.line.words.at(1).text);
                               probes().at(n)(c);
                             }}});
}

// Runs `body` after a set-up that installs GAR on an open window, loading the
// module (and the databases beside it) from `modules`.
void run_gar(const std::string& body, const std::string& modules = TEST_MODULES_DIR) {
  register_probe();
  bench_test::ScriptFolder folder;
  auto env = make_environment();
  EventLog log;
  {
    const fs::path cwd = fs::current_path();
    fs::current_path(folder.dir());  // the configuration file lands here
    auto run = bench_test::run_script(
        "module mh409qr1\n"
        "simfolder temp\n"
        "window class FS98MAIN\n"
        "place GAR on 1\npanel open 1\ninstall\n"
        "set 773 = 1\n" +
            body,
        *env, log, folder, {modules, {}});
    fs::current_path(cwd);
    EXPECT_EQ(run.status, kRunPassed) << testing::PrintToString(run.failures()) << run.error();
  }
  probes().clear();
}

const char kPowerOn[] =
    "click GAR left at 20,110\n"
    "advance 4500ms\n"
    "frame\n";

struct Published {
  double distance;
  int32_t track, ground_speed, course, course_again;
  char text[20];
  int32_t powered, valid;
};
static_assert(sizeof(Published) == 52, "published block");

Published published(CommandContext& c) {
  Published p{};
  const void* block = c.host.published_block(kPublished);
  EXPECT_NE(block, nullptr);
  if (block) std::memcpy(&p, block, sizeof p);
  return p;
}

// A host block as the simulator might hand it over, damaged or not.
struct HostBlock {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(0xB0, 0);
  std::vector<uint8_t> waypoints;
  template <typename T>
  void put(size_t offset, T v) {
    std::memcpy(bytes.data() + offset, &v, sizeof v);
  }
  void add_waypoint(const char (&ident)[9]) {
    size_t at = waypoints.size();
    waypoints.resize(at + 64, 0);
    uint32_t size = 64;
    std::memcpy(waypoints.data() + at, &size, 4);
    std::memcpy(waypoints.data() + at + 0x38, ident, 8);  // all 8 bytes, no terminator
  }
  void link() { put<uint32_t>(0xAC, uint32_t(reinterpret_cast<uintptr_t>(waypoints.data()))); }
};

HostBlock plan(int32_t active, double metres) {
  HostBlock b;
  b.put<uint32_t>(0x00, 0xB0);
  b.put<uint32_t>(0x40, 1);
  b.put<int32_t>(0x48, active);
  b.put<double>(0x80, metres);
  b.add_waypoint({'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 0});
  b.add_waypoint({'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 0});
  b.put<int32_t>(0xA8, 2);
  b.link();
  return b;
}

}  // namespace

// Every way a host block can be wrong gives a published block that says so,
// and a full 8-byte identifier never runs the 20-byte route text over.
TEST(GpsFrame, HostPlanBlockIsCheckedAtEveryUse) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::function<void(HostBlock&)> damage;
    const char* text;
    int32_t valid;
    double distance;
  };
  const Case cases[] = {
      {"sound plan", [](HostBlock&) {}, "ABCDEFGH->IJKLMNOP", 1, 1000 * 0.000539956803455724},
      {"first waypoint active", [](HostBlock& b) { b.put<int32_t>(0x48, 0); }, "GOTO ABCDEFGH", 1,
       1000 * 0.000539956803455724},
      {"active index below 0", [](HostBlock& b) { b.put<int32_t>(0x48, -1); }, "GOTO ----", 0, 0},
      {"active index past the end", [](HostBlock& b) { b.put<int32_t>(0x48, 2); }, "GOTO ----", 0,
       0},
      {"no waypoints", [](HostBlock& b) { b.put<int32_t>(0xA8, 0); }, "GOTO ----", 0, 0},
      {"negative count", [](HostBlock& b) { b.put<int32_t>(0xA8, -5); }, "GOTO ----", 0, 0},
      {"null waypoint array", [](HostBlock& b) { b.put<uint32_t>(0xAC, 0); }, "GOTO ----", 0, 0},
      {"size word short of the fields", [](HostBlock& b) { b.put<uint32_t>(0x00, 0xAF); },
       "GOTO ----", 0, 0},
      {"plan not active", [](HostBlock& b) { b.put<uint32_t>(0x40, 0); }, "GOTO ----", 0, 0},
      {"distance not a number", [nan](HostBlock& b) { b.put<double>(0x80, nan); },
       "ABCDEFGH->IJKLMNOP", 1, 0},
      {"distance infinite",
       [](HostBlock& b) { b.put<double>(0x80, std::numeric_limits<double>::infinity()); },
       "ABCDEFGH->IJKLMNOP", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostBlock block = plan(1, 1000.9);
    c.damage(block);
    probes()[0] = [&](CommandContext& ctx) {
      ctx.host.add_host_block("FS2002 GPS DATA", block.bytes.data());
    };
    probes()[1] = [&](CommandContext& ctx) {
      Published p = published(ctx);
      EXPECT_EQ(std::string(p.text, strnlen(p.text, sizeof p.text)), c.text);
      EXPECT_LT(strnlen(p.text, sizeof p.text), sizeof p.text);
      EXPECT_EQ(p.valid, c.valid);
      EXPECT_EQ(p.powered, 1);
      EXPECT_NEAR(p.distance, c.distance, 1e-12);
    };
    run_gar(std::string("probe 0\n") + kPowerOn + "probe 1\n");
  }
}

// Simulator values that are not numbers become no number in the published
// integers: each goes through the one checked conversion.
TEST(GpsFrame, NotANumberNeverReachesAPublishedWord) {
  HostBlock block = plan(1, 5000);
  probes()[0] = [&](CommandContext& ctx) {
    ctx.host.add_host_block("FS2002 GPS DATA", block.bytes.data());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (uint32_t token : {551u, 81u, 86u, 82u, 343u, 344u, 61u, 64u, 350u, 836u})
      ctx.host.aircraft().set(token, nan);
  };
  probes()[1] = [&](CommandContext& ctx) {
    Published p = published(ctx);
    EXPECT_EQ(p.ground_speed, 0);
    EXPECT_GE(p.track, 0);
    EXPECT_LE(p.track, 359);
    EXPECT_EQ(p.course, 0);
    EXPECT_EQ(p.course_again, 0);
    EXPECT_EQ(p.valid, 1);
  };
  run_gar(std::string("probe 0\n") + kPowerOn + "probe 1\n");
}

// No surface from an image record that is missing or has no size; one as
// soon as the host's words are sound again.
TEST(GpsFrame, ScreenSurfaceNeedsAnImageRecordWithASize) {
  struct Record {
    int32_t words[8];
  };
  Record no_width{{0, 0, 80}}, no_height{{0, 270, 0}}, negative{{0, -270, 80}};
  uint32_t saved = 0;
  auto screen = [](CommandContext& ctx) {
    gf::GaugeHeader* gauge = ctx.host.placement("GAR")->gauge;
    return reinterpret_cast<gf::StaticImageElement*>(gauge->elements[0]->children[0]);
  };
  auto drawn = [](CommandContext& ctx) {
    auto& values = ctx.host.placement("GAR")->values;
    auto it = values.find(1);
    return it == values.end() ? size_t(0) : it->second.drawn.size();
  };
  for (Record* bad : {static_cast<Record*>(nullptr), &no_width, &no_height, &negative}) {
    SCOPED_TRACE(bad ? bad->words[1] : -1);
    probes()[0] = [&, bad](CommandContext& ctx) {
      saved = screen(ctx)->host[0];
      screen(ctx)->host[0] = uint32_t(reinterpret_cast<uintptr_t>(bad ? bad->words : nullptr));
    };
    probes()[1] = [&](CommandContext& ctx) {
      EXPECT_EQ(drawn(ctx), 0u);
      screen(ctx)->host[0] = saved;
    };
    probes()[2] = [&](CommandContext& ctx) { EXPECT_GT(drawn(ctx), 0u); };
    run_gar(std::string("probe 0\n") + kPowerOn + "frame\nprobe 1\nframe\nprobe 2\n");
  }
}

// An identifier entry left open when the gauge goes away takes the keyboard
// library's hook with it.
TEST(GpsFrame, RemovalStopsTheKeyboardHook) {
  probes()[0] = [](CommandContext&) { EXPECT_NE(platctl_key_listener_window(), nullptr); };
  probes()[1] = [](CommandContext&) { EXPECT_EQ(platctl_key_listener_window(), nullptr); };
  run_gar(std::string(kPowerOn) +
          "click GAR left at 345,25\nframe\nprobe 0\nremove GAR\nprobe 1\n");
}

// The same at service 17: the window closes, the hook goes; it comes back
// with service 16 while the entry is still open.
TEST(GpsFrame, WindowCloseStopsAndOpenRestartsTheHook) {
  probes()[0] = [](CommandContext&) { EXPECT_EQ(platctl_key_listener_window(), nullptr); };
  probes()[1] = [](CommandContext&) { EXPECT_NE(platctl_key_listener_window(), nullptr); };
  run_gar(std::string(kPowerOn) +
          "click GAR left at 345,25\nframe\npanel close 1\nprobe 0\n"
          "panel open 1\nprobe 1\n");
}

// Pens, brushes and fonts are made once per surface and page fonts live
// within one draw: many redraws leave the count where it was, and removing
// the gauge deletes them all.
TEST(GpsFrame, DrawingObjectsDoNotPileUp) {
  int32_t before = 0, after_some = 0;
  probes()[0] = [&](CommandContext&) { before = plat_draw_bench_object_count(); };
  probes()[1] = [&](CommandContext&) { after_some = plat_draw_bench_object_count(); };
  probes()[2] = [&](CommandContext&) {
    EXPECT_EQ(plat_draw_bench_object_count(), after_some);
    EXPECT_GT(after_some, before);
  };
  probes()[3] = [&](CommandContext&) { EXPECT_EQ(plat_draw_bench_object_count(), before); };
  run_gar(std::string("probe 0\n") + kPowerOn +
          "run 2s every 50ms\nprobe 1\n"
          "click GAR left at 260,120\nrun 2s every 50ms\n"
          "click GAR left at 260,120\nrun 2s every 50ms\nprobe 2\n"
          "remove GAR\nprobe 3\n");
}

// A directory that was not there at the first install is read at the next
// one, and so is one that removal released: a gauge placed anew finds
// identifiers again.
TEST(GpsFrame, DirectoryIsReadAtTheNextInstallUntilItLoads) {
  const fs::path out = TEST_MODULES_DIR;
  const fs::path modules = fs::temp_directory_path() / "gps-frame-modules";
  fs::remove_all(modules);
  fs::create_directories(modules);
  for (const char* name :
       {"mh409qr1.so", "K409QR2.so", "mhapt.dat", "mhwpt.dat", "mhvor.dat", "mhndb.dat"})
    fs::copy_file(out / name, modules / name);
  probes()[0] = [&](CommandContext&) { fs::copy_file(out / "mhdir.dat", modules / "mhdir.dat"); };
  // "ABA" names two waypoints of the bench's database; each placement is
  // switched on, shown the identifier and switched off again.
  auto type_aba = [](const std::string& gauge, const char* expected) {
    const std::string click = "click " + gauge + " ";
    return click + "left at 20,110\nadvance 4500ms\nframe\n" + click + "left at 345,25\n" + click +
           "right at 375,100\n" + click + "right at 410,100\n" + click + "right at 410,100\n" +
           click + "right at 375,100\n" + click + "right at 410,100\nframe\nexpect drawn " + gauge +
           " 1 \"" + expected + "\"\n" + click + "left at 20,110\n";
  };
  run_gar(type_aba("GAR", "Dis ----.-- nm") + "probe 0\n" +
              "remove GAR\nplace GAR on 1 as G2\ninstall\n" +
              type_aba("G2", "Duplicate Wpt 1 of 2") +
              "remove G2\nplace GAR on 1 as G3\ninstall\n" + type_aba("G3", "Duplicate Wpt 1 of 2"),
          modules.string());
  fs::remove_all(modules);
}

// The approach timer goes by the last pause word read: paused, it stays
// paused while the word cannot be read, and counts on once it reads 0.
TEST(GpsFrame, ApproachTimerKeepsTheLastPauseWordRead) {
  constexpr uint32_t kPauseWord = 0x20943268u;
  // 1 readable (paused), then unreadable, then 0 readable.
  probes()[0] = [](CommandContext&) { platctl_set_host_word(kPauseWord, 1, 1); };
  probes()[1] = [](CommandContext&) { platctl_set_host_word(kPauseWord, 1, 0); };
  probes()[2] = [](CommandContext&) { platctl_set_host_word(kPauseWord, 0, 1); };
  run_gar(std::string(kPowerOn) +
          "click GAR left at 260,120\nclick GAR left at 260,120\n"
          "click GAR left at 260,120\n"   // NAV to the Nav Menu
          "click GAR left at 345,60\n"    // CRSR on "Appr Time?"
          "click GAR left at 400,25\n"    // ENT opens it
          "click GAR right at 410,100\n"  // "Start?"
          "click GAR left at 400,25\n"    // ENT starts the timer
          "run 2500ms every 50ms\nexpect drawn GAR 1 \"00:00:02\"\n"
          "probe 0\nrun 2s every 50ms\nexpect drawn GAR 1 \"00:00:02\"\n"
          "probe 1\nrun 2s every 50ms\nexpect drawn GAR 1 \"00:00:02\"\n"
          "probe 2\nrun 2s every 50ms\nexpect drawn GAR 1 \"00:00:04\"\n");
}

// A display mode edited in the configuration while the unit was off is the
// one the screen shows after power-on: its palette, not only its name on
// Display Setup. Both ways, since each palette must be loaded, not assumed.
TEST(GpsFrame, DisplayModeEditedWhileOffShowsAtPowerOn) {
  struct {
    int written, edited;
    uint32_t text_colour;  // of the Nav Summary's texts at full brightness
  } cases[] = {
      {0, 1, plat_rgb(0, 255, 0)},
      {1, 0, plat_rgb(40, 50, 10)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edited);
    auto set_mode = [](int mode) {
      // The file lies in the script's working folder, where the unit writes it.
      std::ofstream("gps880.cfg", std::ios::binary)
          << "[STARTUP]\nDISPLAY_MODE=" << mode << "\nDISPLAY_BRIGHTNESS=100\n";
    };
    probes()[0] = [&](CommandContext&) { set_mode(c.written); };
    probes()[1] = [&](CommandContext&) { set_mode(c.edited); };
    probes()[2] = [&](CommandContext& ctx) {
      const auto& drawn = ctx.host.placement("GAR")->values[1].drawn;
      ASSERT_FALSE(drawn.empty());
      for (const DrawnText& t : drawn) EXPECT_EQ(t.colour, c.text_colour) << t.text;
    };
    // Set up with the written mode, on and off again, the mode edited, on.
    run_gar(std::string("probe 0\n") + kPowerOn +
                                   "click GAR left at 20,110\nframe\nprobe 1\n" + kPowerOn +
                                   "probe 2\n");
  }
}
