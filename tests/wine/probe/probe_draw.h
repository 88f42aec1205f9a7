// What the probe draws on a drawing surface, through the modules' own drawing
// interface (platform/draw.h). The same code runs in the Windows probe DLL,
// where the calls reach GDI through the DLL's imports, and in the Linux suite
// against the portable backend, so both benches must record the same texts.
#pragma once

#include <cstdint>

#include "platform/draw.h"

#if defined(_WIN32) && defined(WINE_PROBE_BUILD)
#define PROBE_DRAW_API extern "C" __declspec(dllexport)
#elif defined(_WIN32)
#define PROBE_DRAW_API extern "C" __declspec(dllimport)
#else
#define PROBE_DRAW_API extern "C"
#endif

// The cells the probe measured just before drawing each of its texts at a
// point (with the font current then), in drawing order.
constexpr int kProbeTextOutCount = 3;
struct ProbeCells {
  plat_rect cell[kProbeTextOutCount];
};

// Draws the probe's screen on `context` (the drawing context the bench made).
// Returns 0 when the context is no drawing surface.
PROBE_DRAW_API int probe_draw_screen(void* context, ProbeCells* measured);
