// A navigator state drawing onto a bench surface of the portable backend
// (bench_surface.h): the canvas, the text record read back, pixels, and a PNG
// for a person to look at. Shared by the screen and the moving-map suites.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/gps_screen/bench_surface.h"

namespace gps_test {

// The surface with its text record read back, pixels, and a PNG for a person
// to look at.
struct BenchScreen : BenchSurface {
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
};

}  // namespace gps_test
