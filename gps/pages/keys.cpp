// What every key and knob of the navigator does on each screen.
//
// Which screen shows is decided by the draw (confirmation over setup over
// route page over `page`); the keys below test the same flags in their own
// orders, which is why a key can act on a page that another screen covers
// (the zoom keys change the map range under a setup page, for one).
#include <cmath>
#include <cstdio>
#include <cstring>

#include "gps/module/frame.h"
#include "gps/pages/pages.h"
#include "gps/screen/screen.h"
#include "platform/platform.h"

namespace gps::keys {
namespace {

int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }
int32_t toggled(int32_t v) { return v ? 0 : 1; }

// The hook of K409QR2 is started and stopped only from its opposite state.
void start_hook(gps_state& g) {
  if (g.hook_state == 0) hook_start(g);
}
void stop_hook(gps_state& g) {
  if (g.hook_state != 0) hook_stop(g);
}

// Every key acts only while the unit is on, and first brings the entry block
// (which the keyboard library may have written) back into range.
bool key_begins(gps_state& g) {
  if (!g.powered) return false;
  entry_keep_in_bounds(g);
  return true;
}

void page_tooltip(gps_state& g, int index) { set_tooltip(index, g.tooltip_a, tips_pages); }
constexpr int kTipConfirmation = 4;
constexpr int kTipRoutePage = 5;

// The page shown is also the "PAGE" setting, which the configuration file
// keeps for the next power-on: the two never differ.
void show_page(gps_state& g, int32_t page) {
  g.page = clamp(page, 0, kPageCount - 1);
  g.config.page = g.page;
}

int32_t next_page(int32_t page, bool forward) {
  page = clamp(page, 0, kPageCount - 1);
  return forward ? (page + 1) % kPageCount : (page + kPageCount - 1) % kPageCount;
}

// Any change of the identifier text or of the chosen duplicate starts over
// with the first duplicate and a fresh lookup.
void entry_changed(IdentEntryState& id) {
  id.dup_mode = 0;
  id.dup_number = 1;
  id.lookup_pending = 1;
}

// ---- Nav Menu functions -------------------------------------------------------

void fuel_plan_step(gps_state& g, bool forward) {
  GpsConfig& c = g.config;
  switch (g.cursor_row) {
    case 0: {
      int32_t last = clamp(g.route_legs, 0, INT32_MAX - 1) + 1;
      if (forward) {
        g.plan_mode = g.plan_mode + 1 > last ? 0 : g.plan_mode + 1;
      } else {
        g.plan_mode = g.plan_mode - 1 < 0 ? last : g.plan_mode - 1;
      }
      g.plan_mode = clamp(g.plan_mode, 0, last);
      break;
    }
    case 1:
      if (forward) {
        c.plan_gs = c.plan_gs + 1 > 200 ? -1 : c.plan_gs + 1;
      } else {
        c.plan_gs = c.plan_gs - 1 < -1 ? 200 : c.plan_gs - 1;
      }
      break;
    case 2:
      c.endurance_mode = toggled(c.endurance_mode);
      break;
    case 5:
      if (forward) {
        c.reserve_mode = c.reserve_mode + 1 > 2 ? 0 : c.reserve_mode + 1;
      } else {
        c.reserve_mode = c.reserve_mode - 1 < 0 ? 2 : c.reserve_mode - 1;
      }
      break;
    default:
      break;
  }
}

// The Fuel Plan cursor visits rows 0, 1, 2 and 5 (the rows with a setting).
int32_t fuel_row_step(int32_t row, bool forward) {
  static const int32_t rows[] = {0, 1, 2, 5};
  int at = -1;
  for (int i = 0; i < 4; ++i) {
    if (rows[i] == row) at = i;
  }
  if (at < 0) return 0;
  return rows[forward ? (at + 1) % 4 : (at + 3) % 4];
}

// ---- setup pages -----------------------------------------------------------------

// Ranges step by 5 up to 50 and by 25 above: 0 ("Off"), 5 .. 50, 75 .. 200.
int32_t range_step(int32_t v, bool forward) {
  if (forward) {
    if (v < 50) return v + 5;
    if (v < 200) return v + 25;
    return v;
  }
  if (v > 50) return v - 25;
  if (v > 0) return v - 5;
  return v;
}

void map_setup_step(gps_state& g, bool forward) {
  GpsConfig& c = g.config;
  int32_t row = clamp(g.list_row, 0, 4);
  int32_t col = clamp(g.list_col, 0, 1);
  if (row == 0 && col == 0) {
    int32_t o = clamp(c.map_orientation, 0, 2);
    c.map_orientation = forward ? (o + 1) % 3 : (o + 2) % 3;
  } else if (row == 0) {
    c.apt_declutter = toggled(c.apt_declutter);
  } else {
    // Rows 1..4 are the airport, VOR, intersection and NDB layers, the
    // configuration's own layer order.
    int32_t& range = col == 0 ? c.symbol_range[row - 1] : c.ident_range[row - 1];
    range = range_step(range, forward);
  }
}

void display_setup_step(gps_state& g, bool forward) {
  GpsConfig& c = g.config;
  if (g.list_row == 0 && g.list_col == 0) {
    forward ? brightness_up(g) : brightness_down(g);
  } else if (g.list_row == 0 && g.list_col == 1) {
    c.display_mode = toggled(c.display_mode);
    apply_display_mode(g);
  } else if (g.list_row == 1) {
    // Forward runs toward "Slowest": 0 wraps to 1000.
    if (forward) {
      c.refresh_ms -= 250;
      if (c.refresh_ms < 0) c.refresh_ms = 1000;
    } else {
      c.refresh_ms += 250;
      if (c.refresh_ms > 1000) c.refresh_ms = 0;
    }
  }
}

void arrival_setup_step(gps_state& g, bool forward) {
  if (g.list_col == 0) {
    int32_t& pause = g.entry.ident_entry.pause_at_nm;
    if (forward) {
      pause += 5;
      if (pause > 50) pause = 0;
    } else {
      pause -= 5;
      if (pause < 0) pause = 50;
    }
    return;
  }
  // -1 ("Pwr is on") lies between 150 and 0.
  int32_t& gs = g.config.trip_start_gs;
  if (forward) {
    if (gs == -1) {
      gs = 0;
    } else {
      gs += 5;
      if (gs > 150) gs = -1;
    }
  } else {
    if (gs == -1) {
      gs = 150;
    } else {
      gs -= 5;
      if (gs < 0) gs = -1;
    }
  }
}

// Map Setup's five rows of two fields are walked row by row.
void map_setup_walk(gps_state& g, bool forward) {
  int32_t row = clamp(g.list_row, 0, 4);
  int32_t col = clamp(g.list_col, 0, 1);
  if (forward) {
    if (col == 1 && row < 4) {
      ++row;
      col = 0;
    } else if (col == 0) {
      col = 1;
    }
  } else {
    if (col == 1) {
      col = 0;
    } else if (row > 0) {
      --row;
      col = 1;
    }
  }
  g.list_row = row;
  g.list_col = col;
}

// Display Setup's fields in order: contrast, mode, refresh.
void display_setup_walk(gps_state& g, bool forward) {
  int32_t field = g.list_row >= 1 ? 2 : clamp(g.list_col, 0, 1);
  field = forward ? (field < 2 ? field + 1 : 2) : (field > 0 ? field - 1 : 0);
  g.list_row = field == 2 ? 1 : 0;
  g.list_col = field == 2 ? 0 : field;
}

// ---- the knobs, one direction at a time --------------------------------------------

void outer_step(gps_state& g, bool forward) {
  DtoEntryBlock& e = g.entry;
  if (!g.cursor_on) {
    if (g.setup_mode) {
      int32_t p = clamp(g.setup_page, 0, 2);
      g.setup_page = forward ? (p + 1) % 3 : (p + 2) % 3;
      g.list_row = 0;
      g.list_col = 0;
      set_tooltip(g.setup_page, g.tooltip_a, tips_setup);
    } else if (e.dto_entry) {
      if (forward) {
        if (e.entry_pos < kEntryLength - 1) ++e.entry_pos;
      } else if (e.entry_pos > 0) {
        // Stepping back blanks the character the cursor leaves.
        --e.entry_pos;
        e.ident_entry.text[e.entry_pos + 1] = '_';
        entry_changed(e.ident_entry);
      }
    } else if (!g.route_page) {
      show_page(g, next_page(g.page, forward));
      page_tooltip(g, g.page);
    } else {
      int32_t last = route_screens(g) - 1;
      if (last < 0) last = 0;
      g.list_row = clamp(g.list_row, 0, last);
      if (forward && g.list_row < last) ++g.list_row;
      if (!forward && g.list_row > 0) --g.list_row;
    }
    return;
  }

  if (g.setup_mode) {
    switch (g.setup_page) {
      case setup_map:
        map_setup_walk(g, forward);
        break;
      case setup_display:
        display_setup_walk(g, forward);
        break;
      case setup_arrival:
        g.list_col = forward ? 1 : 0;
        break;
      default:
        break;
    }
  } else if (g.menu_function == menu_fuel) {
    g.cursor_row = fuel_row_step(g.cursor_row, forward);
  } else if (g.menu_function == menu_wind) {
    g.cursor_row = g.cursor_row == 0 ? 1 : 0;
  } else if (g.route_page) {
    g.route_col = toggled(g.route_col);
  } else if (g.menu_function != menu_clock && g.page != page_nav) {
    int32_t row = clamp(g.cursor_row, 0, 5);
    g.cursor_row = forward ? (row + 1) % 6 : (row + 5) % 6;
  }
}

void inner_step(gps_state& g, bool forward) {
  DtoEntryBlock& e = g.entry;
  GpsConfig& c = g.config;
  if (g.setup_mode) {
    if (!g.cursor_on) return;
    switch (g.setup_page) {
      case setup_map:
        map_setup_step(g, forward);
        break;
      case setup_display:
        display_setup_step(g, forward);
        break;
      case setup_arrival:
        arrival_setup_step(g, forward);
        break;
      default:
        break;
    }
  } else if (e.dto_entry) {
    char& ch = e.ident_entry.text[e.entry_pos];
    ch = forward ? entry_char_up(ch, e.entry_pos) : entry_char_down(ch, e.entry_pos);
    entry_changed(e.ident_entry);
  } else if (g.menu_function == menu_fuel) {
    fuel_plan_step(g, forward);
  } else if (g.menu_function == menu_clock) {
    c.clock_local = toggled(c.clock_local);
  } else if (g.menu_function == menu_wind) {
    if (g.cursor_row == 0) c.oat_fahrenheit = toggled(c.oat_fahrenheit);
    if (g.cursor_row == 1) c.wind_true = toggled(c.wind_true);
  } else if (g.menu_function != menu_approach) {
    if (g.route_page && g.cursor_on) {
      if (g.route_col == 1) {
        c.route_ete = toggled(c.route_ete);
      } else {
        c.route_cum = toggled(c.route_cum);
      }
    }
  } else {
    g.stopwatch_action = (clamp(g.stopwatch_action, 0, 2) + 1) % 3;
  }
}

// ---- direct-to -----------------------------------------------------------------

// Course (and distance) from present position to the found record, as the Nav
// Summary page computes it at its draw.
void refresh_entry_course(gps_state& g) {
  gpsnav::Position here = read_present_position(g);
  gpsnav::Bearing b =
      gpsnav::bearing_to(here, navdb::dir_record_latitude(g.found_record),
                         navdb::dir_record_longitude(g.found_record), g.sim.variation);
  g.entry.entry_course = gpsnav::round_half_up(b.magnetic_deg);
  if (std::isfinite(b.distance_nm)) g.dto_target.distance = b.distance_nm;
}

// The confirmed record becomes the waypoint flown to. A record without a
// usable position is not taken.
bool take_found_record(gps_state& g) {
  double lat = navdb::dir_record_latitude(g.found_record);
  double lon = navdb::dir_record_longitude(g.found_record);
  if (!std::isfinite(lat) || !std::isfinite(lon)) return false;
  DtoTargetState& t = g.dto_target;
  char ident[navdb::kIdentMax + 1];
  navdb::dir_record_ident(g.found_record, ident);
  std::snprintf(t.ident, sizeof t.ident, "%s", ident);
  t.latitude = lat;
  t.longitude = lon;
  t.course = std::isfinite(g.entry.entry_course) ? g.entry.entry_course : 0;
  char kind[navdb::kDirRecordKindBytes + 1];
  navdb::dir_record_kind(g.found_record, kind);
  t.kind = navdb::waypoint_kind_of(kind);
  return true;
}

void cancel_direct_to(gps_state& g) {
  IdentEntryState& id = g.entry.ident_entry;
  g.entry.dto_active = 0;
  g.dto_target = DtoTargetState{};
  std::snprintf(g.dto_target.ident, sizeof g.dto_target.ident, "%s", "_____");
  entry_changed(id);
  id.dto_cancelled = 1;
  id.entry_found = 0;
}

void abandon_entry(gps_state& g) {
  g.entry.dto_entry = 0;
  show_page(g, g.saved_page);
  page_tooltip(g, g.page);
  stop_hook(g);
  if (g.route_return) {
    g.route_page = 1;
    g.route_return = 0;
  }
}

void approach_timer_action(gps_state& g) {
  switch (g.stopwatch_action) {
    case 0:
      gpsnav::stopwatch_stop(g.stopwatch);
      break;
    case 1: {
      // The timer counts against the clock the update hands it, which the
      // draw took earlier: starting from a later tick would make that clock
      // look a full wrap ahead and count a second at once. Starting moves
      // the clock to the start tick, as the trip timer's start does.
      uint32_t now = plat_tick_count();
      if (!g.stopwatch.running) g.clock_ms = now;
      gpsnav::stopwatch_start(g.stopwatch, now);
      break;
    }
    case 2:
      gpsnav::stopwatch_reset(g.stopwatch);
      break;
    default:
      break;
  }
}

}  // namespace

