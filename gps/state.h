// gps_state: everything the navigator knows, in one module-wide record.
//
// The gauge callback (gps/module/) fills the simulator values and the host
// link once per frame, the key handlers (gps/pages/) move the page state, and
// the screen renderers (gps/screen/) read it all at the draw. Groups below are
// ordered by who writes them. Everything is zero at load unless a comment says
// otherwise; service 14 and the power knob set the rest.
//
// The direct-to entry block is the one part with a fixed layout: its address
// goes to the keyboard library K409QR2, which reads and writes it in place, so
// its fields, their order and sizes are checked below. Anything that library
// wrote is brought back into range (`keys::entry_keep_in_bounds`, gps/pages) before the
// module uses it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gps/config/config.h"
#include "gps/nav/nav.h"
#include "gps/navdb/navdb.h"
#include "platform/draw.h"

namespace gps {

constexpr int kDesignWidth = 270;
constexpr int kDesignHeight = 80;
constexpr int kPageCount = 4;
constexpr int kEntryLength = 5;  // identifier characters
constexpr int kTooltipBytes = 64;
constexpr int kRangeIndexMax = 15;

enum PageId : int32_t { page_nav = 0, page_map = 1, page_position = 2, page_menu = 3 };
enum MenuId : int32_t {
  menu_list = -1,
  menu_approach = 0,
  menu_trip = 1,
  menu_fuel = 2,
  menu_clock = 3,
  menu_wind = 4,
  menu_magvar = 5
};
enum SetupId : int32_t { setup_map = 0, setup_display = 1, setup_arrival = 2 };

#pragma pack(push, 4)

// The identifier being typed and what its lookup found (52 bytes).
struct IdentEntryState {
  char text[8];            // five characters and a NUL; "_" marks an empty position
  int32_t match_count;     // directory entries equal to the text, from the last lookup
  int32_t dup_number;      // chosen duplicate, 1..match_count
  int32_t lookup_pending;  // text or chosen duplicate changed: look up at the next draw
  int32_t dup_mode;        // duplicates offered: zoom keys choose among them
  int32_t chosen_offset;   // directory offset of the chosen duplicate
  int32_t entry_found;     // the last lookup found the text
  int32_t pause_at_nm;     // arrival pause distance, 0 off (not stored in the configuration)
  int32_t pause_sent;      // the arrival pause fired
  int32_t unused;
  int32_t redraw_request;  // non-zero forces a redraw; cleared after each redraw
  int32_t dto_cancelled;   // a direct-to was cancelled: the next ENT only removes the cursor
};
static_assert(sizeof(IdentEntryState) == 52, "identifier entry is 52 bytes");

// The direct-to entry block handed to K409QR2 by address (RegisterVars).
struct DtoEntryBlock {
  int32_t dto_entry;         // identifier entry open
  int32_t dto_active;        // direct-to navigation active
  int32_t group_start;       // first directory index entry of the text's letter group
  int32_t entry_pos;         // entry cursor, 0..4
  double entry_course;       // magnetic course to the found record, whole degrees
  uint8_t library_bytes[8];  // the module never touches these
  int32_t first_match;       // directory offset of the first matching record, -1 none
  IdentEntryState ident_entry;
};
static_assert(offsetof(DtoEntryBlock, dto_entry) == 0, "entry block layout");
static_assert(offsetof(DtoEntryBlock, dto_active) == 4, "entry block layout");
static_assert(offsetof(DtoEntryBlock, group_start) == 8, "entry block layout");
static_assert(offsetof(DtoEntryBlock, entry_pos) == 12, "entry block layout");
static_assert(offsetof(DtoEntryBlock, entry_course) == 16, "entry block layout");
static_assert(offsetof(DtoEntryBlock, library_bytes) == 24, "entry block layout");
static_assert(offsetof(DtoEntryBlock, first_match) == 32, "entry block layout");
static_assert(offsetof(DtoEntryBlock, ident_entry) == 36, "entry block layout");
static_assert(sizeof(DtoEntryBlock) == 88, "entry block is 88 bytes");

// The block published as "DI409VORUZIDAZUVE" for other gauges of the panel.
struct SharedVarsBlock {
  double distance_nm;    // to the active waypoint
  int32_t track;         // present track, 0..359
  int32_t ground_speed;  // knots, truncated
  int32_t course;        // desired course to the active waypoint
  int32_t course_again;
  char route_text[20];  // "GOTO KLAX", "KSFO->KLAX" or "GOTO ----", always NUL-terminated
  int32_t powered;
  int32_t valid;  // describes an active direct-to or host plan
};
static_assert(offsetof(SharedVarsBlock, track) == 8, "published block layout");
static_assert(offsetof(SharedVarsBlock, route_text) == 24, "published block layout");
static_assert(offsetof(SharedVarsBlock, powered) == 44, "published block layout");
static_assert(offsetof(SharedVarsBlock, valid) == 48, "published block layout");
static_assert(sizeof(SharedVarsBlock) == 52, "published block is 52 bytes");

#pragma pack(pop)

// The waypoint flown to by direct-to (cleared at power-off and on cancel).
struct DtoTargetState {
  char ident[8];               // up to five characters, NUL-terminated
  double latitude, longitude;  // degrees
  double course;               // magnetic bearing from present position, whole degrees
  int32_t steer_heading;       // heading for the autopilot, not wrapped into 0..359
  int32_t steer_sent;          // the steering heading last sent with key event 66042
  double distance;             // nautical miles
  double time_to_go;           // hours
  int32_t kind;                // navdb::waypoint_kind
  char ete_text[16];           // "hh:mm" or "--:--", refreshed at every draw
};

// What one update read from the simulator (tokens as the unit uses them).
struct SimValues {
  double ground_speed;                 // knots (551 x 0.59248, single precision)
  double heading_mag;                  // 81
  double heading_true;                 // 86
  double variation;                    // 82, east positive
  double wind_speed;                   // 343, bumped half up
  double wind_dir_true;                // 344, bumped half up
  double wind_dir_mag;                 // true less variation in 0..360, bumped half up
  double ias;                          // 61
  double mach;                         // 64 x 3.2 / 65536
  double air_temp;                     // 350 x 256, degrees Celsius (true airspeed)
  double oat;                          // 341, degrees Celsius (Wind/Temp)
  double altitude;                     // 74, feet
  int32_t utc_hour, utc_minute;        // 6, 7
  int32_t local_hour, local_minute;    // 3, 4
  int32_t seconds;                     // 5
  int32_t day_of_year;                 // 8, from 1
  int32_t leap_year;                   // 747
  int32_t year;                        // 9
  int32_t summer_time;                 // 749: adds one hour to route arrival times
  int32_t avionics_power;              // 773: screen dark while 0
  int32_t ap_master, ap_heading_hold;  // 848, 106: both non-zero allow steering
  int32_t ap_heading;                  // 107, 360 read as 0
  double lat_token, lon_token;         // 71, 72 raw
  // Read on demand, not by the update: the draw service refreshes them right
  // before the screen is drawn (the fuel plan and the desired track).
  double fuel_gallons;       // 386
  double fuel_flow;          // 137, gallons per hour
  double desired_track_rad;  // 836, the host flight plan's desired track
};

// A drawing object of the screen: pens, brushes, fonts (gps/screen owns them).
struct DrawObjects {
  plat_draw_object* text_pen;
  plat_draw_object* background_pen;
  plat_draw_object* frame_brush;
  plat_draw_object* background_brush;
  plat_draw_object* text_brush;
  plat_draw_object* off_brush;  // power-off colour 21,21,21, never scaled
  plat_draw_object* map_font;   // "Quartz", 15·sy
  bool created;                 // false: create them at the next draw with a surface
};

// A map label's extent in the map font, kept from its first draw while the
// font lives: the map shows hundreds of labels at every draw, and their
// widths never change. key: the label's bytes (under eight), 0 for none.
struct LabelExtent {
  uint64_t key;
  int32_t width, height;
};
constexpr size_t kLabelExtents = 4096;

struct PaletteColours {
  uint32_t background, text, frame;  // 0x00BBGGRR, before brightness scaling
};

struct gps_state {
  // ---- frame, power and refresh (gps/module) ----------------------------------
  int32_t powered;
  int32_t self_test;                  // title phase, first 3000 ms after power-on
  int32_t db_message;                 // self-test/database screen, until 4000 ms
  uint32_t power_on_ms;               // tick count of the last power-on
  int32_t redraw;                     // draw the whole screen at the next draw service
  uint32_t last_refresh_ms;           // tick count of the last timed redraw
  uint32_t clock_ms;                  // tick count the draw took last: the approach timer's clock
  int32_t hook_state;                 // K409QR2's hook active while non-zero
  int32_t page_count;                 // 4, from service 14
  int32_t design_w, design_h;         // 270 x 80, from service 14
  void* module_handle;                // from service 3
  char module_path[navdb::kPathMax];  // the module file; the databases lie beside it
  bool directory_tried;               // service 3 sets the entry text the first time only

