// The snapshot command: a placement drawn to PNG with what its self-drawing
// element painted laid over it.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "host/environment.h"
#include "host/script/panel_command.h"
#include "host/script/script.h"
#include "host/script/snapshot.h"
#include "tests/support/bench_script.h"

namespace fs = std::filesystem;
using namespace bench;

namespace {

struct Png {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  uint8_t alpha(int x, int y) const { return rgba[(size_t(y) * width + x) * 4 + 3]; }
};

bool read_png(const fs::path& path, Png& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.string().c_str())) return false;
  image.format = PNG_FORMAT_RGBA;
  out.width = int(image.width);
  out.height = int(image.height);
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
}

}  // namespace

TEST(Snapshot, GaugeWithItsPaintedSurface) {
  register_snapshot_command();
  bench_test::ScriptFolder folder;
  const fs::path& dir = folder.dir();
  auto env = make_environment();
  EventLog log;
  auto run = bench_test::run_script(
      "module bench_test_drawing\n"
      "place SCREEN on 1\npanel open 1\n"
      "snapshot SCREEN before.png\n"  // no frame yet: nothing painted
      "frame\n"
      "snapshot SCREEN after.png scale 2\n"
      "snapshot window 1 window.png\n",
      *env, log, folder, {TEST_MODULES_DIR, {}});
  ASSERT_EQ(run.status, kRunPassed) << run.error();

  Png before, after, window;
  ASSERT_TRUE(read_png(dir / "before.png", before));
  ASSERT_TRUE(read_png(dir / "after.png", after));
  ASSERT_TRUE(read_png(dir / "window.png", window));
  // The gauge's size is its first bitmap's (27 x 8), twice that at scale 2.
  EXPECT_EQ(before.width, 27);
  EXPECT_EQ(before.height, 8);
  EXPECT_EQ(after.width, 54);
  EXPECT_EQ(after.height, 16);
  EXPECT_EQ(window.width, 27);
  // The bitmaps are all black, the transparent colour: only painted pixels show,
  // and the screen element starts at (4,4).
  auto opaque = [](const Png& p, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += p.alpha(x, y) == 255;
    return n;
  };
  EXPECT_EQ(opaque(before, 0, 0, 27, 8), 0);
  EXPECT_GT(opaque(after, 8, 8, 54, 16), 0);
  EXPECT_EQ(opaque(after, 0, 0, 54, 8), 0);
  EXPECT_EQ(opaque(after, 0, 0, 8, 16), 0);
  EXPECT_GT(opaque(window, 4, 4, 27, 8), 0);
}

// `expect pixel` reads the picture a snapshot writes, drawn in memory: a
// pixel the snapshot painted matches its colour, within a tolerance, and a
// transparent or outside pixel never matches.
TEST(Snapshot, PixelExpectationsReadWhatTheSnapshotDraws) {
  register_snapshot_command();
  bench_test::ScriptFolder folder;
  const std::string setup = "module bench_test_drawing\nplace SCREEN on 1\npanel open 1\nframe\n";
  Png shot;
  {
    auto env = make_environment();
    EventLog log;
    auto run = bench_test::run_script(setup + "snapshot SCREEN shot.png\n", *env, log, folder,
                                      {TEST_MODULES_DIR, {}});
    ASSERT_EQ(run.status, kRunPassed) << run.error();
    ASSERT_TRUE(read_png(folder.dir() / "shot.png", shot));
  }
  int px = -1, py = -1;
  for (int y = 0; y < shot.height && px < 0; ++y)
    for (int x = 0; x < shot.width && px < 0; ++x)
      if (shot.alpha(x, y) == 255) px = x, py = y;
  ASSERT_GE(px, 0) << "the snapshot painted nothing";
  const uint8_t* c = &shot.rgba[(size_t(py) * shot.width + px) * 4];
  // A colour three steps away from the painted one on each channel.
  auto shifted = [&](int d) {
    auto ch = [&](int v) { return std::to_string(v + d <= 255 ? v + d : v - d); };
    return ch(c[0]) + "," + ch(c[1]) + "," + ch(c[2]);
  };
  const std::string at = std::to_string(px) + "," + std::to_string(py);
  const std::string exact =
      std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
  auto env = make_environment();
  EventLog log;
  auto run =
      bench_test::run_script(setup + "expect pixel SCREEN " + at + " == " + exact + "\n" +
                                 "expect pixel SCREEN " + at + " == " + shifted(3) + " within 3\n" +
                                 "expect pixel SCREEN " + at + " == " + shifted(3) + " within 2\n" +
                                 "expect pixel SCREEN 0,0 == 0,0,0\n"
                                 "expect pixel SCREEN 27,0 == 0,0,0\n",
                             *env, log, folder, {TEST_MODULES_DIR, {}});
  EXPECT_EQ(run.status, kRunFailed) << run.error();
  EXPECT_EQ(run.failures(),
            (std::vector<std::string>{
                "s.bench:7: expected SCREEN pixel " + at + " == " + shifted(3) + " within 2, got " +
                    exact,
                "s.bench:8: expected SCREEN pixel 0,0 == 0,0,0, got 0,0,0 (transparent)",
                "s.bench:9: expected SCREEN pixel 27,0 == 0,0,0, got outside its 27x8 picture",
            }));
}

