// The drawing surface a gauge paints its own screen on.
//
// The model is the Windows graphics device interface's, kept small: a surface
// with a current pen, brush and font, a text colour and background mode, and a
// clip region; pens, brushes, fonts and regions are objects of their own that
// outlive any surface. On Windows a surface is the host's drawing context and
// every call is the matching GDI call; on Linux it is an RGBA buffer of the
// bench (platform/portable/draw_control.h) drawn by our own rasteriser.
//
// Coordinates are pixels, x to the right and y down. Rectangles include their
// left and top edges and exclude their right and bottom edges, as GDI's do.
// Every function accepts null handles and then does nothing and returns 0.
#pragma once

#include <cstdint>

#include "platform/platform.h"

struct plat_surface;
// A pen, brush, font or region.
struct plat_draw_object;

struct plat_rect {
  int32_t left, top, right, bottom;
};
struct plat_point {
  int32_t x, y;
};
struct plat_text_metrics {
  int32_t height;  // cell height: ascent + descent
  int32_t ascent;
  int32_t descent;
  int32_t average_char_width;
  int32_t max_char_width;
};

// Colours are 0x00BBGGRR, like a COLORREF.
constexpr uint32_t plat_rgb(uint32_t r, uint32_t g, uint32_t b) {
  return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}
constexpr uint32_t plat_red(uint32_t c) { return c & 0xFF; }
constexpr uint32_t plat_green(uint32_t c) { return (c >> 8) & 0xFF; }
constexpr uint32_t plat_blue(uint32_t c) { return (c >> 16) & 0xFF; }

// Text layout flags of plat_draw_text, numbered as DrawText's.
enum : uint32_t {
  PLAT_DT_LEFT = 0x0,
  PLAT_DT_CENTER = 0x1,
  PLAT_DT_RIGHT = 0x2,
  PLAT_DT_VCENTER = 0x4,  // only together with PLAT_DT_SINGLELINE
  PLAT_DT_BOTTOM = 0x8,   // only together with PLAT_DT_SINGLELINE
  PLAT_DT_WORDBREAK = 0x10,
  PLAT_DT_SINGLELINE = 0x20,
  PLAT_DT_NOCLIP = 0x100,
};

enum : int32_t {
  PLAT_PEN_SOLID = 0,
  PLAT_PEN_DASH = 1,  // dashes for 1-pixel pens; wider pens draw solid
  PLAT_PEN_NULL = 5,
};

// Font weights, as CreateFont's.
enum : int32_t {
  PLAT_FONT_LIGHT = 300,
  PLAT_FONT_NORMAL = 400,
  PLAT_FONT_SEMIBOLD = 600,
  PLAT_FONT_BOLD = 700,
};

enum : int32_t {
  PLAT_BK_TRANSPARENT = 1,
  PLAT_BK_OPAQUE = 2,
};

// Region combination modes and results, as CombineRgn's.
enum : int32_t {
  PLAT_RGN_AND = 1,
  PLAT_RGN_OR = 2,
  PLAT_RGN_XOR = 3,
  PLAT_RGN_DIFF = 4,
  PLAT_RGN_COPY = 5,
};
enum : int32_t {
  PLAT_REGION_ERROR = 0,
  PLAT_REGION_NULL = 1,
  PLAT_REGION_SIMPLE = 2,
  PLAT_REGION_COMPLEX = 3,
};

// ---- the surface --------------------------------------------------------------

// The surface behind the drawing context the host keeps for an image element
// (on Windows its HDC; on the bench the handle its control interface made).
// Returns null when `context` is not a live drawing context. The host owns
// the context: forgetting the returned pointer is all a gauge does with it.
PLATFORM_API plat_surface* plat_draw_surface(void* context);

// ---- objects ---------------------------------------------------------------------

// `height` > 0 is the cell height (ascent + descent) in pixels; < 0 is the
// character height without internal leading; 0 a default of 16. Faces are
// matched by name; an unknown face gets the default face.
PLATFORM_API plat_draw_object* plat_draw_create_font(const char* face, int32_t height,
                                                     int32_t weight);
