// A navigator state drawing onto a bench surface of the portable backend.
// Needs nothing but the backend, so the map's benchmark attaches its surface
// the same way.
#pragma once

#include <cstdint>
#include <vector>

#include "gps/screen/screen.h"
#include "gps/state.h"
#include "platform/portable/draw_control.h"

namespace gps_test {

struct BenchSurface {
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

  int32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;
  plat_surface* bench = nullptr;
};

}  // namespace gps_test
