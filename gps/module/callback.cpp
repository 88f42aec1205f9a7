// The GAR gauge callback: services, the per-frame update and draw, power.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "gauge_frame/define.h"
#include "gauge_frame/gauge_frame.h"
#include "gps/module/frame.h"
#include "gps/module/gar.h"
#include "gps/pages/keys.h"
#include "gps/pages/pages.h"
#include "gps/screen/screen.h"
#include "k409qr2/k409qr2.h"
#include "platform/platform.h"

namespace gps {

gps_state g_gps{};

namespace {

constexpr char kPublishedBlock[] = "DI409VORUZIDAZUVE";
constexpr uint32_t kPublishedType = 38;
constexpr uint32_t kSelfTestMs = 3000;
constexpr uint32_t kDbMessageMs = 4000;
constexpr uint32_t kSteerEvent = 66042;         // autopilot heading selector = argument
constexpr uint32_t kPauseEvent = 65794;         // pause the simulation
constexpr uint32_t kPresentFlag = 0x80000000u;  // screen image flag: new picture to present

// The handlers the keyboard library may call, in its order.
gf::MouseHandler key_handlers[k409qr2::handler_count] = {outer_knob, zoom_in_key, zoom_out_key,
                                                         ent_key};

// One record per token the update reads, each at 8-byte alignment.
struct alignas(8) TokenRec {
  gf::TokenVar var;
};
struct UpdateTokens {
  TokenRec ground_speed{gf::token_var(551)};
  TokenRec heading_mag{gf::token_var(81)};
  TokenRec heading_true{gf::token_var(86)};
  TokenRec variation{gf::token_var(82)};
  TokenRec wind_speed{gf::token_var(343)};
  TokenRec wind_dir{gf::token_var(344)};
  TokenRec ias{gf::token_var(61)};
  TokenRec mach{gf::token_var(64)};
  TokenRec air_temp{gf::token_var(350)};
  TokenRec oat{gf::token_var(341)};
  TokenRec altitude{gf::token_var(74)};
  TokenRec utc_hour{gf::token_var(6)};
  TokenRec utc_minute{gf::token_var(7)};
  TokenRec local_hour{gf::token_var(3)};
  TokenRec local_minute{gf::token_var(4)};
  TokenRec seconds{gf::token_var(5)};
  TokenRec day_of_year{gf::token_var(8)};
  TokenRec leap_year{gf::token_var(747)};
  TokenRec year{gf::token_var(9)};
  TokenRec summer_time{gf::token_var(749)};
  TokenRec avionics_power{gf::token_var(773)};
  TokenRec ap_master{gf::token_var(848)};
  TokenRec ap_heading_hold{gf::token_var(106)};
  TokenRec ap_heading{gf::token_var(107)};
};
UpdateTokens tokens;

double real(TokenRec& t) { return gf::read_float(t.var); }
int32_t whole(TokenRec& t) { return gpsnav::to_int(real(t)); }

void read_simulator(gps_state& g) {
  SimValues& s = g.sim;
  s.ground_speed = gpsnav::ground_speed_knots(real(tokens.ground_speed));
  s.heading_mag = real(tokens.heading_mag);
  s.heading_true = real(tokens.heading_true);
  s.variation = real(tokens.variation);
  double wind_speed = real(tokens.wind_speed);
  double wind_true = real(tokens.wind_dir);
  s.wind_speed = gpsnav::bump_half_up(wind_speed);
  s.wind_dir_true = gpsnav::bump_half_up(wind_true);
  s.wind_dir_mag = gpsnav::bump_half_up(gpsnav::magnetic_wind_direction(wind_true, s.variation));
  s.ias = real(tokens.ias);
  s.mach = real(tokens.mach) * 3.2 / 65536;
  s.air_temp = real(tokens.air_temp) * 256;
  s.oat = real(tokens.oat);
  s.altitude = real(tokens.altitude);
  s.utc_hour = whole(tokens.utc_hour);
  s.utc_minute = whole(tokens.utc_minute);
  s.local_hour = whole(tokens.local_hour);
  s.local_minute = whole(tokens.local_minute);
  s.seconds = whole(tokens.seconds);
  s.day_of_year = whole(tokens.day_of_year);
  s.leap_year = whole(tokens.leap_year);
  s.year = whole(tokens.year);
  s.summer_time = whole(tokens.summer_time);
  s.avionics_power = whole(tokens.avionics_power);
  s.ap_master = whole(tokens.ap_master);
  s.ap_heading_hold = whole(tokens.ap_heading_hold);
  s.ap_heading = whole(tokens.ap_heading);
  if (s.ap_heading == 360) s.ap_heading = 0;
}

bool elapsed_more(uint32_t now, uint32_t since, uint32_t ms) { return now - since > ms; }

void fill_shared_vars(gps_state& g) {
  SharedVarsBlock& v = g.shared_vars;
  if (g.entry.dto_active) {
    const gpsnav::Position here = read_present_position(g);
    gpsnav::Bearing b =
        gpsnav::bearing_to(here, navdb::dir_record_latitude(g.found_record),
                           navdb::dir_record_longitude(g.found_record), g.sim.variation);
    g.entry.entry_course = gpsnav::round_half_up(b.magnetic_deg);
    // The lookup of the found record also leaves its distance as the direct-to distance.
    g.dto_target.distance = b.distance_nm;
    // A position that is no number gives no distance rather than a NaN for
    // the gauges that read the block.
    v.distance_nm = std::isfinite(g.dto_target.distance) ? g.dto_target.distance : 0;
    v.course = v.course_again = gpsnav::to_int(g.entry.entry_course);
    std::snprintf(v.route_text, sizeof v.route_text, "GOTO %.5s", g.dto_target.ident);
    v.valid = 1;
    return;
  }
  HostPlan plan = read_host_plan(g);
  if (plan.active) {
    v.course = v.course_again = gpsnav::round_half_up(desired_track_rad() * gpsnav::kDegPerRad);
    v.distance_nm = gpsnav::to_int(plan.distance_m) * gpsnav::kNmPerMetre;
    char from[kHostIdentBytes + 1], to[kHostIdentBytes + 1];
    host_ident(plan, plan.active_index - 1, from);
    host_ident(plan, plan.active_index, to);
    // Flying to the first waypoint there is no waypoint before it.
    if (plan.active_index > 0)
      std::snprintf(v.route_text, sizeof v.route_text, "%s->%s", from, to);
    else
      std::snprintf(v.route_text, sizeof v.route_text, "GOTO %s", to);
    v.valid = 1;
    return;
  }
  std::snprintf(v.route_text, sizeof v.route_text, "GOTO ----");
}

// The configuration as the unit takes it up: a display mode edited while the
// unit was off shows in the palette from the next draw, not only after the
// field is toggled.
//
// A configuration the file could not take is the one the unit keeps: reading
// the file again would give back what the pilot changed before. It is written
// at the next chance.
bool config_unsaved = false;

void save_config(gps_state& g) { config_unsaved = !write_config(g.config); }

void load_config(gps_state& g) {
  if (config_unsaved)
    save_config(g);
  else
    read_config(g.config);
  apply_display_mode(g);
}

void update(gps_state& g) {
  keys::entry_keep_in_bounds(g);
  read_simulator(g);
  gps_data_lookup(g);

  const uint32_t now = plat_tick_count();
  if (g.self_test && elapsed_more(now, g.power_on_ms, kSelfTestMs)) {
    g.self_test = 0;
    g.db_message = 1;
  }
  if (g.db_message && elapsed_more(now, g.power_on_ms, kDbMessageMs)) g.db_message = 0;

  // Steering: a selector moved by the pilot is pulled back at the next update.
  if (g.entry.dto_active && g.sim.ap_master && g.sim.ap_heading_hold) {
    int32_t h = g.dto_target.steer_heading;
    // A compass that gives no number, or a heading far past one turn, is no
    // heading to steer by: the autopilot keeps what it has.
    const bool usable =
        std::isfinite(g.sim.heading_mag) && std::isfinite(g.track) && h > -720 && h < 720;
    if (usable && (h != g.dto_target.steer_sent || h != g.sim.ap_heading)) {
      gf::send_key_event(kSteerEvent, uint32_t(h));
      g.dto_target.steer_sent = h;
    }
  }
  IdentEntryState& ie = g.entry.ident_entry;
  if (gpsnav::arrival_pause_due(g.entry.dto_active != 0, ie.pause_at_nm, g.dto_target.distance)) {
    gf::send_key_event(kPauseEvent, 1);
    ie.pause_at_nm = 0;
    ie.pause_sent = 1;
  }

  SharedVarsBlock& v = g.shared_vars;
  v.powered = g.powered ? 1 : 0;
  v.valid = 0;
  if (!g.powered) return;

  const double tas = gpsnav::true_airspeed(g.sim.air_temp, g.sim.mach);
  gpsnav::TrackState t =
      gpsnav::present_track(g.sim.heading_mag, g.sim.wind_dir_mag, g.sim.wind_speed, g.sim.ias, tas,
                            g.config.map_orientation);
  g.track = t.track;
  g.map_up = t.map_up;

  if (g.entry.dto_active) {
    const gpsnav::Position here = read_present_position(g);
    gpsnav::Bearing b =
        gpsnav::bearing_to(here, g.dto_target.latitude, g.dto_target.longitude, g.sim.variation);
    g.dto_target.distance = b.distance_nm;
    g.dto_target.course = gpsnav::round_half_up(b.magnetic_deg);
    g.dto_target.steer_heading =
        gpsnav::steer_heading(g.sim.heading_mag, g.dto_target.course, g.track);
    g.dto_target.time_to_go = g.dto_target.distance / g.sim.ground_speed;
  }

  if (!g.trip.running && gpsnav::trip_should_start(g.config.trip_start_gs, g.sim.ground_speed)) {
    g.clock_ms = now;
    gpsnav::trip_start(g.trip, g.sim.local_hour, g.sim.local_minute);
  }
  // The trip timer counts on where the pause word cannot be read; the
  // approach timer goes by the last value read.
  if (g.trip.running) {
    if (!read_sim_paused(g)) g.sim_paused = 0;
    gpsnav::trip_tick(g.trip, g.sim_paused != 0, g.sim.local_minute);
  }
  if (g.stopwatch.running) {
    read_sim_paused(g);
    gpsnav::stopwatch_tick(g.stopwatch, g.sim_paused != 0, g.clock_ms);
  }

  fill_shared_vars(g);
  v.ground_speed = gpsnav::to_int(g.sim.ground_speed);
  int32_t track = gpsnav::round_half_up(g.track);
  v.track = track > 359 ? track - 360 : track;
}

// The screen element's surface: its image record (width and height in words 1
// and 2) at 0x3C and its drawing context at 0x50, both the host's.
bool obtain_surface(gps_state& g, gf::GaugeHeader* gauge) {
  gf::Element* first = gauge ? gf::first_element(gauge) : nullptr;
  gf::Element* screen = first && first->children ? first->children[0] : nullptr;
  if (!screen || screen->kind != gf::kStaticImage) return false;
  void* context = nullptr;
  int32_t w = 0, h = 0;
  if (!read_image_record(*reinterpret_cast<gf::StaticImageElement*>(screen), context, w, h))
    return false;
  plat_surface* surface = plat_draw_surface(context);
  if (!surface) return false;
  g.surface = surface;
  g.surface_w = w;
  g.surface_h = h;
  g.sx = float(w) / kDesignWidth;
  g.sy = float(h) / kDesignHeight;
  g.centre_x = 135 * g.sx;
  g.centre_y = 40 * g.sy;
  g.map_x = 135 * g.sx + 40 * g.sx;
  g.map_y = 40 * g.sy + 20 * g.sy;
  g.map_radius = g.map_y;
  screen_attach(g);
  return true;
}

void draw(gps_state& g, gf::GaugeHeader* gauge) {
  keys::entry_keep_in_bounds(g);
  if (!g.surface) obtain_surface(g, gauge);

  if (g.self_test) {
    g.redraw = 1;
  } else if (g.powered && !g.redraw) {
    const uint32_t now = plat_tick_count();
    g.clock_ms = now;
    if (elapsed_more(now, g.last_refresh_ms, uint32_t(g.config.refresh_ms))) {
      g.redraw = 1;
      g.last_refresh_ms = now;
    }
  }
  if (g.entry.ident_entry.redraw_request) g.redraw = 1;

  if (g.surface) {
    if (g.redraw) {
      g.sim.fuel_gallons = fuel_gallons();
      g.sim.fuel_flow = fuel_flow_gph();
      g.sim.desired_track_rad = desired_track_rad();
      // The map and the position page place everything from tokens 71 and 72.
      read_present_position(g);
      g.entry.ident_entry.redraw_request = 0;
      // Clears redraw itself, and sets it again when a brightness change
      // takes effect with the next picture.
      screen_draw(g);
      gf::Element* first = gauge ? gf::first_element(gauge) : nullptr;
      if (first && first->children && first->children[0])
        first->children[0]->image_flags &= ~kPresentFlag;
      return;
    }
  } else {
    screen_release(g);
    g.redraw = 1;
  }
  if (g.entry.dto_entry && g.entry.ident_entry.dup_mode) {
    set_tooltip(2, g.tooltip_b, tips_keys);
    set_tooltip(3, g.tooltip_c, tips_keys);
    g.zoom_tooltips_changed = true;
  } else if (g.zoom_tooltips_changed) {
    set_tooltip(0, g.tooltip_b, tips_keys);
    set_tooltip(1, g.tooltip_c, tips_keys);
  }
}

void load_maps(gps_state& g) {
  int32_t loaded = 0;
  for (int i = 0; i < navdb::layer_count; ++i) {
    if (!g.maps[i].loaded) navdb::load_map_layer(g.maps[i], g.module_path, navdb::MapLayer(i));
    if (g.maps[i].loaded) ++loaded;
  }
  g.maps_loaded = loaded;
}

void forget_surface(gps_state& g) {
  g.surface = nullptr;
  g.surface_w = g.surface_h = 0;
}

}  // namespace

void GAUGE_CALL gar_callback(gf::GaugeHeader* gauge, int32_t service, uint32_t extra) {
  gps_state& g = g_gps;
  switch (service) {
    case gf::kServiceInstalled:
      g.module_handle = reinterpret_cast<void*>(uintptr_t(extra));
      plat_module_path(extra, g.module_path, sizeof g.module_path);
      // A directory that is missing now may be there at the next install, and
      // one released at service 15 is needed again by a gauge placed anew.
      if (!g.directory.loaded) navdb::load_directory_at(g.directory, g.module_path);
      if (!g.directory_tried) {
        g.directory_tried = true;
        entry_reset_text(g, g.config.field_char[0]);
      }
      gf::publish_named_block(&g.shared_vars, kPublishedType, kPublishedBlock);
      break;
    case gf::kServiceInitialized:
      if (g.maps_loaded < navdb::layer_count) load_maps(g);
      break;
    case gf::kServicePreUpdate:
      update(g);
      break;
    case gf::kServicePreDraw:
      draw(g, gauge);
      break;
    case gf::kServiceRemove:
      // The library's hook would call into a gauge that is going away.
      hook_stop(g);
      forget_surface(g);
      screen_release(g);
      g.redraw = 1;
      gf::withdraw_named_block(kPublishedBlock);
      break;
    case gf::kServiceAttach:
      g.design_w = kDesignWidth;
      g.design_h = kDesignHeight;
      forget_surface(g);
      g.page_count = kPageCount;
      g.menu_function = menu_list;
      load_config(g);
      g.page = g.config.page;
      set_tooltip(g.page, g.tooltip_a, tips_pages);
      set_tooltip(0, g.tooltip_b, tips_keys);
      set_tooltip(1, g.tooltip_c, tips_keys);
      std::snprintf(g.tooltip_d, sizeof g.tooltip_d, "%s", "Rotate Outer Knob");
      std::snprintf(g.tooltip_e, sizeof g.tooltip_e, "%s", "Rotate Inner Kob");
      g.applied_brightness = g.config.brightness;
      g.entry.ident_entry.dup_number = 1;
      g.entry.ident_entry.lookup_pending = 1;
      g.dto_target.course = 0;
      RegisterVars(k409qr2::kInterface, key_handlers, &g.entry.dto_entry);
      break;
    case gf::kServiceDetach:
      hook_stop(g);
      for (navdb::MapDb& m : g.maps) navdb::free_map_db(m);
      g.maps_loaded = 0;
      navdb::free_directory(g.directory);
      save_config(g);
      break;
    case gf::kServiceWindowOpen:
      if (g.entry.dto_entry) hook_start(g);
      break;
    case gf::kServiceWindowClose:
      hook_stop(g);
      break;
    default:
      break;
  }
}

uint32_t GAUGE_CALL power_knob(gf::MousePosition*, uint32_t) {
  gps_state& g = g_gps;
  if (!g.powered) {
    g.powered = 1;
    g.self_test = 1;
    g.power_on_ms = plat_tick_count();
    load_config(g);
    // The page the configuration keeps is the one shown after the power-up
    // screens (the keys keep the two in step from then on).
    g.page = g.config.page;
    set_page_tooltip(g);
    entry_reset_text(g, g.config.field_char[0]);
  } else {
    g.powered = 0;
    g.self_test = 0;
    g.db_message = 0;
    save_config(g);
    g.dto_target = DtoTargetState{};
    // The whole entry state goes, the arrival pause with it; the bytes that
    // are the keyboard library's stay as it left them.
    uint8_t library_bytes[sizeof g.entry.library_bytes];
    std::memcpy(library_bytes, g.entry.library_bytes, sizeof library_bytes);
    g.entry = DtoEntryBlock{};
    std::memcpy(g.entry.library_bytes, library_bytes, sizeof library_bytes);
    g.found_record = navdb::dir_record{};
    hook_stop(g);
    g.entry.group_start = g.directory.loaded ? g.directory.group_start[navdb::ident_group('A')] : 0;
    entry_reset_text(g, 'A');
    g.entry.ident_entry.lookup_pending = 1;
    g.entry.ident_entry.dup_number = 1;
    g.setup_mode = 0;
    // The next power-on starts the title from the bottom of the screen.
    g.title_y = 80 * g.sy;
  }
  g.redraw = 1;
  return 0;
}

}  // namespace gps
