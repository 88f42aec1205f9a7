// The navigator's screen: its pens, brushes and fonts, the LCD palette, the
// layout rectangles and every page that is drawn as text (the moving map's
// own drawing lives with the map).
//
// The frame (gps/module) obtains the surface and fills `surface`,
// `surface_w`, `surface_h`, `sx` and `sy`; then, in this order:
//   screen_attach   once the surface is known at a draw service,
//   screen_draw     whenever `redraw` is set,
//   screen_release  at service 12 and whenever the surface is gone.
// All of them read and write only the gps_state they are given.
#pragma once

#include <cstdint>

#include "gps/state.h"

namespace gps {

// Palette entries for each display mode, unscaled (0x00BBGGRR).
PaletteColours palette_of(int32_t display_mode);
// Each channel times brightness / 100, truncated (brightness kept to 0..100).
uint32_t scale_colour(uint32_t colour, int32_t brightness);

// Draw step 1 after the surface was obtained: the drawing objects the first
// time after they were deleted (with a transparent text background), the
// layout rectangles, the palette of the configured display mode and the
// title's start height.
void screen_attach(gps_state& s);

// Deletes every pen, brush and font and marks them for re-creation.
void screen_release(gps_state& s);

// Loads the palette of `config.display_mode` (0 positive, 1 negative) and
// remakes the objects drawn in its colours. The key handlers call it when
// the display mode is toggled (page_links::apply_display_mode).
void apply_display_mode(gps_state& s);

// Draws the whole screen for the current state on `s.surface`: the frame,
// then the dark screen, the power-up screens or the page the state selects.
// The caller refreshes `sim.fuel_gallons`, `sim.fuel_flow`,
// `sim.desired_track_rad` and the present position first (tokens 386, 137,
// 836, 71 and 72).
// It consumes `redraw` (clears it) and may set it again when a brightness
// change takes effect, so the caller must not clear it afterwards. It also
// refreshes the map time text and, on the summary page with an identifier
// entry open, runs the entry's directory lookup.
void screen_draw(gps_state& s);

// Layer symbols of the map, also shown by the map setup page.
enum MapSymbol : int32_t {
  symbol_airport,
  symbol_intersection,
  symbol_vor,
  symbol_ndb,
  symbol_flight_plan
};
// Draws `symbol` at (x, y) with the text pen and brush; the label (the
// identifier in the map label font, may be null or empty) goes above it.
void draw_map_symbol(gps_state& s, MapSymbol symbol, int32_t x, int32_t y, const char* label);

}  // namespace gps
