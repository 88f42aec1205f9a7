// What the navigator exchanges with the world outside the gauge: the lookup
// of the host's flight-plan block (read in host_memory.cpp), the tokens read on
// demand, the host's pause word, the keyboard library's hook, and the dynamic
// tooltips.
#include <cstdio>
#include <cstring>

#include "gauge_frame/define.h"
#include "gauge_frame/gauge_frame.h"
#include "gps/module/frame.h"
#include "k409qr2/k409qr2.h"
#include "platform/platform.h"

namespace gps {

namespace {

constexpr char kGpsDataName[] = "FS2002 GPS DATA";
// The simulator keeps its pause flag in this word of its own process.
constexpr uint32_t kPauseWordAddress = 0x20943268u;

const char* const kPageNames[] = {
    "Nav Summary Page", "Map Page", "Position Page", "Nav Menu", "Direct To Confirmation Page",
    "Route Page"};
const char* const kMenuNames[] = {
    "Nav Menu: Approach Time Function", "Nav Menu: Trip Time Function",
    "Nav Menu: Fuel Plan Function",     "Nav Menu: Clock Function",
    "Nav Menu: Wind/Temp Function",     "Nav Menu: Mag Var Function"};
const char* const kSetupNames[] = {"Map Setup Page", "Display Setup Page",
                                   "Arrival Alarm/Trip Timer Page"};
const char* const kKeyTexts[] = {"Zoom Out Key", "Zoom In Key", "Select Next Duplicate Waypoint",
                                 "Select Previous Duplicate Waypoint"};

struct alignas(8) TokenRec {
  gf::TokenVar var;
};
TokenRec gps_data_var{gf::token_var(0)};
TokenRec fuel_var{gf::token_var(386)};
TokenRec flow_var{gf::token_var(137)};
TokenRec dtk_var{gf::token_var(836)};
TokenRec lat_var{gf::token_var(71)};
TokenRec lon_var{gf::token_var(72)};

bool starts_identifier(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

// ---- tooltips ------------------------------------------------------------------------

void set_tooltip(int index, char* buffer, TooltipTable table) {
  const char* const* names = kPageNames;
  int count = 6;
  switch (table) {
    case tips_pages:
      break;
    case tips_menu:
      names = kMenuNames;
      break;
    case tips_setup:
      names = kSetupNames;
      count = 3;
      break;
    case tips_keys:
      names = kKeyTexts;
      count = 4;
      break;
  }
  if (!buffer || index < 0 || index >= count) return;
  std::snprintf(buffer, kTooltipBytes, "%s", names[index]);
}

void set_page_tooltip(gps_state& g) {
  // A function name only on the Nav Menu; elsewhere the same index names a page.
  if (g.page == page_menu && g.menu_function >= 0)
    set_tooltip(g.menu_function, g.tooltip_a, tips_menu);
  else
    set_tooltip(g.page, g.tooltip_a, tips_pages);
}

// ---- the keyboard library ----------------------------------------------------------

void hook_start(gps_state& g) {
  if (g.hook_state == 0) g.hook_state = StartSubclassWinProc();
}

void hook_stop(gps_state& g) {
  if (g.hook_state != 0) g.hook_state = fnK409QR2();
}

void entry_reset_text(gps_state& g, char first) {
  char* text = g.entry.ident_entry.text;
  text[0] = starts_identifier(first) ? first : 'A';
  for (int i = 1; i < kEntryLength; ++i) text[i] = '_';
  for (int i = kEntryLength; i < int(sizeof g.entry.ident_entry.text); ++i) text[i] = '\0';
}

// ---- the host's flight plan ------------------------------------------------------

void gps_data_lookup(gps_state& g) {
  if (g.gps_data) return;
  gf::bind_named_var(gps_data_var.var, kGpsDataName);
  g.gps_data = static_cast<const uint8_t*>(gps_data_var.var.host_ptr);
}

// ---- values read on demand ----------------------------------------------------------

double fuel_gallons() { return gf::read_float(fuel_var.var); }
double fuel_flow_gph() { return gf::read_float(flow_var.var); }
double desired_track_rad() { return gf::read_float(dtk_var.var); }

gpsnav::Position read_present_position(gps_state& g) {
  g.sim.lat_token = gf::read_float(lat_var.var);
  g.sim.lon_token = gf::read_float(lon_var.var);
  g.present = gpsnav::present_position(g.sim.lat_token, g.sim.lon_token);
  return g.present;
}

bool read_sim_paused(gps_state& g) {
  uint32_t word = 0;
  g.pause_readable = plat_read_host_word(kPauseWordAddress, &word) != 0;
  if (g.pause_readable) g.sim_paused = word != 0 ? 1 : 0;
  return g.pause_readable;
}

}  // namespace gps
