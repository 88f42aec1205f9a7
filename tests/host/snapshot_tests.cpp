// The snapshot command: a placement drawn to PNG with what its self-drawing
// element painted laid over it.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "host/environment.h"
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
