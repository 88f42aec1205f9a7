#include "gps/map/map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "gps/nav/nav.h"
#include "gps/navdb/navdb.h"
#include "gps/screen/painter.h"

namespace gps {
namespace map {

namespace {

using screen_impl::Painter;

constexpr int32_t kRanges[kRangeIndexMax + 1] = {5,  10, 15, 20,  25,  30,  35,  40,
                                                 45, 50, 75, 100, 125, 150, 175, 200};
// Lines are cut to this many pixels around the surface.
constexpr double kLineMargin = 2048;

double reflect_latitude(double lat) {
  if (lat > 90) return 180 - lat;
  if (lat < -90) return -180 - lat;
  return lat;
}
double wrap_longitude(double lon) {
  if (lon > 180) return lon - 360;
  if (lon < -180) return lon + 360;
  return lon;
}

// The settings' order of the layers differs from the databases'.
struct LayerInfo {
  navdb::MapLayer db;
  int setting;
  MapSymbol symbol;
};
constexpr LayerInfo kLayers[navdb::layer_count] = {
    {navdb::layer_airports, kLayerAirport, symbol_airport},
    {navdb::layer_intersections, kLayerIntersection, symbol_intersection},
    {navdb::layer_vors, kLayerVor, symbol_vor},
    {navdb::layer_ndbs, kLayerNdb, symbol_ndb},
};

// A label drawn without its symbol: the direct-to waypoint of a layer whose
// symbols are off.
void draw_label(Painter& p, int32_t x, int32_t y, const char* label) {
  if (!label || !label[0]) return;
  p.select_font(p.s.objects.map_font);
  p.use_text_colour();
  int32_t w = 0, h = 0;
  plat_draw_text_extent(p.surface, label, -1, &w, &h);
  plat_draw_text_out(p.surface, x - w / 2, y - 3 - h, label, -1);
}

void draw_line(Painter& p, double x0, double y0, double x1, double y1) {
  if (!cut_segment(x0, y0, x1, y1, p.s.surface_w, p.s.surface_h)) return;
  p.line(gpsnav::to_int(x0), gpsnav::to_int(y0), gpsnav::to_int(x1), gpsnav::to_int(y1));
}

void exclude(plat_surface* surface, const plat_rect& box) {
  if (box.right <= box.left || box.bottom <= box.top) return;
  plat_draw_object* region = plat_draw_create_rect_region(box.left, box.top, box.right, box.bottom);
  // Taken away rather than toggled: boxes that overlap each other (the north
  // box and the ground speed field) or reach past the map area would come
  // back into the clip region under an exclusive-or.
  plat_draw_select_clip(surface, region, PLAT_RGN_DIFF);
  plat_draw_delete(region);
}

struct FieldBoxes {
  plat_rect speed, time, track, range, north;
};
FieldBoxes fields_of(const Painter& p) {
  const int32_t w = p.s.surface_w, h = p.s.surface_h;
  return {{p.px(80), 0, p.px(135), p.py(18)},
          {w - p.px(45), 0, w, p.py(18)},
          {p.px(80), h - p.py(18), p.px(135), h},
          {w - p.px(45), h - p.py(18), w, h},
          {p.px(80), p.py(17), p.px(99), p.py(52)}};
}

bool north_up(const gps_state& s) { return s.config.map_orientation == gpsnav::north_up; }

void draw_fields(Painter& p, const FieldBoxes& f) {
  gps_state& s = p.s;
  p.page_font(p.py(18));
  p.use_text_colour();
  char text[32];
  auto framed = [&](const plat_rect& box, const char* str, uint32_t align) {
    p.text(box, str, align);
    plat_draw_frame_rect(p.surface, &box, s.objects.text_brush);
  };
  std::snprintf(text, sizeof text, "%3d%s", gpsnav::to_int(s.sim.ground_speed), " kt ");
  framed(f.speed, text, PLAT_DT_RIGHT);
  framed(f.time, s.dto_target.ete_text, PLAT_DT_CENTER);
  int32_t track = gpsnav::round_half_up(s.track);
  if (track == 360) track = 0;
  std::snprintf(text, sizeof text, "%03d%s", track, "\xB0TRK");
  framed(f.track, text, PLAT_DT_CENTER);
  std::snprintf(text, sizeof text, "%d%s", range_nm(s.config.range_index), "nm");
  framed(f.range, text, PLAT_DT_CENTER);
  if (!north_up(s)) return;

  const plat_rect& n = f.north;
  const int32_t mid = (n.left + n.right) / 2, apex = n.top + p.py(17);
  const plat_point arrow[] = {
      {mid, apex}, {mid + p.px(-3), apex + p.py(14)}, {mid + p.px(3), apex + p.py(14)}};
  p.select_pen(s.objects.text_pen);
  p.select_brush(s.objects.text_brush);
  plat_draw_polygon(p.surface, arrow, 3);
  plat_draw_frame_rect(p.surface, &n, s.objects.text_brush);
  const plat_rect letter{n.left, n.top, n.right, n.top + p.py(17)};
  p.text(letter, "N", PLAT_DT_CENTER);
}

void draw_map_fail(Painter& p) {
  gps_state& s = p.s;
  p.page_font(p.py(24), PLAT_FONT_BOLD);
  p.use_text_colour();
  const int32_t cx = gpsnav::to_int(s.map_x);
  const plat_rect box{cx - p.px(50), p.py(40 - 12), cx + p.px(50), p.py(40 + 12)};
  p.text(box, "MAP FAIL", PLAT_DT_CENTER);
}

// One waypoint of the host plan as the map may use it: inside the plan and a
// record of the size the map knows. Read again at every use, since the host
// owns the block and may change it between two reads.
bool usable_waypoint(const gps_state& s, const HostPlan& plan, int32_t i, HostWaypoint& w) {
  if (!read_host_plan(s).known) return false;
  return read_host_waypoint(plan, i, w) && w.record_size == uint32_t(kHostWaypointBytes);
}

bool in_host_plan(const gps_state& s, const HostPlan& plan, const char* ident) {
  HostWaypoint w;
  for (int32_t i = 0; i < plan.count; ++i) {
    if (!usable_waypoint(s, plan, i, w)) continue;
    if (std::strncmp(w.ident, ident, kHostIdentBytes) == 0) return true;
  }
  return false;
}

// How far from the aircraft a drawn point can lie, in ranges: the map area's
// farthest corner (past the data column, inside the frame) in radii, and a
// pixel for the truncation. A host that draws the unit wider or taller than
// its design shape stretches one axis only, and the corners move out with it.
double map_reach(const Projection& pr) {
  const double left = 70.0f * pr.sx, right = pr.width - 1.0, top = 1, bottom = pr.height - 1.0;
  const double dx = std::max(std::fabs(pr.centre_x - left), std::fabs(right - pr.centre_x));
  const double dy = std::max(std::fabs(pr.centre_y - top), std::fabs(bottom - pr.centre_y));
  return (std::hypot(dx, dy) + 1) / pr.radius;
}

// The least and greatest of ax dx + ay dy over the corners of the map area
// (x in (70 sx, width - 1), y in [1, height - 1)) as offsets from the centre
// (y downwards), taken a few pixels out for the truncations: a linear form's
// extremes over the area. False when a corner is no number.
bool corner_range(const Projection& pr, double ax, double ay, double& lo, double& hi) {
  const double xs[2] = {70.0f * pr.sx - 3 - pr.centre_x, pr.width + 2 - pr.centre_x};
  const double ys[2] = {-2 - pr.centre_y, pr.height + 2 - pr.centre_y};
  lo = INFINITY;
  hi = -INFINITY;
  for (double dx : xs)
    for (double dy : ys) {
      const double v = ax * dx + ay * dy;
      if (!std::isfinite(v)) return false;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  return true;
}

}  // namespace

LatitudeBand latitude_band(const Projection& pr, const gpsnav::Position& here) {
  const double reach = map_reach(pr) * pr.range / 60.0;  // degrees of great circle
  // A reach that is no number (a surface of no size) bounds nothing.
  if (!std::isfinite(reach)) return {-INFINITY, INFINITY};
  LatitudeBand band{here.lat_deg - reach, here.lat_deg + reach};
  const double ppr = pr.radius * gpsnav::kNmPerRad / pr.range;
  const double rho = reach / gpsnav::kDegPerRad;
  const double cos_lat = std::cos(here.lat_rad), up = pr.up / gpsnav::kDegPerRad;
  if (!(cos_lat >= 0.2 && rho <= 0.1 && ppr > 0 && std::isfinite(ppr) && std::isfinite(up)))
    return band;
  // A point at screen offset (dx, dy) from the centre (y downwards) lies at
  // angle |(dx, dy)| / ppr from the aircraft; its latitude differs from the
  // aircraft's by the north part of that offset to first order, within m.
  const double t = std::fabs(std::tan(here.lat_rad));
  const double m = 2 * (rho * rho * (t / 2 + 0.5) + 2 * rho * rho * rho * (1 + t * t));
  double lo, hi;
  if (!corner_range(pr, -std::sin(up) / ppr, -std::cos(up) / ppr, lo, hi)) return band;
  band.south = std::max(band.south, here.lat_deg + (lo - m) * gpsnav::kDegPerRad);
  band.north = std::min(band.north, here.lat_deg + (hi + m) * gpsnav::kDegPerRad);
  return band;
}

bool narrow_longitudes(const Projection& pr, const gpsnav::Position& here,
                       const LatitudeBand& band, double& west, double& east) {
  const double ppr = pr.radius * gpsnav::kNmPerRad / pr.range;
  const double up = pr.up / gpsnav::kDegPerRad;
  const double far = std::max(std::fabs(band.south), std::fabs(band.north));
  if (!(far < 85 && ppr > 0 && std::isfinite(ppr) && std::isfinite(up) &&
        std::isfinite(here.lon_deg)))
    return false;
  // A point map_point puts at angle rho and course b lies sin(rho) sin(b) /
  // cos(lat) of longitude's sine east of the aircraft, and rho sin(b) is the
  // east part of its screen offset over ppr: exactly linear in the offset, so
  // the map area's corners bound it, and |sin(rho) sin(b)| is no more.
  double lo, hi;
  if (!corner_range(pr, std::cos(up) / ppr, -std::sin(up) / ppr, lo, hi)) return false;
  const double c = std::cos(far / gpsnav::kDegPerRad);
  const double w = std::max(0.0, -lo) / c, e = std::max(0.0, hi) / c;
  // Within 30 degrees the arc sine is the longitude's own.
  if (!(w <= 0.5 && e <= 0.5)) return false;
  west = std::max(west, here.lon_deg - std::asin(w) * gpsnav::kDegPerRad * 1.000001 - 1e-9);
  east = std::min(east, here.lon_deg + std::asin(e) * gpsnav::kDegPerRad * 1.000001 + 1e-9);
  return true;
}

namespace {

// The longitudes a drawn point can have: a cap of `reach` degrees of great
// circle around the aircraft spans asin(sin reach / cos latitude) of
// longitude either side, widened a little against rounding. False when the
// cap holds a pole or the span cannot be told: then every longitude counts.
bool longitude_window(const gpsnav::Position& here, double reach, double& west, double& east) {
  const double d = reach * 1.01 + 1e-6;
  if (!std::isfinite(d) || !std::isfinite(here.lat_deg) || !std::isfinite(here.lon_deg))
    return false;
  if (std::fabs(here.lat_deg) + d >= 89.5) return false;
  const double half =
      std::asin(std::sin(d / gpsnav::kDegPerRad) / std::cos(here.lat_deg / gpsnav::kDegPerRad)) *
          gpsnav::kDegPerRad * 1.01 +
      1e-6;
  if (!std::isfinite(half) || half >= 180) return false;
  west = here.lon_deg - half;
  east = here.lon_deg + half;
  return true;
}

// The records of one cell a draw must look at: those of the strips the
// longitude window crosses (the window taken round the date line) whose
// latitude lies in the band, and those the strips could not place. Without
// strips, all of them.
void records_to_visit(navdb::MapDb& db, int32_t cell, const navdb::map_record* records,
                      int32_t count, bool windowed, double west, double east,
                      const LatitudeBand& band, std::vector<int32_t>& out) {
  out.clear();
  const navdb::CellIndex* index = windowed ? navdb::cell_index(db, cell) : nullptr;
  if (!index) {
    for (int32_t i = 0; i < count; ++i) out.push_back(i);
    return;
  }
  double cell_west, width;
  navdb::cell_span(db.cells[cell].number, cell_west, width);
  // A little wide: the caller's own test decides.
  const double south = band.south - 1e-9, north = band.north + 1e-9;
  const int32_t* order = index->order;
  auto strips = [&](double a, double b) {
    a = std::max(a, cell_west);
    b = std::min(b, cell_west + width);
    if (a > b) return;
    int k0 = int((a - cell_west) / width * navdb::kStrips);
    int k1 = int((b - cell_west) / width * navdb::kStrips);
    k0 = std::clamp(k0, 0, navdb::kStrips - 1);
    k1 = std::clamp(k1, 0, navdb::kStrips - 1);
    for (int k = k0; k <= k1; ++k) {
      // South to north, a latitude that is no number last (never shown).
      const int32_t* first =
          std::partition_point(order + index->start[k], order + index->start[k + 1],
                               [&](int32_t r) { return records[r].latitude < south; });
      for (const int32_t* at = first; at < order + index->start[k + 1]; ++at) {
        if (!(records[*at].latitude <= north)) break;
        out.push_back(*at);
      }
    }
  };
  strips(west, east);
  if (west < -180) strips(west + 360, 180);
  if (east > 180) strips(-180, east - 360);
  for (int32_t at = index->start[navdb::kStrips]; at < count; ++at) out.push_back(order[at]);
}

// A record that lands on the map.
struct Landing {
  int32_t record, x, y;
};

void draw_layers(Painter& p, const Projection& pr, const HostPlan& plan) {
  gps_state& s = p.s;
  const GpsConfig& c = s.config;
  const int32_t range = range_nm(c.range_index);
  const gpsnav::Position here = gpsnav::present_position(s.sim.lat_token, s.sim.lon_token);
  int32_t cells[kMaxCells];
  map_cells(here.lat_deg, here.lon_deg, range, cells);
  const double lat_reach = map_reach(pr) * range / 60.0;
  const LatitudeBand band = latitude_band(pr, here);
  double west = 0, east = 0;
  const bool windowed = longitude_window(here, lat_reach, west, east);
  if (windowed) narrow_longitudes(pr, here, band, west, east);
  const Sieve sieve = windowed ? sieve_of(pr, here) : Sieve{};
  const gpsnav::SinCos here_sc = gpsnav::sin_cos(pr.lat_rad);
  const uint32_t text = p.text_colour(), background = p.background_colour();
  // Kept between draws, so a draw allocates nothing once they have grown.
  static std::vector<int32_t> visit;
  static std::vector<Landing> landing;
  for (const LayerInfo& layer : kLayers) {
    const int32_t symbol_range = c.symbol_range[layer.setting];
    const int32_t ident_range = c.ident_range[layer.setting];
    if (symbol_range <= 0 && ident_range <= 0) continue;
    const bool symbols = symbol_range >= range, idents = ident_range >= range;
    p.select_pen(s.objects.text_pen);
    p.select_font(s.objects.map_font);
    p.use_text_colour();
    for (int32_t cell : cells) {
      if (cell < 0) continue;
      const navdb::map_record* records = nullptr;
      int32_t count = 0;
      if (!navdb::cell_records(s.maps[layer.db], cell, &records, &count)) {
        draw_map_fail(p);
        s.map_fail = true;
        break;
      }
      // Neither symbols nor names at this range: nothing of the layer shows
      // (a direct-to waypoint's own label is drawn with the direct-to line).
      if (!symbols && !idents) continue;
      records_to_visit(s.maps[layer.db], cell, records, count, windowed, west, east, band, visit);
      landing.clear();
      for (int32_t i : visit) {
        const navdb::map_record& r = records[i];
        if (layer.db == navdb::layer_airports && c.apt_declutter && r.declutter == 0) continue;
        // A record further north or south than the map area reaches is off
        // the screen without the trigonometry.
        if (!(r.latitude >= band.south && r.latitude <= band.north)) continue;
        int32_t x, y;
        const Sieve::Look look = sieve.on ? sieve.look(r.latitude, r.longitude, x, y) : Sieve::ask;
        if (look == Sieve::off) continue;
        if (look == Sieve::ask && !map_point(pr, here_sc, r.latitude / gpsnav::kDegPerRad,
                                             r.longitude / gpsnav::kDegPerRad, x, y))
          continue;
        landing.push_back({i, x, y});
      }
      // Drawn in the file's order, so overlapping symbols and labels are
      // painted as the file lists them. On plain pointers: the vector's own
      // iterators would compare through a library object that the loader
      // keeps for good, and a module holding one can no longer be unloaded.
      Landing* first = landing.data();
      Landing* last = first + landing.size();
      std::sort(first, last,
                [](const Landing& a, const Landing& b) { return a.record < b.record; });
      last = std::unique(first, last,
                         [](const Landing& a, const Landing& b) { return a.record == b.record; });
      for (const Landing* l = first; l < last; ++l) {
        const navdb::map_record& r = records[l->record];
        if (plan.active && in_host_plan(s, plan, r.ident)) continue;
        if (symbols) draw_symbol_shape(p, layer.symbol, l->x, l->y, text, background);
        if (idents && r.ident[0]) draw_symbol_label(p, l->x, l->y, r.ident);
      }
    }
  }
  if (p.font) p.select_font(p.font);
}

void draw_direct_to(Painter& p) {
  gps_state& s = p.s;
  const double course = s.dto_target.course, distance = s.dto_target.distance;
  if (!std::isfinite(course) || !std::isfinite(distance) || distance < 0) return;
  const int32_t range = range_nm(s.config.range_index);
  double up = s.track;
  if (s.config.map_orientation == gpsnav::heading_up) up = s.sim.heading_mag;
  if (north_up(s)) up = 360;
  double a = up - course;
  if (a < 0) a += 360;
  const float theta = (90.0f + float(a)) / 360.0f * float(gpsnav::kFullTurn);
  const double length = s.map_radius * distance / (distance > 200 ? 200 : range);
  const double x0 = gpsnav::to_int(s.map_x), y0 = gpsnav::to_int(s.map_y);
  const double x1 = x0 + gpsnav::to_int(std::cos(theta) * length);
  const double y1 = y0 - gpsnav::to_int(std::sin(theta) * length);
  p.select_pen(s.objects.text_pen);
  draw_line(p, x0, y0, x1, y1);
  if (range < distance) return;
  const int32_t kind = s.dto_target.kind;
  if (kind < navdb::kind_airport || kind > navdb::kind_ndb) return;
  static constexpr int kSettingOfKind[] = {kLayerAirport, kLayerIntersection, kLayerVor, kLayerNdb};
  const int setting = kSettingOfKind[kind];
  // A layer that shows symbols has drawn this waypoint with its own.
  if (s.config.symbol_range[setting] != 0 || s.config.ident_range[setting] < range) return;
  char ident[navdb::kIdentMax + 1];
  std::snprintf(ident, sizeof ident, "%.5s", s.dto_target.ident);
  draw_label(p, gpsnav::to_int(x1), gpsnav::to_int(y1), ident);
}

void draw_host_route(Painter& p, const Projection& pr) {
  gps_state& s = p.s;
  const HostPlan plan = read_host_plan(s);
  if (!plan.known || !plan.active) return;
  bool have_previous = false;
  int32_t px0 = 0, py0 = 0;
  for (int32_t i = 0; i < plan.count; ++i) {
    HostWaypoint w;
    if (!usable_waypoint(s, plan, i, w)) continue;
    gpsnav::RoutePoint at;
    if (!screen_impl::plan_point(&plan, i, at)) continue;
    int32_t x, y;
    bool placed = false;
    const bool inside = map_point(pr, at.lat_rad, at.lon_rad, x, y, &placed);
    if (!placed) continue;
    if (inside) {
      draw_symbol(p, symbol_flight_plan, x, y, w.ident);
    }
    if (have_previous) {
      p.select_pen(s.objects.text_pen);
      draw_line(p, px0, py0, x, y);
    }
    px0 = x;
    py0 = y;
    have_previous = true;
  }
}

}  // namespace

int32_t range_nm(int32_t index) {
  if (index < 0) index = 0;
  if (index > kRangeIndexMax) index = kRangeIndexMax;
  return kRanges[index];
}

void map_cells(double lat, double lon, double range, int32_t (&cells)[kMaxCells]) {
  const double r = range / 60.0;
  const double corners[4][2] = {{reflect_latitude(lat + r), wrap_longitude(lon + r)},
                                {reflect_latitude(lat - r), wrap_longitude(lon + r)},
                                {reflect_latitude(lat + r), wrap_longitude(lon - r)},
                                {reflect_latitude(lat - r), wrap_longitude(lon - r)}};
  cells[0] = navdb::world_cell_of(lat, lon);
  for (int i = 0; i < 4; ++i) {
    int32_t cell = navdb::world_cell_of(corners[i][0], corners[i][1]);
    for (int j = 0; j <= i; ++j)
      if (cells[j] == cell) cell = -1;
    cells[i + 1] = cell;
  }
}

Projection projection_of(const gps_state& s) {
  const gpsnav::Position here = gpsnav::present_position(s.sim.lat_token, s.sim.lon_token);
  Projection pr{};
  pr.lat_rad = here.lat_rad;
  pr.lon_rad = here.lon_rad;
  pr.up = s.map_up + s.sim.variation;
  pr.centre_x = s.map_x;
  pr.centre_y = s.map_y;
  pr.radius = s.map_radius;
  pr.range = range_nm(s.config.range_index);
  pr.sx = s.sx;
  pr.width = s.surface_w;
  pr.height = s.surface_h;
  return pr;
}

namespace {

// The sine, cosine and versine (1 - cosine) of |x| <= kSieveReach from their
// series, to within 2e-10 of each (the first term left out bounds it): far
// closer than the look needs (see its tolerance).
struct Series {
  double sin, cos, vers;
};
inline Series series(double x) {
  const double x2 = x * x;
  const double sin = x * (1 - x2 / 6 * (1 - x2 / 20 * (1 - x2 / 42)));
  const double vers = x2 / 2 * (1 - x2 / 12 * (1 - x2 / 30 * (1 - x2 / 56)));
  return {sin, 1 - vers, vers};
}

// Arc sine of 0 <= s <= 0.2 from its series, to within 2e-8 of it (the term
// left out, 35 s^9 / 1152, bounds the rest).
inline double arc_sine(double s) {
  const double s2 = s * s;
  return s * (1 + s2 * (1.0 / 6 + s2 * (3.0 / 40 + s2 * (5.0 / 112))));
}

// Course 0..2 pi of the direction (e, n), to within 0.004 radians: enough for
// the small corrections it feeds.
double rough_course(double e, double n) {
  const double ax = std::fabs(n), ay = std::fabs(e);
  const double z = std::min(ax, ay) / std::max(ax, ay);
  double t = z * (0.7853981633974483 + 0.273 * (1 - z));
  if (ay > ax) t = 1.5707963267948966 - t;
  if (n < 0) t = 3.141592653589793 - t;
  if (e < 0) t = 6.283185307179586 - t;
  return t;
}

constexpr double kTwoPi = 6.283185307179586;
// map_point turns courses by kDegPerRad * kFullTurn / 360 instead of one, and
// takes a westward course from kFullTurn rather than two pi.
constexpr double kTurnScale = gpsnav::kDegPerRad * gpsnav::kFullTurn / 360;
constexpr double kWestShift = gpsnav::kFullTurn - kTwoPi;

// The whole pixels of v, as to_int truncates it, when no truncation of a
// value within tol of v comes out otherwise; false when one might.
bool sure_pixels(double v, double tol, int32_t& out) {
  if (!(std::fabs(v) < 1e8)) return false;
  // The nearest whole number (either one at a tie, which is no nearer than
  // 0.5 and so never within tol): adding and taking away 1.5 * 2^52 leaves it.
  constexpr double kRound = 6755399441055744.0;
  const double k = (v + kRound) - kRound;
  if (k != 0 && std::fabs(v - k) <= tol) return false;
  out = int32_t(v);
  return true;
}

}  // namespace

Sieve::Look Sieve::look(double lat_deg_r, double lon_deg_r, int32_t& x, int32_t& y) const {
  const double dlat = (lat_deg_r - lat_deg) / gpsnav::kDegPerRad;
  double dlon_deg = lon_deg_r - lon_deg;
  if (dlon_deg > 180) dlon_deg -= 360;
  if (dlon_deg < -180) dlon_deg += 360;
  const double dlon = dlon_deg / gpsnav::kDegPerRad;
  // Written so that a difference that is no number is never looked at; a
  // record on the aircraft's own meridian, or so near it that roundings
  // could tip map_point's sign test for east and west, is left to it.
  if (!(std::fabs(dlat) <= kSieveReach && std::fabs(dlon) <= kSieveReach &&
        std::fabs(dlon) >= 1e-12))
    return ask;
  if (box) {
    // To first order (e, n) is (cos lat dlon, dlat): off by at most |dlat
    // dlon| + |dlon|^3 / 6 in e and |dlat|^3 / 6 + dlon^2 / 2 in n.
    const double ad = std::fabs(dlat), ao = std::fabs(dlon);
    const double slack =
        pixels_per_rad * (ad * ao + 0.5 * ao * ao + (ad * ad * ad + ao * ao * ao) / 6) * 1.001;
    const double e1 = cos_lat * dlon;
    const double rough_x = centre_x + e1 * right_x + dlat * right_y;
    const double rough_y = centre_y - (e1 * up_x + dlat * up_y);
    if (rough_x < lo_x - slack || rough_x > hi_x + slack || rough_y < lo_y - slack ||
        rough_y > hi_y + slack)
      return off;
  }
  const Series a = series(dlat), b = series(dlon);
  const double cos_lat_r = cos_lat * a.cos - sin_lat * a.sin;
  // Past a pole the east part turns against the longitude's side.
  if (!(cos_lat_r >= 1e-3)) return ask;
  // The local east and north parts; north as sin(dlat) plus a term free of
  // the cancellation of the usual form.
  const double e = cos_lat_r * b.sin;
  const double n = a.sin + sin_lat * cos_lat_r * b.vers;
  const double s = std::sqrt(e * e + n * n);  // sin(angle)
  // Too close to the aircraft, map_point's arc cosines say little of the
  // course; too far, the series above are not sure enough.
  if (!(s >= 1e-6 && s <= 0.2)) return ask;
  const double angle = arc_sine(s);
  const double rr = angle * pixels_per_rad;

  const double course = rough_course(e, n);
  const bool west = dlon < 0;
  const double shift = west ? kWestShift : 0;
  const int w = up - (course + shift) * gpsnav::kDegPerRad < 0;
  const double cos_b = n / s, sin_b = e / s;
  const double cos_psi = cos_turn[w] * cos_b + sin_turn[w] * sin_b;
  const double sin_psi = sin_turn[w] * cos_b - cos_turn[w] * sin_b;
  const double delta = (1 - kTurnScale) * course - kTurnScale * shift;
  const double cos_theta = cos_psi - delta * sin_psi, sin_theta = sin_psi + delta * cos_psi;

  // How far map_point's value can lie from this one, in pixels: its screen
  // angle in single precision, its choice of turn and side near their
  // edges (kWestShift each), the second order of delta and the series here
  // (together under 7e-6 of the distance out);
  // the arc cosine of its course where the sum it takes is near +-1 (a
  // change d there moves the result by at most 2.3 sqrt(d)), and the arc
  // cosine of its angle (1e-15 / s).
  const double d = 2e-15 / (s * cos_lat) + 1.5e-15 / (s * s);
  const double tol = rr * (1e-5 + 2.3 * std::sqrt(d)) + pixels_per_rad * 2e-15 / s + 1e-7;
  if (!(tol < 0.4)) return ask;
  int32_t px, py;
  if (!sure_pixels(cos_theta * rr, tol, px) || !sure_pixels(sin_theta * rr, tol, py)) return ask;
  x = gpsnav::to_int(centre_x + px);
  y = gpsnav::to_int(centre_y - py);
  return x <= 70.0f * sx || x >= width - 1 || y < 1 || y >= height - 1 ? off : shown;
}

Sieve sieve_of(const Projection& pr, const gpsnav::Position& here) {
  Sieve v;
  const double ppr = pr.radius * gpsnav::kNmPerRad / pr.range;
  // A heading far outside a turn would cost the screen angle its precision.
  if (!(std::fabs(pr.up) <= 720) || !std::isfinite(ppr) || !(ppr > 0) ||
      !std::isfinite(here.lat_rad) || !std::isfinite(here.lon_deg) ||
      !std::isfinite(pr.centre_x) || !std::isfinite(pr.centre_y))
    return v;
  v.lat_deg = here.lat_deg;
  v.lon_deg = here.lon_deg;
  v.sin_lat = std::sin(here.lat_rad);
  v.cos_lat = std::cos(here.lat_rad);
  // Near a pole map_point sends every course one way.
  if (!(v.cos_lat >= 0.01)) return v;
  v.up = pr.up;
  for (int w = 0; w < 2; ++w) {
    const double turn = (90 + pr.up + 360 * w) * (gpsnav::kFullTurn / 360);
    v.cos_turn[w] = std::cos(turn);
    v.sin_turn[w] = std::sin(turn);
  }
  v.pixels_per_rad = ppr;
  v.centre_x = pr.centre_x;
  v.centre_y = pr.centre_y;
  const double up = pr.up / gpsnav::kDegPerRad;
  const double cu = std::cos(up), su = std::sin(up);
  // Bearing b shows at screen angle 90 + up - b: to the right e cos up - n sin up,
  // upwards e sin up + n cos up.
  v.right_x = ppr * cu;
  v.right_y = -ppr * su;
  v.up_x = ppr * su;
  v.up_y = ppr * cu;
  // map_point truncates twice (under a pixel each) and keeps x in (70 sx,
  // width - 1), y in [1, height - 1); the series and the unit's rounded
  // constants move a point by far less than ppr * 1e-5.
  const double margin = 4 + ppr * 1e-5;
  v.lo_x = 70.0f * pr.sx - margin;
  v.hi_x = pr.width + margin;
  v.lo_y = -margin;
  v.hi_y = pr.height + margin;
  v.box = v.centre_x >= v.lo_x && v.centre_x <= v.hi_x && v.centre_y >= v.lo_y &&
          v.centre_y <= v.hi_y && std::isfinite(margin);
  v.sx = pr.sx;
  v.width = pr.width;
  v.height = pr.height;
  v.on = true;
  return v;
}

bool map_point(const Projection& pr, double lat_rad, double lon_rad, int32_t& x, int32_t& y,
               bool* placed) {
  return map_point(pr, gpsnav::sin_cos(pr.lat_rad), lat_rad, lon_rad, x, y, placed);
}

bool map_point(const Projection& pr, const gpsnav::SinCos& here, double lat_rad, double lon_rad,
               int32_t& x, int32_t& y, bool* placed) {
  if (placed) *placed = false;
  // A position that is no number would come out at the centre (the distance
  // reads 0 then): it is nowhere instead.
  if (!std::isfinite(pr.lat_rad) || !std::isfinite(pr.lon_rad) || !std::isfinite(lat_rad) ||
      !std::isfinite(lon_rad))
    return false;
  const double angle = gpsnav::great_circle(here, pr.lon_rad, lat_rad, lon_rad);
  if (!std::isfinite(angle) || !std::isfinite(pr.up)) return false;
  // At the aircraft itself there is no course to speak of; it sits at the centre.
  double b = angle > 0
                 ? gpsnav::initial_course(here, pr.lat_rad, pr.lon_rad, lat_rad, lon_rad, angle) *
                       gpsnav::kDegPerRad
                 : 0;
  if (!std::isfinite(b)) b = 0;
  double a = pr.up - b;
  if (a < 0) a += 360;
  const float theta = (90.0f + float(a)) / 360.0f * float(gpsnav::kFullTurn);
  const double r = pr.radius * (angle * gpsnav::kNmPerRad) / pr.range;
  x = gpsnav::to_int(pr.centre_x + gpsnav::to_int(std::cos(theta) * r));
  y = gpsnav::to_int(pr.centre_y - gpsnav::to_int(std::sin(theta) * r));
  if (placed) *placed = true;
  return !(x <= 70.0f * pr.sx || x >= pr.width - 1 || y < 1 || y >= pr.height - 1);
}

bool cut_segment(double& x0, double& y0, double& x1, double& y1, int32_t width, int32_t height) {
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
    return false;
  const double lo_x = -kLineMargin, hi_x = width + kLineMargin;
  const double lo_y = -kLineMargin, hi_y = height + kLineMargin;
  const double dx = x1 - x0, dy = y1 - y0;
  double t0 = 0, t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - lo_x, hi_x - x0, y0 - lo_y, hi_y - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      if (t > t1) return false;
      if (t > t0) t0 = t;
    } else {
      if (t < t0) return false;
      if (t < t1) t1 = t;
    }
  }
  const double ax = x0 + t0 * dx, ay = y0 + t0 * dy;
  x1 = x0 + t1 * dx;
  y1 = y0 + t1 * dy;
  x0 = ax;
  y0 = ay;
  return true;
}

void draw_aircraft(Painter& p) {
  gps_state& s = p.s;
  if (s.map_fail) return;
  const int32_t cx = gpsnav::to_int(s.map_x), cy = gpsnav::to_int(s.map_y);
  plat_point points[20];
  int32_t count = 0;
  int32_t half_w, half_h;
  if (north_up(s)) {
    static constexpr int8_t kDiamond[][2] = {{0, -4}, {-3, 0}, {0, 4}, {3, 0}, {0, -4}};
    for (const auto& c : kDiamond)
      points[count++] = {cx + gpsnav::to_int(c[0] * s.sx), cy + gpsnav::to_int(c[1] * s.sy)};
    half_w = p.px(8);
    half_h = p.py(8);
  } else {
    static constexpr int8_t kAirplane[][2] = {{-1, -11}, {-1, -5}, {-11, -5}, {-11, -4}, {-1, -4},
                                              {-1, 7},   {-5, 7},  {-5, 8},   {-1, 8},   {-1, 11},
                                              {1, 11},   {1, 8},   {5, 8},    {5, 7},    {1, 7},
                                              {1, -4},   {11, -4}, {11, -5},  {1, -5},   {1, -11}};
    const float kx = 0.75f * s.sx, ky = 0.75f * s.sy;
    for (const auto& c : kAirplane)
      points[count++] = {cx + gpsnav::to_int(c[0] * kx), cy + gpsnav::to_int(c[1] * ky)};
    half_w = p.px(10);
    half_h = p.py(10);
  }
  p.select_pen(s.objects.text_pen);
  p.select_brush(s.objects.background_brush);
  plat_draw_polygon(p.surface, points, count);
  s.aircraft_box = {cx - half_w, cy - half_h, cx + half_w, cy + half_h};
}

void draw_content(Painter& p) {
  gps_state& s = p.s;
  const FieldBoxes fields = fields_of(p);
  if (s.config.map_fields) draw_fields(p, fields);

  plat_draw_object* area =
      plat_draw_create_rect_region(p.px(80), 0, s.surface_w - 1, s.surface_h - 1);
  plat_draw_select_clip(p.surface, area, PLAT_RGN_COPY);
  plat_draw_delete(area);
  if (s.config.map_fields) {
    for (const plat_rect* box : {&fields.speed, &fields.time, &fields.track, &fields.range})
      exclude(p.surface, *box);
    if (north_up(s)) exclude(p.surface, fields.north);
  }
  exclude(p.surface, s.aircraft_box);

  const Projection pr = projection_of(s);
  draw_layers(p, pr, read_host_plan(s));
  if (s.entry.dto_active) draw_direct_to(p);
  draw_host_route(p, pr);

  plat_draw_select_clip(p.surface, nullptr, PLAT_RGN_COPY);
  if (p.font) p.select_font(p.font);
}

}  // namespace map
}  // namespace gps
