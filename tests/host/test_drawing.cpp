// A test module whose screen element paints itself: it reads the image
// record and drawing context the host leaves in the element, draws one text,
// and reports the size it found as event 7400 (width << 16 | height).
#include <cstring>

#include "gauge_frame/define.h"
#include "platform/draw.h"

namespace {

gf::StaticImageElement bezel = gf::static_image(600, {}, 0x1);
gf::StaticImageElement screen = gf::static_image(610, {4, 4}, 0x26);
gf::MouseRect screen_mouse[] = {gf::parent(), gf::parent_end(), gf::list_end()};

void GAUGE_CALL screen_callback(gf::GaugeHeader* g, int32_t service, uint32_t) {
  if (service != gf::kServicePreDraw) return;
  auto* e = reinterpret_cast<gf::StaticImageElement*>(gf::element_at(gf::first_element(g), 1));
  if (!e) return;
  auto* image = reinterpret_cast<const uint32_t*>(uintptr_t(e->host[0]));
  plat_surface* s = plat_draw_surface(reinterpret_cast<void*>(uintptr_t(e->host[5])));
  if (!image || !s) {
    gf::send_key_event(7401, 0);
    return;
  }
  gf::send_key_event(7400, (image[1] << 16) | image[2]);
  plat_rect r{0, 0, int32_t(image[1]), int32_t(image[2])};
  plat_draw_text(s, "HELLO", -1, &r, PLAT_DT_SINGLELINE);
}

}  // namespace

#if !defined(_WIN32)
#include "platform/resource_table.h"

// The Linux build's copy of test_drawing.rc: bitmaps 600 and 610, 27 x 8, 24 bits, as
// a bitmap resource holds it (no file header).
namespace {
struct TinyBitmap {
  uint32_t header_size = 40;
  int32_t width = 27, height = 8;
  uint16_t planes = 1, bits = 24;
  uint32_t compression = 0, image_size = 0;
  int32_t xppm = 0, yppm = 0;
  uint32_t colours = 0, important = 0;
  uint8_t pixels[8][84] = {};
} screen_bitmap;
}  // namespace

GAUGE_RESOURCE_TABLE = {
    {"BITMAP", 600, &screen_bitmap, sizeof screen_bitmap},
    {"BITMAP", 610, &screen_bitmap, sizeof screen_bitmap},
    {nullptr, 0, nullptr, 0},
};
#endif

GAUGE_700(SCREEN, 30, screen_mouse, screen_callback, bezel, screen);
GAUGE_LINKAGE(0, gf::no_module_routine, gf::no_module_routine, &SCREEN_gauge.head);
