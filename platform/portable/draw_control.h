// The bench's side of the portable drawing surface: it makes a surface over
// an RGBA buffer it owns, hands the surface to a gauge as the element's
// drawing context, and reads back every text the gauge drew.
#pragma once

#include <cstdint>

#include "platform/draw.h"

// One text drawn on a surface, in drawing order.
struct plat_drawn_text {
  const char* text;     // as drawn (Windows ANSI), NUL-terminated
  int32_t kind;         // 0 plat_draw_text, 1 plat_draw_text_out
  plat_rect rect;       // plat_draw_text: its layout rectangle; text_out: the text's cell
  plat_rect placed;     // the cells the text occupies (all lines), before clipping
  uint32_t flags;       // PLAT_DT_* of plat_draw_text, 0 for text_out
  uint32_t colour;      // text colour
  const char* face;     // font face as asked for
  int32_t font_height;  // as asked for
  int32_t font_weight;
};

// A surface over `rgba` (width x height pixels, 4 bytes each in the order
// red, green, blue, alpha, rows top to bottom, no padding), which the caller
// owns and keeps alive until plat_draw_bench_release. Drawing sets alpha to
// 255. The returned pointer is the drawing context the gauge is given.
PLATFORM_API plat_surface* plat_draw_bench_surface(uint8_t* rgba, int32_t width, int32_t height);
PLATFORM_API void plat_draw_bench_release(plat_surface* surface);

// The text record: entries stay valid until the record is cleared or the
// surface released. Clear it once per frame read; uncleared, it keeps the
// latest 65536 texts and drops older ones.
PLATFORM_API int32_t plat_draw_bench_text_count(plat_surface* surface);
PLATFORM_API const plat_drawn_text* plat_draw_bench_text(plat_surface* surface, int32_t index);
PLATFORM_API void plat_draw_bench_clear_texts(plat_surface* surface);

// The font file that draws `font` (a font object), "" when no file could be
// found; null for anything else. docs/drawing.md lists the face table.
PLATFORM_API const char* plat_draw_bench_font_file(plat_draw_object* font);

// Pens, brushes, fonts and regions made and not yet deleted (stock objects
// not counted), so that a test can see a gauge that leaks them every draw.
PLATFORM_API int32_t plat_draw_bench_object_count();
