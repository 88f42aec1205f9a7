// A navigator state drawing onto a bench surface of the portable backend:
// the canvas, the text record read back, pixels, and a PNG for a person to
// look at. Shared by the screen and the moving-map suites.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gps/screen/screen.h"
#include "gps/state.h"
#include "platform/portable/draw_control.h"

namespace gps_test {

struct BenchScreen {
  // A fresh w x h canvas as the state's surface, with the design-grid scale.
  void open_surface(gps::gps_state& s, int32_t w, int32_t h) {
    width = w;
    height = h;
    rgba.assign(size_t(w) * size_t(h) * 4, 0);
    bench = plat_draw_bench_surface(rgba.data(), w, h);
    s.surface = plat_draw_surface(bench);
    s.surface_w = w;
    s.surface_h = h;
    s.sx = float(w) / 270.0f;
    s.sy = float(h) / 80.0f;
  }
  void close_surface(gps::gps_state& s) {
    gps::screen_release(s);
    plat_draw_bench_release(bench);
    bench = nullptr;
  }
  // One whole draw, with the text record of that draw only.
  void redraw(gps::gps_state& s) {
    plat_draw_bench_clear_texts(bench);
    s.redraw = 1;
    gps::screen_draw(s);
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (int i = 0; i < plat_draw_bench_text_count(bench); ++i)
      out.push_back(plat_draw_bench_text(bench, i)->text);
    return out;
  }
  const plat_drawn_text* find(const std::string& text) const {
    for (int i = 0; i < plat_draw_bench_text_count(bench); ++i)
      if (text == plat_draw_bench_text(bench, i)->text) return plat_draw_bench_text(bench, i);
    return nullptr;
  }
  uint32_t pixel(int x, int y) const {
    const uint8_t* p = rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
    return plat_rgb(p[0], p[1], p[2]);
  }
  void save_png(const std::string& path) const {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = uint32_t(width);
    image.height = uint32_t(height);
    image.format = PNG_FORMAT_RGBA;
    EXPECT_NE(png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr), 0) << path;
  }

  int32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;
  plat_surface* bench = nullptr;
};

}  // namespace gps_test
