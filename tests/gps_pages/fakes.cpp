// Stand-ins for what the keys call in the frame and the screen: the tooltip
// tables (the texts the unit shows), the keyboard library's hook, the host's
// flight plan and the present position. The suite sets and reads them.
#include "fakes.h"

#include <cstdio>
#include <iterator>

namespace fake {

// These are process-wide, so a count means something only from the last reset(), which the Keys
// fixture calls in each SetUp().
int hook_starts = 0;
int hook_stops = 0;
int display_mode_applied = 0;
gps::HostPlan plan{};
double here_lat = 0, here_lon = 0;

void reset() {
  hook_starts = hook_stops = display_mode_applied = 0;
  plan = gps::HostPlan{};
  here_lat = here_lon = 0;
}

void set_plan(int32_t waypoints, int32_t active) {
  // Starting from a blank plan keeps values of an earlier call from leaking in; known is then set
  // even for 0 waypoints, where active stays false.
  plan = gps::HostPlan{};
  plan.known = true;
  plan.active = waypoints > 0;
  plan.count = waypoints;
  plan.active_index = active;
}

// Entries 0 to 3 follow the page numbers, because the route key test indexes this table with the
// page it came from.
const char* const kPageNames[6] = {
    "Nav Summary Page", "Map Page", "Position Page", "Nav Menu", "Direct To Confirmation Page",
    "Route Page"};
const char* const kMenuNames[6] = {
    "Nav Menu: Approach Time Function", "Nav Menu: Trip Time Function",
    "Nav Menu: Fuel Plan Function",     "Nav Menu: Clock Function",
    "Nav Menu: Wind/Temp Function",     "Nav Menu: Mag Var Function"};
const char* const kSetupNames[3] = {"Map Setup Page", "Display Setup Page",
                                    "Arrival Alarm/Trip Timer Page"};
const char* const kKeyTexts[4] = {"Zoom Out Key", "Zoom In Key", "Select Next Duplicate Waypoint",
                                  "Select Previous Duplicate Waypoint"};

}  // namespace fake

namespace gps {

void set_tooltip(int index, char* buffer, TooltipTable table) {
  // Page names are the fallback: a table that matches none of the branches below is read as pages.
  const char* const* names = fake::kPageNames;
  int count = int(std::size(fake::kPageNames));
  if (table == tips_menu) {
    names = fake::kMenuNames;
    count = int(std::size(fake::kMenuNames));
  } else if (table == tips_setup) {
    names = fake::kSetupNames;
    count = int(std::size(fake::kSetupNames));
  } else if (table == tips_keys) {
    names = fake::kKeyTexts;
    count = int(std::size(fake::kKeyTexts));
  }
  // An index outside the table leaves the buffer alone, so a test then still sees the previous
  // tooltip.
  if (index < 0 || index >= count) return;
  std::snprintf(buffer, kTooltipBytes, "%s", names[index]);
}

void hook_start(gps_state& g) {
  ++fake::hook_starts;
  g.hook_state = 1;
}

void hook_stop(gps_state& g) {
  ++fake::hook_stops;
  g.hook_state = 0;
}

HostPlan read_host_plan(const gps_state&) { return fake::plan; }

gpsnav::Position read_present_position(gps_state& g) {
  // Stored in the record as well as returned, so code that reads g.present later sees the same
  // position.
  g.present = gpsnav::position_from_degrees(fake::here_lat, fake::here_lon);
  return g.present;
}

void apply_display_mode(gps_state&) { ++fake::display_mode_applied; }

}  // namespace gps