// A placement near the 32-bit limit (from a damaged panel configuration or a
// script) is drawn while its far edges are still positions, and refused with
// the script line when they are not; never an overflow.
TEST(Snapshot, WindowPlacementsNearThe32BitLimit) {
  register_snapshot_command();
  struct Case {
    const char* place;
    bool drawn;
  };
  const Case cases[] = {
      {"place SCREEN on 1 at 2147483000,0", true},
      {"place SCREEN on 1 at -2147483647,-2147483647", true},
      {"place SCREEN on 1 at 0,2147483640", false},          // 8 rows tall
      {"place SCREEN on 1 at 2147483647,0", false},          // 27 columns wide
      {"place SCREEN on 1 at 0,0 size 2147483647,8", true},  // far edge is the limit
      {"place SCREEN on 1 at 1,0 size 2147483647,8", false},
      {"place SCREEN on 1 at 0,2147483000 size 2147483647,0", false},  // scaled height
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    bench_test::ScriptFolder folder;
    auto env = make_environment();
    EventLog log;
    auto run = bench_test::run_script(std::string("module bench_test_drawing\n") + c.place +
                                          "\npanel open 1\nframe\nsnapshot window 1 w.png\n",
                                      *env, log, folder, {TEST_MODULES_DIR, {}});
    if (c.drawn) {
      EXPECT_EQ(run.status, kRunPassed) << run.error();
      EXPECT_TRUE(fs::exists(folder.dir() / "w.png"));
    } else {
      EXPECT_EQ(run.status, kRunError);
      EXPECT_NE(run.error().find(":5:"), std::string::npos) << run.error();
      EXPECT_NE(run.error().find("SCREEN"), std::string::npos) << run.error();
      EXPECT_FALSE(fs::exists(folder.dir() / "w.png"));
    }
  }
}

// A window's background picture is kept between snapshots while its file is
// unchanged, and read again once the file changes.
TEST(Snapshot, WindowBackgroundFollowsItsFile) {
  register_snapshot_command();
  register_panel_command();
  bench_test::ScriptFolder folder;
  // A w x h picture of one colour, 24 bits bottom-up, rows padded to 4 bytes.
  auto write_bmp = [&](int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    const int row = (w * 3 + 3) / 4 * 4;
    std::string bytes(size_t(54 + row * h), '\0');
    auto put32 = [&](size_t at, uint32_t v) {
      for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = char(v >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, uint32_t(bytes.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(w));
    put32(22, uint32_t(h));
    bytes[26] = 1;
    bytes[28] = 24;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const size_t at = size_t(54 + y * row + x * 3);
        bytes[at] = char(b);
        bytes[at + 1] = char(g);
        bytes[at + 2] = char(r);
      }
    folder.write("bg.bmp", bytes);
  };
  folder.write("panel.cfg",
               "[Window Titles]\nWindow00=Main\n[Window00]\nfile=bg.bmp\nsize_mm=16,8\n"
               "ident=40\n");
  auto centre = [&](const std::string& shot) {
    auto env = make_environment();
    EventLog log;
    auto run = bench_test::run_script("panel load panel.cfg\nsnapshot window 40 " + shot + "\n",
                                      *env, log, folder, {TEST_MODULES_DIR, {}});
    EXPECT_EQ(run.status, kRunPassed) << run.error();
    Png png;
    EXPECT_TRUE(read_png(folder.dir() / shot, png));
    if (png.rgba.empty()) return std::vector<uint8_t>{};
    const uint8_t* c = &png.rgba[(size_t(png.height / 2) * png.width + png.width / 2) * 4];
    return std::vector<uint8_t>(c, c + 3);
  };
  write_bmp(4, 2, 200, 0, 0);
  EXPECT_EQ(centre("red.png"), (std::vector<uint8_t>{200, 0, 0}));
  EXPECT_EQ(centre("red_again.png"), (std::vector<uint8_t>{200, 0, 0}));
  write_bmp(8, 4, 0, 0, 200);
  EXPECT_EQ(centre("blue.png"), (std::vector<uint8_t>{0, 0, 200}));
}
