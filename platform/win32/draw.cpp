// The drawing surface over the real Windows graphics device interface: the
// surface is the host's drawing context and objects are GDI objects, so each
// call is the matching GDI call.
#include "platform/draw.h"

#include <windows.h>

#include <cstring>

// Draws by checking the arguments and handing each request to GDI. Surface and object pointers are
// the HDC and HGDIOBJ values themselves, cast back and forth, so nothing is wrapped and no state
// is kept here. A context enters through plat_draw_surface; created objects are then selected into
// it or passed to the fill and region calls, and the caller deletes them after selecting them out.
// Selected objects, colours, current position and clip live in the device context, so a drawing
// call depends on what was set on that surface before. The layout checks here back the pointer
// casts of rectangles and points.
static_assert(sizeof(plat_rect) == sizeof(RECT) &&
                  offsetof(plat_rect, right) == offsetof(RECT, right),
              "plat_rect is laid out as RECT");
static_assert(sizeof(plat_point) == sizeof(POINT) && offsetof(plat_point, y) == offsetof(POINT, y),
              "plat_point is laid out as POINT");

namespace {

HDC dc_of(plat_surface* s) { return reinterpret_cast<HDC>(s); }
HGDIOBJ gdi(plat_draw_object* o) { return reinterpret_cast<HGDIOBJ>(o); }
plat_draw_object* object(HGDIOBJ o) { return reinterpret_cast<plat_draw_object*>(o); }

// GetObjectType gives 0 for a handle it does not recognise, so null, invalid or wrong-kind objects
// are turned away before the casts to HRGN or HBRUSH further down.
bool is_region(plat_draw_object* o) { return o && GetObjectType(gdi(o)) == OBJ_REGION; }
bool is_brush(plat_draw_object* o) { return o && GetObjectType(gdi(o)) == OBJ_BRUSH; }

// A negative length means null-terminated text, measured here: "abc" with -1 gives 3. With 2 it
// stays 2, and no terminator is needed.
int32_t length_of(const char* text, int32_t length) {
  return length < 0 ? int32_t(std::strlen(text)) : length;
}

}  // namespace

PLATFORM_API plat_surface* plat_draw_surface(void* context) {
  if (!context) return nullptr;
  const DWORD type = GetObjectType(static_cast<HGDIOBJ>(context));
  // Screen and memory contexts pass, while other GDI handles, metafile contexts among them, give
  // null. The result is the same handle, so the host still owns it and there is nothing to
  // release.
  return type == OBJ_DC || type == OBJ_MEMDC ? static_cast<plat_surface*>(context) : nullptr;
}

PLATFORM_API plat_draw_object* plat_draw_create_font(const char* face, int32_t height,
                                                     int32_t weight) {
  // A positive height is the cell height and a negative one the character height, as GDI defines
  // them; 0 becomes a 16-unit cell instead of GDI's own default.
  return object(CreateFontA(height == 0 ? 16 : height, 0, 0, 0, weight, FALSE, FALSE, FALSE,
                            DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY,
                            DEFAULT_PITCH | FF_DONTCARE, face ? face : ""));
}

PLATFORM_API plat_draw_object* plat_draw_create_pen(int32_t style, int32_t width, uint32_t colour) {
  // An unknown style falls back to solid, and the width is held to 1..64, so 0 gives 1 and 200
  // gives 64. GDI keeps a dash pattern only at width 1.
  if (style != PLAT_PEN_DASH && style != PLAT_PEN_NULL) style = PLAT_PEN_SOLID;
  if (width < 1) width = 1;
  if (width > 64) width = 64;
  // The top byte of a COLORREF can select palette lookup. Masking it off, here and in the other
  // colour calls, keeps the value plain RGB: 0x010000FF becomes 0x000000FF.
  return object(CreatePen(style, width, colour & 0xFFFFFF));
}

PLATFORM_API plat_draw_object* plat_draw_create_brush(uint32_t colour) {
  return object(CreateSolidBrush(colour & 0xFFFFFF));
}

// This is a shared stock object, so it need not be deleted. Selected into a surface, it leaves the
// inside of polygons unpainted.
PLATFORM_API plat_draw_object* plat_draw_null_brush() { return object(GetStockObject(NULL_BRUSH)); }

PLATFORM_API plat_draw_object* plat_draw_select(plat_surface* s, plat_draw_object* o) {
  // SelectObject with a region would set the clip region; that is
  // plat_draw_select_clip's job.
  if (!s || !o || is_region(o)) return nullptr;
  // Returns the object that was selected before. Keep it and select it back before deleting the
  // new one, which must not be deleted while in use.
  return object(SelectObject(dc_of(s), gdi(o)));
}

PLATFORM_API int plat_draw_delete(plat_draw_object* o) { return o && DeleteObject(gdi(o)) ? 1 : 0; }

PLATFORM_API uint32_t plat_draw_set_text_colour(plat_surface* s, uint32_t colour) {
  return s ? SetTextColor(dc_of(s), colour & 0xFFFFFF) : 0;
}

PLATFORM_API uint32_t plat_draw_set_background_colour(plat_surface* s, uint32_t colour) {
  return s ? SetBkColor(dc_of(s), colour & 0xFFFFFF) : 0;
}

PLATFORM_API int32_t plat_draw_set_background_mode(plat_surface* s, int32_t mode) {
  if (!s || (mode != PLAT_BK_TRANSPARENT && mode != PLAT_BK_OPAQUE)) return 0;
  return SetBkMode(dc_of(s), mode);
}