// ---- flight plan figures ----------------------------------------------------------

int32_t current_route_legs(const gps_state& g) {
  HostPlan plan = read_host_plan(g);
  return plan.active && plan.count > 1 ? plan.count - 1 : 0;
}

int32_t route_screens(const gps_state& g) {
  HostPlan plan = read_host_plan(g);
  return plan.active && plan.count > 0 ? int32_t((int64_t(plan.count) + 1) / 2) : 0;
}

// ---- brightness ---------------------------------------------------------------------

void brightness_up(gps_state& g) {
  if (!key_begins(g)) return;
  g.config.brightness = clamp(g.config.brightness + 1, 20, 100);
  g.redraw = 1;
}

void brightness_down(gps_state& g) {
  if (!key_begins(g)) return;
  g.config.brightness = clamp(g.config.brightness - 1, 20, 100);
  g.redraw = 1;
}

// ---- zoom keys: map range, or the duplicate while duplicates are offered ---------

void zoom_out(gps_state& g) {
  if (!key_begins(g)) return;
  DtoEntryBlock& e = g.entry;
  IdentEntryState& id = e.ident_entry;
  if (e.dto_entry && id.dup_mode) {
    if (id.dup_number < id.match_count) {
      ++id.dup_number;
      id.chosen_offset = navdb::duplicate_offset(e.first_match, id.dup_number);
      id.lookup_pending = 1;
      g.redraw = 1;
    }
  } else if (g.page == page_map) {
    int32_t range = clamp(g.config.range_index, 0, kRangeIndexMax);
    if (range < kRangeIndexMax) ++range;
    if (range != g.config.range_index) {
      g.config.range_index = range;
      g.redraw = 1;
    }
  }
}

