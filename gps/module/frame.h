// What the navigator's frame offers the page logic (gps/pages) and the screen
// renderers (gps/screen): tooltips, the keyboard library's hook, the checked
// view of the host's flight plan, the simulator values read on demand.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gauge_frame/abi.h"
#include "gps/state.h"

namespace gps {

// ---- dynamic tooltips -----------------------------------------------------------

enum TooltipTable : int { tips_pages, tips_menu, tips_setup, tips_keys };
// Copies entry `index` of `table` into one of the five tooltip buffers
// (kTooltipBytes). An index outside the table leaves the buffer as it is.
void set_tooltip(int index, char* buffer, TooltipTable table);
// Tooltip A for what the screen shows: the page name of `page`, or on the Nav
// Menu with a function open its function name.
void set_page_tooltip(gps_state& g);

// ---- the keyboard library's hook (K409QR2) --------------------------------------

// StartSubclassWinProc when the hook is off; fnK409QR2 when it is on.
void hook_start(gps_state& g);
void hook_stop(gps_state& g);

// The entry text as a new entry starts it: `first` followed by "____" ("A"
// for a character an identifier cannot start with).
void entry_reset_text(gps_state& g, char first);

// ---- the power knob (its area's mouse handler) ----------------------------------
uint32_t GAUGE_CALL power_knob(gf::MousePosition* at, uint32_t flags);

// ---- the host's flight plan ("FS2002 GPS DATA") ---------------------------------

constexpr uint32_t kGpsDataMinSize = 0xB0;
constexpr int32_t kHostWaypointBytes = 64;
constexpr int32_t kHostIdentBytes = 8;

struct HostWaypoint {
  uint32_t record_size;  // 64 for a record the map may draw
  double lat_rad;
  double lon_deg;
  char ident[kHostIdentBytes + 1];  // the 8-byte field, always terminated
};

// A checked view of the block (host_memory.cpp): usable only when the block is
// known, its size word covers every field read (0xB0 bytes) and, for the
// plan, the waypoint array is non-null and its indexes usable.
struct HostPlan {
  bool known;            // the block exists and is large enough to read
  bool active;           // a plan is active and its indexes can be used
  int32_t active_index;  // 0..count-1 while active
  int32_t count;         // waypoints, 0 unless active
  double distance_m;     // to the active waypoint (0 unless known and finite)
  double crosstrack_m;   // signed; NaN when the block is not known
  const uint8_t* waypoints;
};

// Looks the block up again while the host has not offered it yet.
void gps_data_lookup(gps_state& g);
HostPlan read_host_plan(const gps_state& g);
// Waypoint `index` of an active plan; false (and `out` blank) for an index
// outside 0..count-1.
bool read_host_waypoint(const HostPlan& plan, int32_t index, HostWaypoint& out);
// The identifier of waypoint `index`, or "" outside the plan.
void host_ident(const HostPlan& plan, int32_t index, char (&out)[kHostIdentBytes + 1]);

// ---- the screen element's host words --------------------------------------------

// The drawing context (at 0x50) and the size of the image record (at 0x3C,
// width and height in its words 1 and 2) the host keeps in the screen
// element; false while either is missing or the size is not positive.
bool read_image_record(const gf::StaticImageElement& image, void*& context, int32_t& w, int32_t& h);

// ---- values read on demand ------------------------------------------------------

double fuel_gallons();                                 // token 386
double fuel_flow_gph();                                // token 137
double desired_track_rad();                            // token 836
gpsnav::Position read_present_position(gps_state& g);  // tokens 71, 72, stored in g.present
// The host's pause word, read only when readable: stores it in sim_paused
// then, and tells whether it was readable (sim_paused keeps its last value
// otherwise).
bool read_sim_paused(gps_state& g);

}  // namespace gps
