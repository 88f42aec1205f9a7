// Inside the screen: what one draw carries around (surface, colours, the page
// font, the host's flight plan as the frame read it for this draw).
#pragma once

#include <cstddef>
#include <cstdint>

#include "gps/module/frame.h"
#include "gps/nav/nav.h"
#include "gps/screen/screen.h"
#include "gps/state.h"
#include "platform/draw.h"

namespace gps {
namespace screen_impl {

// ---- the host's flight plan, as the frame read it ------------------------------

// Waypoint `index` of a HostPlan as a route point (a RoutePointReader).
bool plan_point(const void* plan, int32_t index, gpsnav::RoutePoint& out);
// route_distance over the plan's waypoints.
double plan_distance(const HostPlan& plan, int32_t from, int32_t to);
double plan_distance_nm(const HostPlan& plan);  // to the active waypoint

// ---- one draw ----------------------------------------------------------------------

struct Painter {
  gps_state& s;
  plat_surface* surface;
  plat_draw_object* font = nullptr;  // the page font of this draw
  // The surface's own objects, selected back before anything is deleted.
  plat_draw_object* first_pen = nullptr;
  plat_draw_object* first_brush = nullptr;
  plat_draw_object* first_font = nullptr;
  HostPlan plan{};

  explicit Painter(gps_state& state);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // Design units to pixels, truncated toward zero.
  int32_t px(double c) const;
  int32_t py(double c) const;

  uint32_t text_colour() const;
  uint32_t background_colour() const;
  void use_text_colour();

  void select_pen(plat_draw_object* pen);
  void select_brush(plat_draw_object* brush);
  void select_font(plat_draw_object* font);
  // Puts the surface's own objects back, so ours can be deleted.
  void restore_objects();

  // A page font of `height` pixels, replacing the previous one of this draw.
  void page_font(int32_t height, int32_t weight = PLAT_FONT_NORMAL, const char* face = "Quartz");

  // Single-line text, vertically centred in `rect`.
  void text(const plat_rect& rect, const char* str, uint32_t align, bool unclipped = false);
  // Fills a box as wide as `str` at the left (or right) edge of `rect` with the
  // text brush and switches the text colour to the background's.
  void highlight(const plat_rect& rect, const char* str, bool right);
  // text() inside a highlight, the text colour restored afterwards.
  void highlighted(const plat_rect& rect, const char* str, uint32_t align, bool right_box,
                   bool unclipped = false);
  void line(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
  void fill(int32_t left, int32_t top, int32_t right, int32_t bottom, plat_draw_object* brush);
  int32_t text_width(const char* str);
  int32_t average_char_width();
  // Kind 0 more below, 2 more above, 1 both.
  void scroll_arrows(int kind, const plat_rect& box);
};

// Layout rows by page numbering: 1..3 left rows, 4..6 right rows.
const plat_rect& row_rect(const gps_state& s, int row);
inline bool is_right_row(int row) { return row >= 4; }

// The page renderers (pages.cpp).
void draw_title_row(Painter& p, bool fuel_plan);
void draw_nav_summary(Painter& p);
void draw_position(Painter& p);
void draw_nav_menu(Painter& p);
void draw_route(Painter& p);
void draw_dto_confirm(Painter& p);
void draw_setup(Painter& p);
void draw_map_frame(Painter& p);
void draw_cdi_bar(Painter& p);
void draw_symbol(Painter& p, MapSymbol symbol, int32_t x, int32_t y, const char* label);
// draw_symbol's two halves for a caller that draws many symbols with the
// objects already selected: the shape with the text pen in the colours given,
// and a label (not empty) in the map font and the text colour; a label's
// extent is measured once while the map font lives.
void draw_symbol_shape(Painter& p, MapSymbol symbol, int32_t x, int32_t y, uint32_t text,
                       uint32_t background);
void draw_symbol_label(Painter& p, int32_t x, int32_t y, const char* label);

}  // namespace screen_impl
}  // namespace gps