void zoom_in(gps_state& g) {
  if (!key_begins(g)) return;
  DtoEntryBlock& e = g.entry;
  IdentEntryState& id = e.ident_entry;
  if (e.dto_entry && id.dup_mode) {
    if (id.dup_number > 1) {
      --id.dup_number;
      id.chosen_offset = navdb::duplicate_offset(e.first_match, id.dup_number);
      id.lookup_pending = 1;
      g.redraw = 1;
    }
  } else if (g.page == page_map) {
    int32_t range = clamp(g.config.range_index, 0, kRangeIndexMax);
    if (range > 0) --range;
    if (range != g.config.range_index) {
      g.config.range_index = range;
      g.redraw = 1;
    }
  }
}

// ---- keys ------------------------------------------------------------------------------

void msg(gps_state& g) {
  if (!key_begins(g)) return;
  if (g.setup_mode) {
    g.setup_mode = 0;
    page_tooltip(g, g.route_page ? kTipRoutePage : g.page);
  } else {
    g.setup_mode = 1;
    set_tooltip(g.setup_page, g.tooltip_a, tips_setup);
  }
  g.list_row = 0;
  if (g.cursor_on) {
    g.cursor_on = 0;
    g.cursor_row = 0;
  }
  g.route_return = 0;
  if (g.entry.dto_entry && g.hook_state) {
    stop_hook(g);
    g.entry.dto_entry = 0;
  }
  g.redraw = 1;
}

