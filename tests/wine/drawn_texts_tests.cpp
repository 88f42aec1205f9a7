// The texts a module draws on its drawing surface, as the bench records them:
// the probe draws one screen through the modules' drawing interface, and the
// Linux bench (portable backend) and the Windows bench (GDI, watched through
// the probe DLL's imports) must both give this same record.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/environment.h"
#include "probe/probe_draw.h"

#if defined(_WIN32)
#include <windows.h>

#include "host/win32_env/win32_environment.h"
#include "probe/probe.h"
#endif

namespace {

using bench::DrawnText;
using bench::Environment;

std::unique_ptr<Environment> environment() {
#if defined(_WIN32)
  auto env = bench::win32::make_environment(bench::win32::SoundBackend::recording);
  env->prepare_module(GetModuleHandleA("wine_probe.dll"));
  return env;
#else
  return bench::make_environment();
#endif
}

std::string describe(const DrawnText& t) {
  char buf[160];
  std::snprintf(buf, sizeof buf, " [%d,%d,%d,%d] flags 0x%x colour 0x%06x %s %d/%d", t.left, t.top,
                t.right, t.bottom, unsigned(t.flags), unsigned(t.colour), t.face.c_str(),
                t.font_height, t.font_weight);
  return "\"" + t.text + "\"" + buf;
}

DrawnText text(const char* s, plat_rect r, uint32_t flags, uint32_t colour, const char* face,
               int32_t height, int32_t weight) {
  DrawnText t;
  t.text = s;
  t.left = r.left;
  t.top = r.top;
  t.right = r.right;
  t.bottom = r.bottom;
  t.flags = flags;
  t.colour = colour;
  t.face = face;
  t.font_height = height;
  t.font_weight = weight;
  return t;
}

TEST(DrawnTexts, BothBenchesRecordTheProbeScreenAlike) {
  auto env = environment();
  void* surface = env->create_surface(100, 100);
  ASSERT_NE(surface, nullptr);
  ProbeCells cells{};
  ASSERT_EQ(probe_draw_screen(surface, &cells), 1);
  for (const plat_rect& c : cells.cell) {
    EXPECT_GT(c.right, c.left);
    EXPECT_GT(c.bottom, c.top);
  }

  // A fresh surface's font is the system font, 16 high and bold, in black.
  const uint32_t green = plat_rgb(0, 255, 64), white = plat_rgb(255, 255, 255);
  const std::vector<DrawnText> expected = {
      text("READY", {4, 2, 76, 18}, 0x25, 0, "System", 16, 700),
      text("NRST", cells.cell[0], 0, green, "Arial", 14, 700),
      text("A&B LINE TWO\nEND", {0, 40, 50, 80}, 0x110, green, "Arial", 14, 700),
      text("123", cells.cell[1], 0, green, "Arial", 14, 700),
      text("21\xB0", {50, 60, 100, 100}, 0x2A, white, "Quartz", -12, 300),
      text("SYS", cells.cell[2], 0, white, "System", 16, 700),
  };
  const std::vector<DrawnText> got = env->take_surface_texts(surface);
  std::string want_all, got_all;
  for (const DrawnText& t : expected) want_all += describe(t) + "\n";
  for (const DrawnText& t : got) got_all += describe(t) + "\n";
  EXPECT_EQ(got_all, want_all);

  // Taking forgets them; the next frame's texts stand alone.
  EXPECT_TRUE(env->take_surface_texts(surface).empty());
  ASSERT_EQ(probe_draw_screen(surface, &cells), 1);
  EXPECT_EQ(env->take_surface_texts(surface).size(), expected.size());

  // Unknown and released contexts have none, and drawing on a released one
  // finds no surface.
  int not_a_surface = 0;
  EXPECT_TRUE(env->take_surface_texts(&not_a_surface).empty());
  EXPECT_TRUE(env->take_surface_texts(nullptr).empty());
  ASSERT_EQ(probe_draw_screen(surface, &cells), 1);
  env->release_surface(surface);
  EXPECT_TRUE(env->take_surface_texts(surface).empty());
  EXPECT_EQ(probe_draw_screen(surface, &cells), 0);
}

TEST(DrawnTexts, EachSurfaceKeepsItsOwn) {
  auto env = environment();
  void* a = env->create_surface(100, 100);
  void* b = env->create_surface(100, 100);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ProbeCells cells{};
  ASSERT_EQ(probe_draw_screen(b, &cells), 1);
  EXPECT_TRUE(env->take_surface_texts(a).empty());
  EXPECT_EQ(env->take_surface_texts(b).size(), 6u);
  env->release_surface(a);
  env->release_surface(b);
}

#if defined(_WIN32)

// Only the bench's surfaces are watched, only what draws is recorded, and the
// record is bounded as the Linux one is.
TEST(DrawnTextsWin32, DirectGdiCallsOnTheSurfaceAreRecorded) {
  auto env = environment();
  HDC surface = static_cast<HDC>(env->create_surface(64, 32));
  ASSERT_NE(surface, nullptr);

  RECT r{1, 2, 60, 30};
  EXPECT_GT(probe_gdi_draw_text(surface, "ABCDEF", 4, &r, DT_SINGLELINE), 0);
  RECT measured{0, 0, 0, 0};
  // Measuring draws nothing.
  EXPECT_GT(probe_gdi_draw_text(surface, "WIDE TEXT", -1, &measured, DT_CALCRECT), 0);
  EXPECT_GT(measured.right, 0);
  // A count below zero is no text for TextOutA.
  probe_gdi_text_out(surface, 0, 0, "NEG", -1);
  RECT looked_up{3, 4, 50, 20};
  EXPECT_GT(probe_gdi_draw_text_looked_up(surface, "FOUND", &looked_up, DT_RIGHT), 0);

  std::vector<DrawnText> got = env->take_surface_texts(surface);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(describe(got[0]), describe(text("ABCD", {1, 2, 60, 30}, 0x20, 0, "System", 16, 700)));
  EXPECT_EQ(describe(got[1]), describe(text("FOUND", {3, 4, 50, 20}, 0x2, 0, "System", 16, 700)));

  // A device context of the module's own is not the bench's to watch.
  HDC own = CreateCompatibleDC(nullptr);
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(probe_gdi_text_out(own, 0, 0, "OWN", 3));
  EXPECT_TRUE(env->take_surface_texts(own).empty());
  DeleteDC(own);
  env->release_surface(surface);
}

TEST(DrawnTextsWin32, AnUntakenRecordKeepsTheLatestTexts) {
  auto env = environment();
  HDC surface = static_cast<HDC>(env->create_surface(16, 16));
  ASSERT_NE(surface, nullptr);
  const int limit = 65536;
  for (int i = 0; i < limit + 3; ++i) {
    std::string s = std::to_string(i);
    probe_gdi_text_out(surface, 0, 0, s.c_str(), int(s.size()));
  }
  std::vector<DrawnText> got = env->take_surface_texts(surface);
  ASSERT_EQ(got.size(), size_t(limit));
  EXPECT_EQ(got.front().text, "3");
  EXPECT_EQ(got.back().text, std::to_string(limit + 2));
  env->release_surface(surface);
}

TEST(DrawnTextsWin32, WithoutAnEnvironmentTextsPassThrough) {
  HDC surface = nullptr;
  {
    auto env = environment();
    surface = static_cast<HDC>(env->create_surface(32, 32));
    ASSERT_NE(surface, nullptr);
  }
  // The probe stays patched; with no environment its texts still draw.
  RECT r{0, 0, 32, 32};
  EXPECT_GT(probe_gdi_draw_text(surface, "X", 1, &r, 0), 0);
  EXPECT_TRUE(probe_gdi_text_out(surface, 0, 0, "Y", 1));
  // The surface outlived its environment; the default release still frees it.
  auto later = environment();
  later->release_surface(surface);
}

#endif

}  // namespace
