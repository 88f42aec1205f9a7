// The screen's drawing objects, palette, layout and the screens that come
// before any page: dark, title and self-test.
#include "gps/screen/screen.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstring>

#include "gps/screen/painter.h"

namespace gps {

using namespace screen_impl;

namespace {

constexpr uint32_t kPowerOffColour = plat_rgb(21, 21, 21);  // never scaled
constexpr const char kFontFace[] = "Quartz";

// The title screen scrolls up from the bottom until its top line sits 5 pixels down.
constexpr double kTitleStopY = 5;
constexpr double kTitleStepY = 2;

// Takes the pointer by reference, so the owner's field is nulled and cannot be used or deleted
// again after its object is gone.
void delete_object(plat_draw_object*& object) {
  plat_draw_delete(object);
  object = nullptr;
}

// The objects drawn in palette colours; the power-off brush and the label font stay.
void delete_coloured(DrawObjects& o) {
  delete_object(o.text_pen);
  delete_object(o.background_pen);
  delete_object(o.frame_brush);
  delete_object(o.background_brush);
  delete_object(o.text_brush);
}

// None of the old objects may be selected into the surface here, since they are deleted before the
// new ones are made.
void create_coloured(gps_state& s) {
  DrawObjects& o = s.objects;
  delete_coloured(o);
  const int32_t b = s.config.brightness;
  o.text_pen = plat_draw_create_pen(PLAT_PEN_SOLID, 1, scale_colour(s.palette.text, b));
  o.background_pen = plat_draw_create_pen(PLAT_PEN_SOLID, 1, scale_colour(s.palette.background, b));
  o.frame_brush = plat_draw_create_brush(scale_colour(s.palette.frame, b));
  o.background_brush = plat_draw_create_brush(scale_colour(s.palette.background, b));
  o.text_brush = plat_draw_create_brush(scale_colour(s.palette.text, b));
  // Recorded so that text colours match these objects and follow_brightness sees no further
  // change.
  s.applied_brightness = b;
}

// Neither set from palette_of is all zero, so three zeros can only mean that no palette was loaded
// yet.
bool palette_unset(const PaletteColours& p) {
  return p.background == 0 && p.text == 0 && p.frame == 0;
}

void layout(gps_state& s) {
  // Needed only for its scaling; nothing is drawn here.
  Painter p(s);
  const int32_t w = s.surface_w, half = s.surface_w / 2;
  s.rows[0] = {p.px(10), p.py(0), w - p.px(10), p.py(20)};
  for (int i = 0; i < 3; ++i) {
    // The tops are 20, 40 and 60 design units, so rows 1 to 3 stack down the left half and 4 to 6
    // stand beside them, meeting at `half`.
    const double top = 20.0 * (i + 1);
    s.rows[1 + i] = {p.px(10), p.py(top), half, p.py(top + 20)};
    s.rows[4 + i] = {half, p.py(top), w - p.px(10), p.py(top + 20)};
  }
  s.entry_field = {p.px(66), p.py(60), half, p.py(80)};
  s.right_arrow_box = {w - p.px(15), p.py(60), w - p.px(5), p.py(76)};
  s.left_arrow_box = {p.px(5), p.py(60), p.px(20), p.py(76)};
}

// Three lines that scroll up from the bottom while the unit tests itself.
void draw_title_screen(Painter& p) {
  gps_state& s = p.s;
  p.use_text_colour();
  // The title's height is already in pixels, while the offsets in the table are design units and
  // are scaled line by line.
  const int32_t top = gpsnav::to_int(s.title_y);
  struct Line {
    const char* text;
    double left, right, offset, height, font;
  };
  static const Line kLines[] = {
      {"GPS VX880", 15, 255, 0, 30, 26},
      {"IFR Navigation System", 5, 265, 30, 22, 16},
      {"Moorhen Avionics", 5, 265, 52, 22, 16},
  };
  for (const Line& l : kLines) {
    p.page_font(p.py(l.font));
    const plat_rect rect{p.px(l.left), top + p.py(l.offset), p.px(l.right),
                         top + p.py(l.offset + l.height)};
    plat_draw_text(p.surface, l.text, -1, &rect, PLAT_DT_CENTER | PLAT_DT_WORDBREAK);
  }
  // Moves once per draw, so the speed follows how often the screen is drawn. An even start height
  // passes 6 and rests at 4; an odd one rests at 5.
  if (s.title_y > kTitleStopY) s.title_y -= kTitleStepY;
}

void draw_self_test_screen(Painter& p) {
  gps_state& s = p.s;
  p.use_text_colour();
  p.page_font(p.py(18), PLAT_FONT_LIGHT);
  const plat_rect test{p.px(5), p.py(5), p.px(265), p.py(5 + 36)};
  plat_draw_text(p.surface, "Performing Self Test...", -1, &test,
                 PLAT_DT_CENTER | PLAT_DT_WORDBREAK);
  // Success needs at least as many loaded maps as there are layers; the count is compared afresh
  // at every draw.
  const char* result = s.maps_loaded >= navdb::layer_count ? "Database Initialization: Succeed"
                                                           : "Database Initialization: Fail";
  const plat_rect db{p.px(5), p.py(43), p.px(265), p.py(43 + 36)};
  plat_draw_text(p.surface, result, -1, &db, PLAT_DT_CENTER | PLAT_DT_WORDBREAK);
}

// The map's time field, kept in the direct-to record at every normal draw.
void refresh_ete_text(Painter& p) {
  gps_state& s = p.s;
  const double hours = gpsnav::ete_hours(s.entry.dto_active != 0, s.dto_target.time_to_go,
                                         p.plan.active, p.plan.distance_m, s.sim.ground_speed);
  gpsnav::ete_text(s.dto_target.ete_text, sizeof s.dto_target.ete_text, hours);
}

// A brightness turned on the display setup page shows from the next draw.
void follow_brightness(Painter& p) {
  gps_state& s = p.s;
  if (s.config.brightness == s.applied_brightness) return;
  // The pens and brushes about to be deleted may be selected, so the surface's own objects go back
  // first.
  p.restore_objects();
  create_coloured(s);
  // The background and frame of this draw were already painted at the old brightness, so a second
  // draw is requested to bring them into line.
  s.redraw = 1;
}

// The tests run in order of precedence: a direct-to confirmation covers setup, setup covers the
// route page, and only then does `page` decide.
void draw_page(Painter& p) {
  gps_state& s = p.s;
  if (s.dto_confirm) return draw_dto_confirm(p);
  if (s.setup_mode) return draw_setup(p);
  if (s.route_page) return draw_route(p);
  switch (s.page) {
    case page_nav:
      return draw_nav_summary(p);
    case page_map:
      return draw_map_frame(p);
    case page_position:
      return draw_position(p);
    case page_menu:
      return draw_nav_menu(p);
    default:
      return;  // a page the unit does not have: the frame alone
  }
}

}  // namespace

PaletteColours palette_of(int32_t display_mode) {
  // Any mode other than 1 gets the second set, so an unexpected value still yields a palette.
  if (display_mode == 1) return {plat_rgb(20, 20, 20), plat_rgb(0, 255, 0), plat_rgb(12, 32, 29)};
  return {plat_rgb(200, 226, 0), plat_rgb(40, 50, 10), plat_rgb(34, 98, 81)};
}

uint32_t scale_colour(uint32_t colour, int32_t brightness) {
  const uint32_t b = brightness < 0 ? 0 : brightness > 100 ? 100 : uint32_t(brightness);
  // Multiplying before dividing keeps the precision: 226 at brightness 50 is 11300 / 100, or 113,
  // while 50 / 100 alone would be 0.
  return plat_rgb(plat_red(colour) * b / 100, plat_green(colour) * b / 100,
                  plat_blue(colour) * b / 100);
}

void screen_attach(gps_state& s) {
  // Must come before create_coloured, which reads the palette.
  if (palette_unset(s.palette)) s.palette = palette_of(0);
  if (!s.objects.created) {
    DrawObjects& o = s.objects;
    create_coloured(s);
    delete_object(o.off_brush);
    o.off_brush = plat_draw_create_brush(kPowerOffColour);
    delete_object(o.map_font);
    o.map_font = plat_draw_create_font(kFontFace, gpsnav::to_int(15.0f * s.sy), PLAT_FONT_NORMAL);
    // The kept sizes were measured in the previous map font and are void once it is remade.
    std::fill(std::begin(s.label_extents), std::end(s.label_extents), LabelExtent{});
    o.created = true;
  }
  plat_draw_set_background_mode(s.surface, PLAT_BK_TRANSPARENT);
  layout(s);
  // Mode 1 replaces the palette and remakes the coloured objects, even those just created above.
  if (s.config.display_mode == 1) apply_display_mode(s);
  s.title_y = gpsnav::to_int(80.0f * s.sy);
}

// The palette and the applied brightness stay; clearing `created` is what makes the next
// screen_attach build the objects again.
void screen_release(gps_state& s) {
  DrawObjects& o = s.objects;
  delete_coloured(o);
  delete_object(o.off_brush);
  delete_object(o.map_font);
  o.created = false;
}

void apply_display_mode(gps_state& s) {
  s.palette = palette_of(s.config.display_mode);
  // Before the objects exist only the palette changes, and screen_attach later creates them from
  // it.
  if (s.objects.created) create_coloured(s);
}

void screen_draw(gps_state& s) {
  if (!s.surface) return;
  Painter p(s);
  // Cleared before anything is drawn, so a request made during this draw survives it.
  s.redraw = 0;
  plat_draw_set_background_mode(s.surface, PLAT_BK_TRANSPARENT);
  const plat_rect whole{0, 0, s.surface_w, s.surface_h};
  plat_draw_fill_rect(s.surface, &whole, s.objects.background_brush);
  plat_draw_frame_rect(s.surface, &whole, s.objects.frame_brush);
  // The off brush covers the frame as well, and returning here leaves the title where it was.
  if (!s.powered || s.sim.avionics_power == 0) {
    plat_draw_fill_rect(s.surface, &whole, s.objects.off_brush);
    return;
  }
  // The title goes before the database message when both are set. Neither screen reaches
  // follow_brightness, so a new brightness waits for the first normal draw.
  if (s.self_test) return draw_title_screen(p);
  if (s.db_message) return draw_self_test_screen(p);

  refresh_ete_text(p);
  // Comes before the page so that the page selects the remade pens and brushes, not deleted ones.
  follow_brightness(p);
  draw_page(p);
}

}  // namespace gps
