// The navigator's keys and knobs: what each one does to `gps_state` on each
// page, menu, setup page and step of the direct-to sequence, and the dynamic
// tooltip each transition writes.
//
// The gauge's mouse handlers (keys.h, handlers.cpp) call one function here per
// area; the keyboard library K409QR2 reaches four of them through the same
// handlers while its hook is active, so a call looks the same whoever made it.
// Every function does nothing while the unit is off and otherwise sets
// `redraw`, also when nothing changed; the zoom keys set it only when they
// change something.
//
// What lies outside the page logic comes from the frame (gps/module/frame.h:
// the tooltip tables, the keyboard library's hook, the host's flight plan, the
// present position) and from the screen (gps/screen/screen.h: the palette of
// a display mode). The power knob, the zoom tooltips of the draw and the
// tooltips of service 14 are the frame's.
#pragma once

#include <cstdint>

#include "gps/state.h"

namespace gps::keys {

// Right click or repeat turns a knob forward, left click or repeat backward,
// forward first; an event with the repeat bit therefore turns it both ways.
constexpr uint32_t kKnobForward = 0x80200000u;
constexpr uint32_t kKnobBackward = 0x20200000u;

// ---- one function per mouse area ------------------------------------------------
void brightness_up(gps_state& g);
void brightness_down(gps_state& g);
void zoom_out(gps_state& g);
void zoom_in(gps_state& g);
void msg(gps_state& g);
void inner_knob(gps_state& g, uint32_t flags);
void inner_knob_second(gps_state& g);  // second forms turn forward only
void clr(gps_state& g);
void ent(gps_state& g);
void direct_to(gps_state& g);
void nav(gps_state& g);
void outer_knob(gps_state& g, uint32_t flags);
void outer_knob_second(gps_state& g);
void crsr(gps_state& g);
void rte(gps_state& g);

// ---- identifier entry -------------------------------------------------------------

// Brings what K409QR2 may have written into the entry block back into range
// before a key uses it: the cursor to 0..4, the letter-group start into the
// directory, offsets to -1 or above, the duplicate number to
// 1..match_count, the text to five characters of its alphabet and a NUL.
void entry_keep_in_bounds(gps_state& g);

// The next and previous character of the entry's alphabet at position `pos`:
// A..Z then 0..9 at position 0, with "_" between "9" and "A" at 1..4.
char entry_char_up(char c, int pos);
char entry_char_down(char c, int pos);

// The lookup the Nav Summary page runs while the entry is open and marked:
// refreshes `found_record`, the found flags, the first match and `dup_mode`.
// A record without a usable position counts as not found. Returns the found
// flag of the page (also kept in `nav_found`).
bool entry_lookup(gps_state& g);

// ---- flight plan figures the keys need --------------------------------------------
// Host waypoints less one while the host plan is active, never below 0.
int32_t current_route_legs(const gps_state& g);
// Screens of the route page: two waypoints each, 0 without an active plan.
int32_t route_screens(const gps_state& g);

}  // namespace gps::keys