void crsr(gps_state& g) {
  if (!key_begins(g)) return;
  if (g.cursor_on) {
    g.cursor_on = 0;
    if (g.menu_function != menu_list) {
      g.menu_function = menu_list;
      page_tooltip(g, g.page);
    }
    g.cursor_row = 0;
    g.list_col = 0;
  } else {
    if (g.setup_mode || g.route_page ||
        (!g.entry.dto_entry && (g.page == page_nav || g.page == page_menu))) {
      g.cursor_on = 1;
    }
    // Nav Summary's cursor sits on the "Go to" row, where CLR cancels a direct-to.
    if (g.page == page_nav) g.cursor_row = 2;
  }
  g.redraw = 1;
}

void direct_to(gps_state& g) {
  if (!key_begins(g)) return;
  if (g.entry.dto_entry || g.setup_mode) return;
  g.entry.dto_entry = 1;
  if (g.route_page) {
    g.route_page = 0;
    g.route_return = 1;
  }
  g.cursor_on = 0;
  g.saved_page = g.page;
  show_page(g, page_nav);
  g.menu_function = menu_list;
  page_tooltip(g, page_nav);
  start_hook(g);
  g.redraw = 1;
}

void ent(gps_state& g) {
  if (!key_begins(g)) return;
  DtoEntryBlock& e = g.entry;
  IdentEntryState& id = e.ident_entry;
  if (g.page == page_menu && g.cursor_on) {
    switch (g.menu_function) {
      case menu_trip:
        gpsnav::trip_reset(g.trip, g.sim.local_hour, g.sim.local_minute);
        break;
      case menu_approach:
        approach_timer_action(g);
        break;
      case menu_list: {
        int32_t function = clamp(g.cursor_row, 0, 5);
        g.menu_function = function;
        g.cursor_row = 0;
        set_tooltip(function, g.tooltip_a, tips_menu);
        if (function == menu_fuel) g.route_legs = current_route_legs(g);
        break;
      }
      default:
        break;
    }
  } else if (g.page == page_nav && e.dto_entry) {
    // The identifier may have changed since the last draw looked it up (the
    // keyboard library can type and press ENT between two frames): confirm
    // what the entry holds now, not the record of an earlier text.
    if (id.lookup_pending && entry_lookup(g)) refresh_entry_course(g);
    if (id.entry_found) {
      g.dto_confirm = 1;
      page_tooltip(g, kTipConfirmation);
      e.dto_entry = 0;
      stop_hook(g);
    }
  } else if (g.dto_confirm) {
    if (take_found_record(g)) {
      e.dto_active = 1;
      g.dto_confirm = 0;
      page_tooltip(g, g.page);
    }
  } else if (id.dto_cancelled) {
    id.dto_cancelled = 0;
    g.cursor_on = 0;
  }
  g.redraw = 1;
}

