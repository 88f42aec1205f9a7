/*
 * Draws a fixed set of texts, changing font and colour between them, and reports the cell of each
 * text drawn at a point. A cell depends on the font selected at that moment, so measuring has to
 * follow the select and come before the next one. The macro must stand above the header, or a
 * Windows build would declare the function as an import.
 */
#define WINE_PROBE_BUILD
#include "probe_draw.h"

namespace {

plat_rect cell_at(plat_surface* s, int32_t x, int32_t y, const char* text, int32_t length) {
  int32_t w = 0, h = 0;
  plat_draw_text_extent(s, text, length, &w, &h);
  return plat_rect{x, y, x + w, y + h};
}

}  // namespace

PROBE_DRAW_API int probe_draw_screen(void* context, ProbeCells* measured) {
  plat_surface* s = plat_draw_surface(context);
  if (!s || !measured) return 0;
  // The surface's own font and colour.
  const plat_rect title{4, 2, 76, 18};
  plat_draw_text(s, "READY", -1, &title, PLAT_DT_CENTER | PLAT_DT_VCENTER | PLAT_DT_SINGLELINE);

  plat_draw_object* bold = plat_draw_create_font("Arial", 14, PLAT_FONT_BOLD);
  plat_draw_object* original = plat_draw_select(s, bold);
  plat_draw_set_text_colour(s, plat_rgb(0, 255, 64));
  measured->cell[0] = cell_at(s, 6, 24, "NRST", -1);
  plat_draw_text_out(s, 6, 24, "NRST", -1);

  // Several lines with an ampersand, and a counted length.
  const plat_rect box{0, 40, 50, 80};
  plat_draw_text(s, "A&B LINE TWO\nEND", -1, &box, PLAT_DT_WORDBREAK | PLAT_DT_NOCLIP);
  measured->cell[1] = cell_at(s, 60, 44, "123456", 3);
  plat_draw_text_out(s, 60, 44, "123456", 3);

  // Empty texts draw nothing and leave no record.
  plat_draw_text(s, "", -1, &box, 0);
  plat_draw_text_out(s, 1, 1, "", -1);

  plat_draw_object* segments = plat_draw_create_font("Quartz", -12, PLAT_FONT_LIGHT);
  plat_draw_select(s, segments);
  plat_draw_set_text_colour(s, plat_rgb(255, 255, 255));
  const plat_rect corner{50, 60, 100, 100};
  plat_draw_text(s, "21\xB0", -1, &corner, PLAT_DT_RIGHT | PLAT_DT_BOTTOM | PLAT_DT_SINGLELINE);

  // A font has to be deselected before it is deleted. SYS is then measured and drawn in the
  // original font, while the white text colour stays set.
  plat_draw_select(s, original);
  plat_draw_delete(bold);
  plat_draw_delete(segments);
  measured->cell[2] = cell_at(s, 0, 90, "SYS", -1);
  plat_draw_text_out(s, 0, 90, "SYS", -1);
  return 1;
}