PLATFORM_API int plat_draw_fill_rect(plat_surface* s, const plat_rect* r, plat_draw_object* b) {
  if (!s || !r || !is_brush(b)) return 0;
  // The right and bottom edges are left out: {0, 0, 10, 10} paints 10 by 10 pixels, columns and
  // rows 0 to 9.
  return FillRect(dc_of(s), reinterpret_cast<const RECT*>(r), static_cast<HBRUSH>(gdi(b))) ? 1 : 0;
}

PLATFORM_API int plat_draw_frame_rect(plat_surface* s, const plat_rect* r, plat_draw_object* b) {
  if (!s || !r || !is_brush(b)) return 0;
  return FrameRect(dc_of(s), reinterpret_cast<const RECT*>(r), static_cast<HBRUSH>(gdi(b))) ? 1 : 0;
}

PLATFORM_API int plat_draw_move_to(plat_surface* s, int32_t x, int32_t y) {
  return s && MoveToEx(dc_of(s), x, y, nullptr) ? 1 : 0;
}

// Draws from the current position up to, but not including, (x, y), then makes (x, y) the current
// position. Call plat_draw_move_to first; later calls continue the line.
PLATFORM_API int plat_draw_line_to(plat_surface* s, int32_t x, int32_t y) {
  return s && LineTo(dc_of(s), x, y) ? 1 : 0;
}

PLATFORM_API int plat_draw_polyline(plat_surface* s, const plat_point* pts, int32_t count) {
  if (!s || !pts || count < 2) return 0;
  return Polyline(dc_of(s), reinterpret_cast<const POINT*>(pts), count) ? 1 : 0;
}

PLATFORM_API int plat_draw_polygon(plat_surface* s, const plat_point* pts, int32_t count) {
  if (!s || !pts || count < 2) return 0;
  return Polygon(dc_of(s), reinterpret_cast<const POINT*>(pts), count) ? 1 : 0;
}

PLATFORM_API int plat_draw_set_pixel(plat_surface* s, int32_t x, int32_t y, uint32_t colour) {
  return s && SetPixelV(dc_of(s), x, y, colour & 0xFFFFFF) ? 1 : 0;
}

PLATFORM_API int32_t plat_draw_text(plat_surface* s, const char* text, int32_t length,
                                    const plat_rect* rect, uint32_t flags) {
  if (!s || !text || !rect) return 0;
  // DrawTextA takes a writable rectangle, so it gets a copy and the caller's const one stays
  // untouched.
  RECT r = {rect->left, rect->top, rect->right, rect->bottom};
  // Only the layout bits this interface documents: no DT_CALCRECT and no
  // DT_MODIFYSTRING, which would write to the caller's text. An '&' is shown
  // as itself, as the portable backend shows it, not as a mnemonic prefix.
  const UINT allowed =
      DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_WORDBREAK | DT_SINGLELINE | DT_NOCLIP;
  return DrawTextA(dc_of(s), text, length_of(text, length), &r, (flags & allowed) | DT_NOPREFIX);
}

PLATFORM_API int plat_draw_text_out(plat_surface* s, int32_t x, int32_t y, const char* text,
                                    int32_t length) {
  if (!s || !text) return 0;
  return TextOutA(dc_of(s), x, y, text, length_of(text, length)) ? 1 : 0;
}

PLATFORM_API int plat_draw_text_extent(plat_surface* s, const char* text, int32_t length,
                                       int32_t* width, int32_t* height) {
  if (!s || !text || !width || !height) return 0;
  SIZE size;
  if (!GetTextExtentPoint32A(dc_of(s), text, length_of(text, length), &size)) return 0;
  *width = size.cx;
  *height = size.cy;
  return 1;
}

PLATFORM_API int plat_draw_text_metrics(plat_surface* s, plat_text_metrics* m) {
  if (!s || !m) return 0;
  TEXTMETRICA tm;
  if (!GetTextMetricsA(dc_of(s), &tm)) return 0;
  *m = {tm.tmHeight, tm.tmAscent, tm.tmDescent, tm.tmAveCharWidth, tm.tmMaxCharWidth};
  return 1;
}

PLATFORM_API plat_draw_object* plat_draw_create_rect_region(int32_t left, int32_t top,
                                                            int32_t right, int32_t bottom) {
  return object(CreateRectRgn(left, top, right, bottom));
}

PLATFORM_API int32_t plat_draw_combine_region(plat_draw_object* d, plat_draw_object* a,
                                              plat_draw_object* b, int32_t mode) {
  if (!is_region(d) || !is_region(a) || mode < PLAT_RGN_AND || mode > PLAT_RGN_COPY) return 0;
  // The second source is ignored for a copy, so it is required only for the other modes. The
  // destination must already be a region, because CombineRgn replaces its contents rather than
  // creating one. The result is GDI's region kind, or 0 on failure.
  if (mode != PLAT_RGN_COPY && !is_region(b)) return 0;
  return CombineRgn(static_cast<HRGN>(gdi(d)), static_cast<HRGN>(gdi(a)),
                    mode == PLAT_RGN_COPY ? nullptr : static_cast<HRGN>(gdi(b)), mode);
}

PLATFORM_API int32_t plat_draw_select_clip(plat_surface* s, plat_draw_object* r, int32_t mode) {
  if (!s || mode < PLAT_RGN_AND || mode > PLAT_RGN_COPY) return 0;
  // A null region with copy mode removes the clip region; with another mode there is nothing to
  // combine, so it fails.
  if (!r) return mode == PLAT_RGN_COPY ? ExtSelectClipRgn(dc_of(s), nullptr, RGN_COPY) : 0;
  if (!is_region(r)) return 0;
  // GDI clips with a copy of the region, so the caller still owns r and may delete it straight
  // away.
  return ExtSelectClipRgn(dc_of(s), static_cast<HRGN>(gdi(r)), mode);
}