void clr(gps_state& g) {
  if (!key_begins(g)) return;
  DtoEntryBlock& e = g.entry;
  if (g.dto_confirm) {
    g.dto_confirm = 0;
    start_hook(g);
    e.dto_entry = 1;
    page_tooltip(g, g.page);
  } else if (g.page == page_map && !g.setup_mode && !g.route_page) {
    g.config.map_fields = toggled(g.config.map_fields);
  } else if (g.page == page_nav && !g.setup_mode && e.dto_active && g.cursor_on &&
             g.cursor_row == 2) {
    cancel_direct_to(g);
  } else if (g.page == page_nav && e.dto_entry && !g.route_page) {
    abandon_entry(g);
  }
  g.redraw = 1;
}

void nav(gps_state& g) {
  if (!key_begins(g)) return;
  if (g.route_page) {
    g.route_page = 0;
    if (g.entry.dto_entry) start_hook(g);
    page_tooltip(g, g.page);
    g.cursor_on = 0;
  } else if (!g.setup_mode) {
    // A Nav Menu function holds the page until CRSR closes it.
    if (g.menu_function == menu_list) {
      show_page(g, next_page(g.page, true));
      page_tooltip(g, g.page);
    }
    if (g.page != page_nav && g.entry.dto_entry && g.hook_state) {
      stop_hook(g);
      g.entry.dto_entry = 0;
    }
    g.route_return = 0;
  }
  g.redraw = 1;
}

void rte(gps_state& g) {
  if (!key_begins(g)) return;
  if (g.setup_mode) return;
  if (!g.route_page && !g.dto_confirm) {
    // The entry stays open under the route page; NAV brings it back.
    if (g.entry.dto_entry) stop_hook(g);
    g.route_page = 1;
    g.cursor_on = 0;
    g.menu_function = menu_list;
    page_tooltip(g, kTipRoutePage);
  }
  g.redraw = 1;
}

// ---- knobs -------------------------------------------------------------------------

void outer_knob(gps_state& g, uint32_t flags) {
  if (!key_begins(g)) return;
  if (flags & kKnobForward) outer_step(g, true);
  if (flags & kKnobBackward) outer_step(g, false);
  g.redraw = 1;
}

void outer_knob_second(gps_state& g) {
  if (!key_begins(g)) return;
  outer_step(g, true);
  g.redraw = 1;
}

void inner_knob(gps_state& g, uint32_t flags) {
  if (!key_begins(g)) return;
  if (flags & kKnobForward) inner_step(g, true);
  if (flags & kKnobBackward) inner_step(g, false);
  g.redraw = 1;
}

void inner_knob_second(gps_state& g) {
  if (!key_begins(g)) return;
  inner_step(g, true);
  g.redraw = 1;
}

}  // namespace gps::keys