  // ---- drawing surface (gps/module obtains it, gps/screen draws on it) --------
  plat_surface* surface;         // null: nothing is drawn
  int32_t surface_w, surface_h;  // pixels
  float sx, sy;                  // surface size / design size
  double centre_x, centre_y;     // screen centre 135·sx, 40·sy
  double map_x, map_y;           // map centre 175·sx, 60·sy
  double map_radius;             // the map centre's y
  double title_y;                // title text's start height, moves up while in the title phase
  DrawObjects objects;
  LabelExtent label_extents[kLabelExtents];  // emptied whenever map_font is made
  PaletteColours palette;      // positive at load (screen sets it)
  int32_t applied_brightness;  // brightness the pens and brushes were made with
  plat_rect rows[7];           // title, left rows 1..3, right rows 1..3 (pixels)
  plat_rect entry_field, right_arrow_box, left_arrow_box;

  // ---- simulator and position (gps/module each update) ------------------------
  SimValues sim;
  gpsnav::Position present;  // refreshed whenever a computation needs it
  double track;              // present track, degrees (0 kept as 360)
  double map_up;             // map up direction, degrees
  int32_t sim_paused;        // last value of the host's pause word
  bool pause_readable;       // the pause word could be read last time

  // ---- host link (gps/module) ---------------------------------------------------
  const uint8_t* gps_data;        // "FS2002 GPS DATA"; null until the host has it
  SharedVarsBlock shared_vars;    // published as "DI409VORUZIDAZUVE"

