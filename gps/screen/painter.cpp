/*
 * Carries one draw over the surface: a Painter reads the host's flight plan, takes its pens,
 * brushes and palette from gps_state, and gives the pages text, lines, boxes and colours. Each
 * select keeps the object it displaces only the first time, so the destructor can put the
 * surface's own back before it deletes the page font. Symbols are drawn as a shape and then a
 * label, and label sizes are kept in gps_state so that they outlive the Painter. The plan
 * functions at the top adapt the host's waypoints to the route calculations.
 */
#include "gps/screen/painter.h"

#include <cmath>
#include <cstring>

#include "gps/screen/screen.h"

namespace gps {
namespace screen_impl {

// ---- host flight plan ----------------------------------------------------------------

bool plan_point(const void* plan, int32_t index, gpsnav::RoutePoint& out) {
  // Cleared first, so a failed read leaves a zeroed point and not the caller's old values.
  out = {};
  HostWaypoint w;
  if (!read_host_waypoint(*static_cast<const HostPlan*>(plan), index, w)) return false;
  out.lat_rad = w.lat_rad;
  // The host gives latitude in radians but longitude in degrees, so only the longitude is
  // converted: 90 becomes about 1.571.
  out.lon_rad = w.lon_deg / gpsnav::kDegPerRad;
  return true;
}

double plan_distance(const HostPlan& plan, int32_t from, int32_t to) {
  // The plan travels as an untyped pointer that plan_point casts back to HostPlan, so nothing else
  // may be passed with that reader.
  return gpsnav::route_distance(plan_point, &plan, plan.count, plan.active, from, to);
}

double plan_distance_nm(const HostPlan& plan) { return plan.distance_m * gpsnav::kNmPerMetre; }

// ---- painter --------------------------------------------------------------------------

Painter::Painter(gps_state& state)
    : s(state), surface(state.surface), plan(read_host_plan(state)) {}

// The page font may still be selected, so the surface's own objects go back first. The pens and
// brushes belong to gps_state and are not deleted here.
Painter::~Painter() {
  restore_objects();
  plat_draw_delete(font);
}

// With sx at 1.5, px(15) is 22.5 and gives 22. Boxes that use the same design coordinate get the
// same pixel edge.
int32_t Painter::px(double c) const { return gpsnav::to_int(float(c) * s.sx); }
int32_t Painter::py(double c) const { return gpsnav::to_int(float(c) * s.sy); }

// Uses the applied brightness, not the configured one, so text matches the pens and brushes as
// they were last made.
uint32_t Painter::text_colour() const { return scale_colour(s.palette.text, s.applied_brightness); }
uint32_t Painter::background_colour() const {
  return scale_colour(s.palette.background, s.applied_brightness);
}
void Painter::use_text_colour() { plat_draw_set_text_colour(surface, text_colour()); }

// Later selects displace our own pens, so only the first displaced one is worth keeping.
void Painter::select_pen(plat_draw_object* pen) {
  plat_draw_object* old = plat_draw_select(surface, pen);
  if (!first_pen) first_pen = old;
}
void Painter::select_brush(plat_draw_object* brush) {
  plat_draw_object* old = plat_draw_select(surface, brush);
  if (!first_brush) first_brush = old;
}
void Painter::select_font(plat_draw_object* f) {
  plat_draw_object* old = plat_draw_select(surface, f);
  if (!first_font) first_font = old;
}

void Painter::restore_objects() {
  if (first_pen) plat_draw_select(surface, first_pen);
  if (first_brush) plat_draw_select(surface, first_brush);
  if (first_font) plat_draw_select(surface, first_font);
  // Clearing these lets the next select of each kind record the surface's object again, so a
  // Painter can go on drawing after a restore.
  first_pen = first_brush = first_font = nullptr;
}

void Painter::page_font(int32_t height, int32_t weight, const char* face) {
  plat_draw_object* made = plat_draw_create_font(face, height, weight);
  // When no font can be made, the previous page font stays selected and owned.
  if (!made) return;
  // The new font is selected before the old one is deleted, because the old one may be the font in
  // use.
  select_font(made);
  if (font) plat_draw_delete(font);
  font = made;
}

void Painter::text(const plat_rect& rect, const char* str, uint32_t align, bool unclipped) {
  uint32_t flags = align | PLAT_DT_SINGLELINE | PLAT_DT_VCENTER;
  if (unclipped) flags |= PLAT_DT_NOCLIP;
  plat_draw_text(surface, str, -1, &rect, flags);
}

// Measures in whichever font is selected, so the font must be chosen before the call.
int32_t Painter::text_width(const char* str) {
  int32_t w = 0, h = 0;
  plat_draw_text_extent(surface, str, -1, &w, &h);
  return w;
}

int32_t Painter::average_char_width() {
  plat_text_metrics m{};
  plat_draw_text_metrics(surface, &m);
  return m.average_char_width;
}

// For a rect from 10 to 135 and a text 40 wide, the box is 10 to 50, or 95 to 135 on the right.
// The text colour stays switched until the caller sets it back.
void Painter::highlight(const plat_rect& rect, const char* str, bool right) {
  const int32_t w = text_width(str);
  const plat_rect box = right ? plat_rect{rect.right - w, rect.top, rect.right, rect.bottom}
                              : plat_rect{rect.left, rect.top, rect.left + w, rect.bottom};
  plat_draw_fill_rect(surface, &box, s.objects.text_brush);
  plat_draw_set_text_colour(surface, background_colour());
}

void Painter::highlighted(const plat_rect& rect, const char* str, uint32_t align, bool right_box,
                          bool unclipped) {
  // The box is filled before the text is drawn, or it would cover it.
  highlight(rect, str, right_box);
  text(rect, str, align, unclipped);
  use_text_colour();
}

void Painter::line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  plat_draw_move_to(surface, x0, y0);
  plat_draw_line_to(surface, x1, y1);
}

void Painter::fill(int32_t left, int32_t top, int32_t right, int32_t bottom,
                   plat_draw_object* brush) {
  const plat_rect r{left, top, right, bottom};
  plat_draw_fill_rect(surface, &r, brush);
}

// One shaft down the middle of the box serves every kind; the heads are a fixed 4 pixels and do
// not scale. The text pen stays selected afterwards.
void Painter::scroll_arrows(int kind, const plat_rect& box) {
  select_pen(s.objects.text_pen);
  const int32_t x = (box.left + box.right) / 2;
  line(x, box.top, x, box.bottom);
  if (kind == 0 || kind == 1) {
    line(x, box.bottom, x - 4, box.bottom - 4);
    line(x, box.bottom, x + 4, box.bottom - 4);
  }
  if (kind == 2 || kind == 1) {
    line(x, box.top, x - 4, box.top + 4);
    line(x, box.top, x + 4, box.top + 4);
  }
}

const plat_rect& row_rect(const gps_state& s, int row) {
  // Out-of-range rows are clamped, -1 to 0 and 9 to 6, so the reference is to a real row.
  return s.rows[row < 0 ? 0 : row > 6 ? 6 : row];
}

// ---- map symbols ----------------------------------------------------------------------

void draw_symbol_shape(Painter& p, MapSymbol symbol, int32_t x, int32_t y, uint32_t text,
                       uint32_t background) {
  const DrawObjects& o = p.s.objects;
  // Paints the four pixels at distance d diagonally from the centre in the background colour,
  // which rounds off a box.
  auto corners = [&](int32_t d) {
    plat_draw_set_pixel(p.surface, x - d, y - d, background);
    plat_draw_set_pixel(p.surface, x + d, y - d, background);
    plat_draw_set_pixel(p.surface, x - d, y + d, background);
    plat_draw_set_pixel(p.surface, x + d, y + d, background);
  };
  // The first point is repeated as the fifth because a polyline does not close itself.
  auto square = [&] {
    const plat_point pts[] = {
        {x - 3, y - 3}, {x + 3, y - 3}, {x + 3, y + 3}, {x - 3, y + 3}, {x - 3, y - 3}};
    plat_draw_polyline(p.surface, pts, 5);
  };
  switch (symbol) {
    case symbol_airport:
      p.fill(x - 3, y - 3, x + 4, y + 4, o.text_brush);
      corners(3);
      break;
    case symbol_intersection:
      // Each row going up is a pixel shorter at both ends, down to the single pixel at y - 2,
      // which makes a solid triangle.
      p.line(x - 3, y + 1, x + 4, y + 1);
      p.line(x - 2, y, x + 3, y);
      p.line(x - 1, y - 1, x + 2, y - 1);
      plat_draw_set_pixel(p.surface, x, y - 2, text);
      break;
    case symbol_vor:
      square();
      p.fill(x - 1, y - 1, x + 2, y + 2, o.text_brush);
      corners(3);
      break;
    case symbol_ndb:
      square();
      corners(3);
      break;
    case symbol_flight_plan: {
      p.line(x, y - 4, x, y + 5);
      p.line(x - 4, y, x + 5, y);
      const plat_rect box{x - 2, y - 2, x + 3, y + 3};
      plat_draw_frame_rect(p.surface, &box, o.text_brush);
      // Rounding the small frame comes after the cross and frame are drawn; the four pixels below
      // then fill the gaps between the cross's arms.
      corners(2);
      plat_draw_set_pixel(p.surface, x - 1, y - 1, text);
      plat_draw_set_pixel(p.surface, x + 1, y - 1, text);
      plat_draw_set_pixel(p.surface, x - 1, y + 1, text);
      plat_draw_set_pixel(p.surface, x + 1, y + 1, text);
      break;
    }
  }
}

void draw_symbol_label(Painter& p, int32_t x, int32_t y, const char* label) {
  int32_t w = 0, h = 0;
  // The label's bytes as the key, when it has fewer than eight.
  uint32_t part[2] = {0, 0};
  size_t n = 0;
  // Four bytes go into each word, lowest first: "ABC" gives 0x00434241 in part[0]. The uint8_t
  // cast keeps bytes above 127 from spreading their sign.
  for (; n < 8 && label[n]; ++n) part[n / 4] |= uint32_t(uint8_t(label[n])) << (8 * (n % 4));
  LabelExtent* kept = nullptr;
  const uint64_t key = part[0] | uint64_t(part[1]) << 32;
  // A label of eight or more bytes would share its key with others that begin alike, and an empty
  // one would have key 0, so both are measured without the cache.
  if (n > 0 && n < 8) {
    const uint32_t mixed = (part[0] ^ (part[1] * 0x9E3779B1u)) * 0x85EBCA77u;
    // The shift leaves 12 bits, 0 to 4095, before the modulo picks the one slot where this label
    // may be kept.
    kept = &p.s.label_extents[(mixed >> 20) % kLabelExtents];
  }
  if (kept && kept->key == key) {
    w = kept->width;
    h = kept->height;
  } else {
    // Only a successful measurement is stored. Labels that fall in the same slot replace each
    // other, and the full key comparison keeps one from using the other's size.
    if (plat_draw_text_extent(p.surface, label, -1, &w, &h) && kept) *kept = {key, w, h};
  }
  // A label 25 wide and 10 high starts at x - 12, y - 13, which centres it and leaves 3 pixels
  // above y.
  plat_draw_text_out(p.surface, x - w / 2, y - 3 - h, label, -1);
}

void draw_symbol(Painter& p, MapSymbol symbol, int32_t x, int32_t y, const char* label) {
  const DrawObjects& o = p.s.objects;
  p.select_pen(o.text_pen);
  draw_symbol_shape(p, symbol, x, y, p.text_colour(), p.background_colour());
  if (!label || !label[0]) return;
  p.select_font(o.map_font);
  p.use_text_colour();
  draw_symbol_label(p, x, y, label);
  // Puts the page font back so the page's next text is not drawn in the map font.
  if (p.font) p.select_font(p.font);
}

}  // namespace screen_impl

void draw_map_symbol(gps_state& s, MapSymbol symbol, int32_t x, int32_t y, const char* label) {
  if (!s.surface) return;
  screen_impl::Painter p(s);
  screen_impl::draw_symbol(p, symbol, x, y, label);
}

}  // namespace gps
