#pragma once

#include "gps/module/frame.h"
#include "gps/screen/screen.h"
#include "gps/state.h"

namespace fake {

extern int hook_starts;
extern int hook_stops;
extern int display_mode_applied;
extern gps::HostPlan plan;
extern double here_lat, here_lon;

// The tooltip texts the unit shows, by table.
extern const char* const kPageNames[6];
extern const char* const kMenuNames[6];
extern const char* const kSetupNames[3];
extern const char* const kKeyTexts[4];

void reset();
// An active host plan of `waypoints` waypoints (none when 0).
void set_plan(int32_t waypoints, int32_t active);

}  // namespace fake