  // ---- pages and keys (gps/pages) -----------------------------------------------
  int32_t page;        // PageId, from the configuration
  int32_t saved_page;  // page to return to when an entry is abandoned
  int32_t setup_mode, setup_page;
  int32_t list_row, list_col;  // setup page field; list_row also scrolls the route page
  int32_t cursor_on, cursor_row;
  int32_t menu_function;  // menu_id, -1 from service 14
  int32_t route_page, route_return, route_col;
  int32_t dto_confirm;
  int32_t stopwatch_action;       // 0 "Stop?", 1 "Start?", 2 "Reset?"
  bool nav_found;                 // found flag of the Nav Summary page's last lookup
  char tooltip_a[kTooltipBytes];  // screen: page, Nav Menu function or setup page
  char tooltip_b[kTooltipBytes];  // zoom-out key
  char tooltip_c[kTooltipBytes];  // zoom-in key
  char tooltip_d[kTooltipBytes];  // outer knob
  char tooltip_e[kTooltipBytes];  // inner knob
  bool zoom_tooltips_changed;     // B and C show the duplicate texts

  // ---- direct-to and navigation (gps/module, gps/pages, gps/nav) --------------
  DtoEntryBlock entry;  // dto_entry, dto_active, entry_pos, entry_course, ident_entry
  DtoTargetState dto_target;
  navdb::dir_record found_record;  // directory record the entry found
  gpsnav::TripTimer trip;
  gpsnav::Stopwatch stopwatch;
  int32_t plan_mode;  // fuel plan subject: 0 direct-to, 1 route, k+1 leg k
  int32_t route_legs;

  // ---- databases (gps/module loads, gps/screen reads) --------------------------
  navdb::MapDb maps[navdb::layer_count];
  int32_t maps_loaded;  // how many of the four loaded
  navdb::Directory directory;
  bool map_fail;  // latched by a failing cell lookup until unload
  plat_rect aircraft_box;  // map clip keeps it clear; stays put while map_fail hides the symbol

  // ---- settings (gps/config) ----------------------------------------------------
  GpsConfig config;
};

// The one record of the module.
extern gps_state g_gps;

}  // namespace gps