// Width 0 and 1 are the 1-pixel pen.
PLATFORM_API plat_draw_object* plat_draw_create_pen(int32_t style, int32_t width, uint32_t colour);
PLATFORM_API plat_draw_object* plat_draw_create_brush(uint32_t colour);
// The shared brush that paints nothing (never delete it; deleting is harmless).
PLATFORM_API plat_draw_object* plat_draw_null_brush();
// Makes `object` current on the surface and returns the object it replaces
// (the surface's default at first), or null on failure. Regions are not
// selectable here; see plat_draw_select_clip.
PLATFORM_API plat_draw_object* plat_draw_select(plat_surface* surface, plat_draw_object* object);
// Deletes a pen, brush, font or region. Select the old object back first:
// deleting an object still selected into a surface fails and returns 0.
PLATFORM_API int plat_draw_delete(plat_draw_object* object);

// ---- state ------------------------------------------------------------------------

// Each returns the previous value (0 on failure for a null surface).
PLATFORM_API uint32_t plat_draw_set_text_colour(plat_surface* surface, uint32_t colour);
PLATFORM_API uint32_t plat_draw_set_background_colour(plat_surface* surface, uint32_t colour);
PLATFORM_API int32_t plat_draw_set_background_mode(plat_surface* surface, int32_t mode);

// ---- rectangles, lines, shapes, pixels ------------------------------------------

PLATFORM_API int plat_draw_fill_rect(plat_surface* surface, const plat_rect* rect,
                                     plat_draw_object* brush);
// A one-pixel border just inside `rect`, painted with `brush`.
PLATFORM_API int plat_draw_frame_rect(plat_surface* surface, const plat_rect* rect,
                                      plat_draw_object* brush);
PLATFORM_API int plat_draw_move_to(plat_surface* surface, int32_t x, int32_t y);
// A line with the current pen from the current position to (x, y), which
// becomes the current position; the end point itself is not painted.
PLATFORM_API int plat_draw_line_to(plat_surface* surface, int32_t x, int32_t y);
PLATFORM_API int plat_draw_polyline(plat_surface* surface, const plat_point* points, int32_t count);
// A closed polygon: interior (alternate filling) with the current brush,
// outline with the current pen.
PLATFORM_API int plat_draw_polygon(plat_surface* surface, const plat_point* points, int32_t count);
PLATFORM_API int plat_draw_set_pixel(plat_surface* surface, int32_t x, int32_t y, uint32_t colour);

// ---- text -------------------------------------------------------------------------

// Text is Windows ANSI (code page 1252); `length` < 0 means NUL-terminated.
// Draws in `rect` laid out by PLAT_DT_* flags, with the current font, text
// colour and background mode; returns the height of the text drawn.
PLATFORM_API int32_t plat_draw_text(plat_surface* surface, const char* text, int32_t length,
                                    const plat_rect* rect, uint32_t flags);
// Text whose cell's top-left corner is (x, y).
PLATFORM_API int plat_draw_text_out(plat_surface* surface, int32_t x, int32_t y, const char* text,
                                    int32_t length);
// Width and height of a single line in the current font.
PLATFORM_API int plat_draw_text_extent(plat_surface* surface, const char* text, int32_t length,
                                       int32_t* width, int32_t* height);
PLATFORM_API int plat_draw_text_metrics(plat_surface* surface, plat_text_metrics* metrics);

// ---- clipping ---------------------------------------------------------------------

PLATFORM_API plat_draw_object* plat_draw_create_rect_region(int32_t left, int32_t top,
                                                            int32_t right, int32_t bottom);
// destination = a `mode` b (b unused for PLAT_RGN_COPY); returns PLAT_REGION_*.
PLATFORM_API int32_t plat_draw_combine_region(plat_draw_object* destination, plat_draw_object* a,
                                              plat_draw_object* b, int32_t mode);
// Combines the surface's clip region with a copy of `region` by `mode`
// (no clip region counts as the whole surface); PLAT_RGN_COPY with a null
// region removes clipping. Returns PLAT_REGION_* of the new clip region.
PLATFORM_API int32_t plat_draw_select_clip(plat_surface* surface, plat_draw_object* region,
                                           int32_t mode);
