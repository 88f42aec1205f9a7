// Every page the navigator draws as text, row by row in the layout grid.
//
// Each text is formatted into a fixed buffer with its bound. Numbers from
// the simulator, the host's flight plan or the directory can be anything, so
// a value that is not finite shows the page's dash form instead of a number,
// and every real becomes an integer through the checked conversions.
#include "gps/pages/pages.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "gps/map/map.h"
#include "gps/navdb/navdb.h"
#include "gps/screen/painter.h"

namespace gps {
namespace screen_impl {

namespace {

constexpr const char kDeg[] = "\xB0";  // the degree sign of the Windows ANSI code page
constexpr int kText = 64;              // every text of a row fits with room to spare

const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Non-finite doubles are caught with this before they are printed, because printf would otherwise
// put "nan" or "inf" in the row.
bool finite(double v) { return std::isfinite(v); }
int32_t trunc_int(double v) { return gpsnav::to_int(v); }

// Row 1 stands for all the body rows when a page picks its font. Pages that use title_height
// instead get letters sized to row 0.
int32_t row_height(const gps_state& s) { return s.rows[1].bottom - s.rows[1].top; }
int32_t title_height(const gps_state& s) { return s.rows[0].bottom - s.rows[0].top; }

// Degrees and minutes of a latitude or longitude; the minutes are carried into
// the degrees where printing them would round up to 60.
struct Coordinate {
  const char* hemisphere;
  int32_t degrees;
  double minutes;
  // False when the input was not finite; degrees and minutes are then zero and must not be printed
  // as a position.
  bool known;
};
// The sign becomes a letter and the rest works on the absolute value, so -122.5 gives "W ", 122
// and 30.0. Zero counts as north or east. A value that is not finite keeps the default letter,
// which the dash form still prints.
Coordinate split_coordinate(double value, bool latitude) {
  Coordinate c{latitude ? "N " : "E ", 0, 0, false};
  if (!finite(value)) return c;
  if (value < 0) c.hemisphere = latitude ? "S " : "W ";
  const double a = std::fabs(value);
  c.degrees = trunc_int(a);
  c.minutes = (a - c.degrees) * 60.0;
  // The test prints the minutes with the same format the pages use, so it sees exactly the
  // rounding a reader would see. For 47.99995 the minutes are 59.997, which print as "60.00"; the
  // result becomes 48 degrees and 0 minutes instead of 47°60.00'.
  char printed[16];
  std::snprintf(printed, sizeof printed, "%05.2f", c.minutes);
  if (std::strcmp(printed, "60.00") == 0) {
    // The carry stops at INT32_MAX, since adding one there would overflow a signed integer.
    c.degrees += c.degrees < INT32_MAX ? 1 : 0;
    c.minutes = 0;
  }
  c.known = true;
  return c;
}

constexpr int kCoordinate = 28;  // "N 047°36.50'  " with any whole degrees

// `format` is a runtime string, so the compiler may not check it: it must take hemisphere, whole
// degrees, degree sign, minutes and tail, in that order and with those types. `tail` ends both
// forms, so the dashes carry the same minute mark and spacing as a real value.
void coordinate_text(char (&out)[kCoordinate], double value, bool latitude, const char* format,
                     const char* tail) {
  const Coordinate c = split_coordinate(value, latitude);
  if (!c.known) {
    std::snprintf(out, sizeof out, "%s---%s--.--%s", c.hemisphere, kDeg, tail);
    return;
  }
  std::snprintf(out, sizeof out, format, c.hemisphere, c.degrees, kDeg, c.minutes, tail);
}

// "Dtk  042°" or the dashes; `degrees` is a whole number already.
void degrees_text(char (&out)[kText], const char* label, bool known, int32_t degrees) {
  // `degrees` is ignored when `known` is false, so callers may pass whatever their conversion of a
  // bad value gave. Numbers are zero-padded to three digits: 7 prints as 007.
  if (known)
    std::snprintf(out, sizeof out, "%s%03d%s", label, degrees, kDeg);
  else
    std::snprintf(out, sizeof out, "%s---%s", label, kDeg);
}

// The six rows of a page: left rows 1..3, right rows 4..6.
struct Rows6 {
  // Index 0 is unused so that row numbers index the array directly. The zero fill matters: a page
  // leaves a row out simply by not writing it, and draw_rows skips a row whose first character is
  // NUL.
  char text[7][kText] = {};
  bool unclipped = false;
  uint32_t right_align = PLAT_DT_RIGHT;  // right rows' alignment
};

// Rows are numbered from 1, so a `highlighted_row` of 0 marks nothing. Callers with a zero-based
// cursor pass `cursor_row + 1`. An empty row is skipped before the highlight test, so the cursor
// never shows as a bar without text.
void draw_rows(Painter& p, const Rows6& r, int highlighted_row) {
  for (int row = 1; row <= 6; ++row) {
    if (!r.text[row][0]) continue;
    const bool right = is_right_row(row);
    const uint32_t align = right ? r.right_align : PLAT_DT_LEFT;
    if (row == highlighted_row)
      p.highlighted(row_rect(p.s, row), r.text[row], align, right && align == PLAT_DT_RIGHT,
                    r.unclipped);
    else
      p.text(row_rect(p.s, row), r.text[row], align, r.unclipped);
  }
}

// Besides returning the position this stores it in the state, which is why it needs a mutable
// gps_state even where the caller only reads.
gpsnav::Position present(gps_state& s) {
  s.present = gpsnav::present_position(s.sim.lat_token, s.sim.lon_token);
  return s.present;
}

// The entry's text as the screen reads it: five characters at most.
void entry_text(const gps_state& s, char (&out)[kEntryLength + 1]) {
  const char* text = s.entry.ident_entry.text;
  int n = 0;
  while (n < kEntryLength && text[n] != 0) {
    out[n] = text[n];
    ++n;
  }
  out[n] = 0;
}

// Each character gets a cell one average character wide, so the cursor can mark a position even
// where the text has ended. With a field starting at 100 and a width of 8, cell 2 spans 116 to
// 124. A cursor outside 0..4 matches no cell and no block is drawn.
void draw_entry_field(Painter& p) {
  gps_state& s = p.s;
  const int32_t w = p.average_char_width();
  const plat_rect& f = s.entry_field;
  char text[kEntryLength + 1];
  entry_text(s, text);
  const int32_t len = int32_t(std::strlen(text));
  for (int32_t i = 0; i < kEntryLength; ++i) {
    const plat_rect cell{f.left + i * w, f.top, f.left + (i + 1) * w, f.bottom};
    const bool at_cursor = i == s.entry.entry_pos;
    if (at_cursor) {
      // The cursor cell is shown inverted: filled with the text brush, its character drawn in the
      // background colour. The text colour must be restored before the next cell, or the following
      // characters would vanish into the background.
      plat_draw_fill_rect(p.surface, &cell, s.objects.text_brush);
      plat_draw_set_text_colour(p.surface, p.background_colour());
    }
    const char one[2] = {i < len ? text[i] : '\0', '\0'};
    if (one[0]) p.text(cell, one, PLAT_DT_CENTER);
    if (at_cursor) p.use_text_colour();
  }
}

double desired_track_deg(const gps_state& s) {
  return s.sim.desired_track_rad * gpsnav::kDegPerRad;
}

// Whole degrees of the host plan's desired track.
bool plan_course(const gps_state& s, int32_t& out) {
  const double deg = desired_track_deg(s);
  out = gpsnav::round_half_up(deg);
  return finite(deg);
}

// ---- Nav Menu functions --------------------------------------------------------------

void draw_approach_time(Painter& p, Rows6& r) {
  const gpsnav::Stopwatch& w = p.s.stopwatch;
  std::snprintf(r.text[1], kText, "Count Up");
  std::snprintf(r.text[4], kText, "%02d%s%02d%s%02d", w.hours, ":", w.minutes, ":", w.seconds);
  static const char* const kActions[] = {"Stop?", "Start?", "Reset?"};
  const int32_t a = p.s.stopwatch_action;
  // An action outside 0..2 leaves row 2 empty, and the highlight below is then dropped as well.
  if (a >= 0 && a <= 2) std::snprintf(r.text[2], kText, "%s", kActions[a]);
  draw_rows(p, r, r.text[2][0] ? 2 : 0);
}

void draw_trip_time(Painter& p, Rows6& r) {
  const gps_state& s = p.s;
  std::snprintf(r.text[1], kText, "Current Time");
  std::snprintf(r.text[2], kText, "Depart Time");
  std::snprintf(r.text[3], kText, "Trip Duration");
  std::snprintf(r.text[4], kText, "%02d%s%02d", s.sim.local_hour, ":", s.sim.local_minute);
  std::snprintf(r.text[5], kText, "%02d%s%02d", s.trip.depart_hour, ":", s.trip.depart_minute);
  std::snprintf(r.text[6], kText, "%02d%s%02d", s.trip.hours, ":", s.trip.minutes);
  // Row 6 holds two texts: the trip duration at its left edge and the highlighted "Reset?" at its
  // right. Left-aligning the right column keeps them apart.
  r.right_align = PLAT_DT_LEFT;
  draw_rows(p, r, 0);
  p.highlighted(row_rect(s, 6), "Reset?", PLAT_DT_RIGHT, true);
}

// `plan_mode` selects the subject of the page: 0 is the direct-to waypoint, 1 the whole route, and
// 2 and up a single leg, numbered from 1 as `plan_mode - 1`. The leg count is refreshed in the
// state on each draw because the label below depends on it.
void draw_fuel_plan(Painter& p, Rows6& r) {
  gps_state& s = p.s;
  const HostPlan& plan = p.plan;
  s.route_legs = gpsnav::route_legs(plan.active, plan.count);

  // The planning functions get 0 in place of a figure that is not finite. These copies are meant
  // for calculation; the flow row goes back to the raw value so that a bad reading shows dashes
  // and not 0.0.
  const double ground_speed = finite(s.sim.ground_speed) ? s.sim.ground_speed : 0;
  const double fuel = finite(s.sim.fuel_gallons) ? s.sim.fuel_gallons : 0;
  const double flow = finite(s.sim.fuel_flow) ? s.sim.fuel_flow : 0;
  const double mpg =
      gpsnav::miles_per_gallon(gpsnav::plan_speed(s.config.plan_gs, ground_speed), flow);
  gpsnav::FuelPlan fp{};
  fp.fuel = fuel;
  fp.flow = flow;
  fp.mpg = finite(mpg) ? mpg : 0;
  fp.plan_mode = s.plan_mode;
  fp.dto_distance = finite(s.dto_target.distance) ? s.dto_target.distance : 0;
  fp.host_distance = plan_distance_nm(plan);
  // The plan is handed over as a reader function plus a pointer to this draw's HostPlan. `fp` is
  // therefore good only while `plan` lives and must not be kept beyond the call.
  fp.read_point = plan_point;
  fp.route = &plan;
  fp.count = plan.active ? plan.count : 0;
  fp.plan_active = plan.active;
  fp.active = plan.active_index;
  fp.legs = s.route_legs;

  // 1: the subject
  if (s.plan_mode == 0)
    std::snprintf(r.text[1], kText, "Wpt:");
  else if (s.plan_mode == 1)
    std::snprintf(r.text[1], kText, "%s", s.route_legs == 0 ? "Route:" : "Route Cum");
  else if (s.route_legs != 0)
    std::snprintf(r.text[1], kText, "%s%s%d", "Route Leg", " ", s.plan_mode - 1);

  // 2: the planning speed
  if (s.config.plan_gs != -1)
    std::snprintf(r.text[2], kText, "%s%3d%s", "Gs: ", s.config.plan_gs, " Kt");
  else if (s.cursor_row == 1)
    std::snprintf(r.text[2], kText, "Gs: Auto Calc");
  else
    std::snprintf(r.text[2], kText, "%s%3d%s", "Gs: ", trunc_int(ground_speed), " Kt");

  // 3: endurance or range
  char figure[16];  // the planning texts are six characters wide
  // Mode 1 shows how long the fuel lasts at the present flow; any other mode shows how far it
  // reaches, using the miles per gallon worked out from the planning speed.
  if (s.config.endurance_mode == 1) {
    gpsnav::endurance_time_text(figure, sizeof figure, fuel, flow);
    std::snprintf(r.text[3], kText, "%s%s%s%s", "Endur", " ", figure, " Hr");
  } else {
    gpsnav::endurance_range_text(figure, sizeof figure, fuel, fp.mpg);
    std::snprintf(r.text[3], kText, "%s%s%s%s", "Rng", " ", figure, " Nm");
  }

  // 4: the subject's waypoints
  char a[kHostIdentBytes + 1], b[kHostIdentBytes + 1];
  if (s.plan_mode == 0) {
    std::snprintf(r.text[4], kText, "%s",
                  s.entry.dto_active ? s.dto_target.ident : "No Active Wpt");
  } else if (!plan.active) {
    std::snprintf(r.text[4], kText, "No Active Rte");
  } else {
    // Leg k runs from waypoint k-1 to waypoint k, counted from 0. A `plan_mode` of 3 gives k = 2,
    // so row 1 says "Route Leg 2" and this row names waypoints 1 and 2. Mode 1 names the first and
    // last waypoints of the plan.
    const int32_t k = s.plan_mode - 1;
    const int32_t from = s.plan_mode == 1 ? 0 : k - 1;
    const int32_t to = s.plan_mode == 1 ? plan.count - 1 : k;
    host_ident(plan, from, a);
    host_ident(plan, to, b);
    std::snprintf(r.text[4], kText, "%s%s%s", a, " -> ", b);
  }

  // 5: fuel flow
  if (finite(s.sim.fuel_flow))
    std::snprintf(r.text[5], kText, "%s%s%4.1f%s", "Flow:", " ", s.sim.fuel_flow, " Gl/hr");
  else
    std::snprintf(r.text[5], kText, "%s%s%4s%s", "Flow:", " ", "--.-", " Gl/hr");

  // 6: what is left
  if (s.config.reserve_mode == 1) {
    // Here the returned number is used and `figure` is ignored; the reserve branch below does the
    // reverse. A negative result prints as dashes, and so does NaN, since it fails the comparison
    // too.
    const double left = gpsnav::fuel_at_dest(fp, true, figure, sizeof figure);
    if (left >= 0)
      std::snprintf(r.text[6], kText, "%s%s%5.1f%s", "Lfob", " ", left, " GL");
    else
      std::snprintf(r.text[6], kText, "%s%s%5s%s", "Lfob", " ", "---.-", " GL");
  } else if (s.config.reserve_mode == 2) {
    std::snprintf(r.text[6], kText, "%s%s%4.1f%s", "Fob:", " ", fuel, " Gl");
  } else {
    gpsnav::fuel_at_dest(fp, false, figure, sizeof figure);
    std::snprintf(r.text[6], kText, "%s%s%s%s", "Rsv", " ", figure, " HR");
  }

  r.unclipped = true;
  // `cursor_row` counts from 0, so 1 is the planning speed in row 2. That row is highlighted
  // whatever `cursor_on` says.
  draw_rows(p, r, s.cursor_row + 1);
}

void draw_clock(Painter& p, Rows6& r) {
  gps_state& s = p.s;
  std::snprintf(r.text[1], kText, "%s",
                s.config.clock_local ? "Select Local (lcl)" : "Select UTC (utc)");
  // The local date is derived from the UTC date, so the order of these two calls matters. The
  // hours alone cannot settle the local day: 12 UTC against 00 local fits both twelve hours behind
  // and twelve ahead, so the longitude is passed as well.
  const gpsnav::Date utc = gpsnav::utc_date(s.sim.day_of_year, s.sim.leap_year, s.sim.year);
  const gpsnav::Date local = gpsnav::local_date(utc, s.sim.leap_year, s.sim.utc_hour,
                                                s.sim.local_hour, present(s).lon_deg);
  auto date_text = [](char* out, const gpsnav::Date& d) {
    // Months count from 0 here, so 0 prints "Jan". Anything outside 0..11 prints "---" instead of
    // reading past the table.
    const char* month = d.month >= 0 && d.month < 12 ? kMonths[d.month] : "---";
    std::snprintf(out, kText, "%02d%s%s%s%4d", d.day, "-", month, "-", d.year);
  };
  date_text(r.text[2], utc);
  date_text(r.text[3], local);
  std::snprintf(r.text[5], kText, "%02d%s%02d%s%02d%s", s.sim.utc_hour, ":", s.sim.utc_minute, ":",
                s.sim.seconds, " UTC");
  std::snprintf(r.text[6], kText, "%02d%s%02d%s%02d%s", s.sim.local_hour, ":", s.sim.local_minute,
                ":", s.sim.seconds, " LOCAL");
  draw_rows(p, r, 1);
}

void draw_wind_temp(Painter& p, Rows6& r) {
  const gps_state& s = p.s;
  const SimValues& v = s.sim;
  const bool fahrenheit = s.config.oat_fahrenheit != 0;
  // The space after \xB0 is needed: a hex escape takes in every hex digit that follows, and the F
  // of Fahrenheit or the C of Celsius would be read as part of it.
  const char* scale = fahrenheit ? "\xB0 Fahrenheit" : "\xB0 Celsius";
  // 15 degrees Celsius becomes 15 * 1.8 + 32 = 59.0 Fahrenheit. The finite test comes after the
  // conversion and so covers both scales.
  const double oat = fahrenheit ? v.oat * 1.8 + 32 : v.oat;
  if (finite(oat))
    std::snprintf(r.text[1], kText, "%s%5.1f%s", "OAT ", oat, scale);
  else
    std::snprintf(r.text[1], kText, "%s%5s%s", "OAT ", "---.-", scale);

  const bool wind_true = s.config.wind_true != 0;
  const double dir = wind_true ? v.wind_dir_true : v.wind_dir_mag;
  const int32_t speed = trunc_int(v.wind_speed);
  // The test uses the truncated speed, so a wind of 0.9 knots counts as none. The second condition
  // stands on its own, so a speed that is not finite takes this branch whatever integer the
  // conversion gave.
  if (speed == 0 || !finite(v.wind_speed)) {
    std::snprintf(r.text[2], kText, "No wind");
    std::snprintf(r.text[3], kText, "No wind component");
  } else {
    std::snprintf(r.text[2], kText, "%s%03d%s%s%s%03d%s", "Wind fr ", trunc_int(dir), "\xB0 ",
                  wind_true ? "Tru" : "Mag", " at ", speed, " kt");
    // Heading and wind direction must share one reference, both true or both magnetic. Mixing them
    // would put the angle between them out by the magnetic variation.
    const double heading = wind_true ? v.heading_true : v.heading_mag;
    const double c = gpsnav::wind_component(heading, dir, v.wind_speed);
    // The sign chooses the wording and is removed before truncation: a component of -12.6 prints
    // as "Tail wind is 012 kt". Zero counts as head wind.
    std::snprintf(r.text[3], kText, "%s%03d%s", c >= 0 ? "Head wind is " : "Tail wind is ",
                  trunc_int(c >= 0 ? c : -c), " kt");
  }
  r.unclipped = true;
  draw_rows(p, r, s.cursor_row + 1);
}

void draw_mag_var(Painter& p, Rows6& r) {
  // Positive variation is east and the letter carries the sign, so -3.5 prints as "W 003.5". Zero
  // prints as east.
  const double var = p.s.sim.variation;
  if (!finite(var))
    std::snprintf(r.text[1], kText, "%s%s", "Mag Var   E ---.-", kDeg);
  else if (var >= 0)
    std::snprintf(r.text[1], kText, "%s%05.1f%s", "Mag Var   E ", var, kDeg);
  else
    std::snprintf(r.text[1], kText, "%s%05.1f%s", "Mag Var   W ", -var, kDeg);
  r.unclipped = true;
  draw_rows(p, r, 0);
}

// ---- setup pages -----------------------------------------------------------------------

// One setup row: labels in left rows 2 and 3, values left-aligned in right rows 2 and 3.
void draw_setup_row(Painter& p, const char* label1, const char* label2, const char* value1,
                    const char* value2) {
  const gps_state& s = p.s;
  p.text(row_rect(s, 2), label1, PLAT_DT_LEFT);
  p.text(row_rect(s, 3), label2, PLAT_DT_LEFT);
  const char* values[2] = {value1, value2};
  for (int col = 0; col < 2; ++col) {
    // Column 0 is layout row 5 and column 1 is row 6, the right-hand neighbours of the labels in
    // rows 2 and 3. Row 1 is left for the caption that draw_setup writes.
    const plat_rect& rect = row_rect(s, 5 + col);
    if (s.cursor_on && s.list_col == col)
      p.highlighted(rect, values[col], PLAT_DT_LEFT, false);
    else
      p.text(rect, values[col], PLAT_DT_LEFT);
  }
}

void range_text(char (&out)[kText], int32_t range) {
  if (range == 0)
    std::snprintf(out, sizeof out, "Off");
  else
    std::snprintf(out, sizeof out, "%3d%s", range, " nm");
}

void draw_map_setup(Painter& p) {
  const gps_state& s = p.s;
  // The clamp is what keeps `kLayers[row - 1]` within its four entries: row 0 is the orientation
  // page, rows 1 to 4 are the layers. A value out of range shows the nearest page.
  const int32_t row = s.list_row < 0 ? 0 : s.list_row > 4 ? 4 : s.list_row;
  char v1[kText], v2[kText];
  if (row == 0) {
    static const char* const kOrientation[] = {"TRK UP", "NRTH UP", "HDG UP"};
    const int32_t o = s.config.map_orientation;
    // An orientation outside the table is shown as "TRK UP".
    std::snprintf(v1, sizeof v1, "%s", o >= 0 && o <= 2 ? kOrientation[o] : kOrientation[0]);
    std::snprintf(v2, sizeof v2, "%s", s.config.apt_declutter ? "ON" : "OFF");
    draw_setup_row(p, "Orientation", "Apt Declutter", v1, v2);
  } else {
    struct LayerRow {
      const char* label;
      const char* ident_label;
      int layer;
      MapSymbol symbol;
    };
    static const LayerRow kLayers[4] = {
        {"Apt", "Apt Ident", kLayerAirport, symbol_airport},
        {"Vor", "Vor Ident", kLayerVor, symbol_vor},
        {"Int", "Int Ident", kLayerIntersection, symbol_intersection},
        {"Ndb", "Ndb Ident", kLayerNdb, symbol_ndb},
    };
    const LayerRow& l = kLayers[row - 1];
    range_text(v1, s.config.symbol_range[l.layer]);
    range_text(v2, s.config.ident_range[l.layer]);
    draw_setup_row(p, l.label, l.ident_label, v1, v2);
    int32_t w = 0, h = 0;
    plat_draw_text_extent(p.surface, l.label, -1, &w, &h);
    const plat_rect& label = row_rect(s, 2);
    // The symbol is centred on the label's text height and set two label widths from the row's
    // left edge, leaving a gap as wide as the label itself. With a row from 20 to 40 and text 16
    // high, `top` is 22 and the symbol's y is 30.
    const int32_t top = label.top + (label.bottom - label.top - h) / 2;
    draw_symbol(p, l.symbol, label.left + 2 * w, top + h / 2, "");
  }
  // The first argument tells where in the list the page stands: 0 for the first, 1 for one in
  // between, 2 for the last. The other pages with scroll arrows use the same convention.
  p.scroll_arrows(row == 0 ? 0 : row == 4 ? 2 : 1, s.right_arrow_box);
}

void draw_display_setup(Painter& p) {
  const gps_state& s = p.s;
  const int32_t row = s.list_row <= 0 ? 0 : 1;
  char v1[kText];
  if (row == 0) {
    std::snprintf(v1, sizeof v1, "%3d%s", s.config.brightness, "%");
    draw_setup_row(p, "Contrast", "Mode", v1, s.config.display_mode == 1 ? "Ngtv" : "Pstv");
    const plat_rect& r = row_rect(s, 5);
    const int32_t left = r.left + p.px(50);
    const int32_t top = r.top + p.py(3), bottom = r.bottom - p.py(3);
    // The bar and its outline share one scale: brightness / 1.5 gives 40 units at 60% and about
    // 66.7 at 100%, which matches the 66.6 units of the outline. Changing one divisor or width
    // means changing the other. Dividing by a double keeps the fraction until the scaling is done.
    p.fill(left, top, left + gpsnav::to_int(s.config.brightness / 1.5 * s.sx), bottom,
           s.objects.text_brush);
    const plat_rect outline{left, top, left + gpsnav::to_int(66.6 * s.sx), bottom};
    plat_draw_frame_rect(p.surface, &outline, s.objects.text_brush);
  } else {
    // This is also the answer for any refresh interval that the switch does not list.
    const char* refresh = "Fastest";
    switch (s.config.refresh_ms) {
      case 250:
        refresh = "Fast";
        break;
      case 500:
        refresh = "Medium";
        break;
      case 750:
        refresh = "Slow";
        break;
      case 1000:
        refresh = "Slowest";
        break;
      default:
        break;
    }
    std::snprintf(v1, sizeof v1, "%3s", refresh);
    draw_setup_row(p, "Refresh", "", v1, "");
  }
  p.scroll_arrows(row == 0 ? 0 : 2, s.right_arrow_box);
}

void draw_arrival_setup(Painter& p) {
  const gps_state& s = p.s;
  char v1[kText], v2[kText];
  // Zero means no pause. The distance lives in the identifier entry block, not in the
  // configuration like the other settings.
  const int32_t pause = s.entry.ident_entry.pause_at_nm;
  if (pause != 0)
    std::snprintf(v1, sizeof v1, "%2d%s", pause, " nm To Wpt");
  else
    std::snprintf(v1, sizeof v1, "%5s", "  OFF");
  // -1 is a marker, not a speed: the timer then goes by power being on instead of by a ground
  // speed limit.
  if (s.config.trip_start_gs == -1)
    std::snprintf(v2, sizeof v2, "Pwr is on");
  else
    std::snprintf(v2, sizeof v2, "%s%d%s", "gs > ", s.config.trip_start_gs, " kt");
  draw_setup_row(p, "Pause Sim At", "Run when", v1, v2);
}

}  // namespace

// ---- title row and course deviation bar -------------------------------------------------

void draw_cdi_bar(Painter& p) {
  gps_state& s = p.s;
  p.select_pen(s.objects.text_pen);
  // The scale is centred on 135 with five marks on each side, 19 units apart, so the outermost
  // stand at 230 and 40. One mark is one nautical mile. The needle's centre, limits and pixels per
  // mile below repeat these numbers and must change with them.
  static const int kMarks[] = {154, 173, 192, 211, 230, 116, 97, 78, 59, 40};
  for (int x : kMarks) {
    p.fill(p.px(x - 1), p.py(6), p.px(x + 2), p.py(13), s.objects.text_brush);
    p.line(p.px(x - 3), p.py(8), p.px(x - 3), p.py(12));
    p.line(p.px(x + 3), p.py(8), p.px(x + 3), p.py(12));
  }
  p.line(p.px(135), p.py(5), p.px(129), p.py(12));
  p.line(p.px(135), p.py(5), p.px(141), p.py(12));

  // No usable cross-track figure from the host: no needle rather than a
  // needle that claims to be on course.
  double xtrack = p.plan.crosstrack_m * gpsnav::kNmPerMetre;
  if (!finite(xtrack)) return;
  // Clamped here and again after scaling. The second clamp is the one that pins the needle to the
  // end marks when the offset exceeds the scale.
  if (xtrack > 999.9) xtrack = 999.9;
  if (xtrack < -999.9) xtrack = -999.9;
  const int32_t per_nm = p.px(95) / 5;  // full deflection is 5 nautical miles
  // Positive cross-track moves the needle right. At a scale of 1 `per_nm` is 95 / 5 = 19, so 2
  // miles gives 2 * 19 + 135 = 173, the second mark right of centre.
  double x = xtrack * per_nm + double(135.0f * s.sx);
  const double lo = double(40.0f * s.sx), hi = double(230.0f * s.sx);
  if (x < lo) x = lo;
  if (x > hi) x = hi;
  const int32_t needle = gpsnav::to_int(x);
  p.fill(needle - p.px(1), p.py(1), needle + p.px(2), p.py(19), s.objects.text_brush);
}

void draw_title_row(Painter& p, bool fuel_plan) {
  // The bar depends on the host plan alone, so it is also drawn while a direct-to is active.
  if (p.plan.active) return draw_cdi_bar(p);
  p.text(p.s.rows[0], fuel_plan ? "No Active Rte" : "No Active Route", PLAT_DT_CENTER);
}

// ---- Nav Summary ---------------------------------------------------------------------------

void draw_nav_summary(Painter& p) {
  gps_state& s = p.s;
  p.page_font(title_height(s));
  p.use_text_colour();
  DtoEntryBlock& e = s.entry;
  // This has to come before the title and the rows: the lookup refreshes `dup_mode`, the match
  // figures and `nav_found`, and all of them are read below. Run later, it would leave the page
  // one draw behind the typed identifier.
  if (e.dto_entry && e.ident_entry.lookup_pending) keys::entry_lookup(s);

  if (e.dto_entry && e.ident_entry.dup_mode) {
    char title[kText];
    std::snprintf(title, sizeof title, "%s%d%s%d", "Duplicate Wpt ", e.ident_entry.dup_number,
                  " of ", e.ident_entry.match_count);
    p.text(s.rows[0], title, PLAT_DT_CENTER);
  } else {
    draw_title_row(p, false);
  }

  // A direct-to, being entered or active, takes precedence over the host plan. If its waypoint is
  // not found the page shows dashes and does not fall back to the plan's figures.
  const bool direct = e.dto_entry || e.dto_active;
  const bool found = s.nav_found;
  const HostPlan& plan = p.plan;
  Rows6 r;

  bool course_known = false;
  int32_t course = 0;
  if (direct && found) {
    const gpsnav::Bearing b =
        gpsnav::bearing_to(present(s), navdb::dir_record_latitude(s.found_record),
                           navdb::dir_record_longitude(s.found_record), s.sim.variation);
    // Drawing this page also updates shared state: the confirmation page reads `entry_course`, and
    // the fuel plan and the map column read the target's distance.
    e.entry_course = b.magnetic_deg;
    s.dto_target.distance = b.distance_nm;
    if (finite(b.distance_nm))
      std::snprintf(r.text[1], kText, "%s%7.2f%s", "Dis ", b.distance_nm, " nm");
    else
      std::snprintf(r.text[1], kText, "%s%s", "Dis ----.--", " nm");
    course_known = finite(e.entry_course);
    course = gpsnav::round_half_up(e.entry_course);
    // The stored course is rounded too, because the confirmation page truncates it: 41.6 becomes
    // 42 on both pages, where truncating the raw value would show 41. A course that is not finite
    // is kept as it is, so that page can detect it and show dashes.
    if (course_known) e.entry_course = course;
  } else if (direct) {
    std::snprintf(r.text[1], kText, "%s%s", "Dis ----.--", " nm");
  } else if (plan.active) {
    std::snprintf(r.text[1], kText, "%s%7.2f%s", "Dis ", plan_distance_nm(plan), " nm");
    course_known = plan_course(s, course);
  } else {
    std::snprintf(r.text[1], kText, "%s%s", "Dis ----.--", " nm");
  }
  // Desired track and bearing print the same number: the bearing to the waypoint for a direct-to,
  // the host's desired track for a plan.
  degrees_text(r.text[2], "Dtk  ", course_known, course);
  degrees_text(r.text[5], "Brg  ", course_known, course);

  if (e.dto_entry) {
    std::snprintf(r.text[3], kText, "Go to:");
  } else if (e.dto_active) {
    // The precision limits the output to five characters and also keeps printf from reading
    // further than that in search of a NUL.
    std::snprintf(r.text[3], kText, "%s%.5s", "Go to: ", s.dto_target.ident);
  } else if (plan.active) {
    char from[kHostIdentBytes + 1], to[kHostIdentBytes + 1];
    host_ident(plan, plan.active_index - 1, from);
    host_ident(plan, plan.active_index, to);
    std::snprintf(r.text[3], kText, "%s%s%s", from, " --> ", to);
  } else {
    std::snprintf(r.text[3], kText, "_____ --> _____");
  }

  if (finite(s.sim.ground_speed))
    std::snprintf(r.text[4], kText, "%s%03d%s", "Gs: ", trunc_int(s.sim.ground_speed), " kt");
  else
    std::snprintf(r.text[4], kText, "%s%s", "Gs: ---", " kt");

  int32_t track = gpsnav::round_half_up(s.track);
  // Rounding can reach 360, for example from 359.7, and north is shown as 000 here.
  if (track == 360) track = 0;
  degrees_text(r.text[6], "Trk ", finite(s.track), track);

  draw_rows(p, r, s.cursor_on ? s.cursor_row + 1 : 0);
  // Row 3 ends after "Go to:" during entry; the identifier is drawn separately, cell by cell, once
  // the rows are done, so it lies on top of them.
  if (e.dto_entry) draw_entry_field(p);
}

// ---- Position ---------------------------------------------------------------------------------

void draw_position(Painter& p) {
  gps_state& s = p.s;
  p.page_font(title_height(s));
  p.use_text_colour();
  draw_title_row(p, false);
  const SimValues& v = s.sim;
  char text[kText];

  if (finite(v.altitude))
    std::snprintf(text, sizeof text, "%s%05d%s", "alt ", trunc_int(v.altitude), " ft");
  else
    std::snprintf(text, sizeof text, "%s%s", "alt -----", " ft");
  p.text(row_rect(s, 1), text, PLAT_DT_LEFT);

  if (s.config.clock_local)
    std::snprintf(text, sizeof text, "%s%02d%s%02d%s", " TIME ", v.local_hour, ":", v.local_minute,
                  " Lcl");
  else
    std::snprintf(text, sizeof text, "%s%02d%s%02d%s", " TIME ", v.utc_hour, ":", v.utc_minute,
                  " Utc");
  p.text(row_rect(s, 4), text, PLAT_DT_LEFT, true);

  const gpsnav::Position here = present(s);
  char lat[kCoordinate], lon[kCoordinate];
  // The two spaces in the latitude's tail separate it from the longitude, since both go into one
  // text. That text starts in left row 2 and is drawn unclipped, so it can run on into the right
  // column, where this page leaves row 5 empty.
  coordinate_text(lat, here.lat_deg, true, "%s%03d%s%05.2f%s", "'  ");
  coordinate_text(lon, here.lon_deg, false, "%s%03d%s%05.2f%s", "'");
  std::snprintf(text, sizeof text, "%s%s", lat, lon);
  p.text(row_rect(s, 2), text, PLAT_DT_LEFT, true);

  // NaN already fails the comparison; the finite test is there for infinity. Both show as calm.
  if (v.wind_speed >= 0.5 && finite(v.wind_speed)) {
    const double dir = s.config.wind_true ? v.wind_dir_true : v.wind_dir_mag;
    std::snprintf(text, sizeof text, "%s%03d%s%03d%s", "Wind: ", trunc_int(dir), "\xB0 at ",
                  trunc_int(v.wind_speed), " kt");
  } else {
    std::snprintf(text, sizeof text, "Wind: Calm");
  }
  p.text(row_rect(s, 3), text, PLAT_DT_LEFT, true);
}

// ---- Nav Menu -----------------------------------------------------------------------------------

void draw_nav_menu(Painter& p) {
  gps_state& s = p.s;
  p.page_font(row_height(s));
  p.use_text_colour();
  // The title has to be drawn here, before the switch, because the functions below fill only the
  // six rows. A `menu_function` without a case shows the title alone.
  draw_title_row(p, s.menu_function == menu_fuel);
  Rows6 r;
  switch (s.menu_function) {
    case menu_list: {
      static const char* const kItems[6] = {"Appr Time?", "Trip Time?", "Fuel Plan?",
                                            "Clock?",     "Wind/Temp?", "Mag Var?"};
      // The items run down the left column and then the right, so item 3, "Clock?", is row 4 at
      // the top right. `cursor_row` follows the same numbering from 0 to 5.
      for (int i = 0; i < 6; ++i) std::snprintf(r.text[i + 1], kText, "%s", kItems[i]);
      r.right_align = PLAT_DT_LEFT;
      draw_rows(p, r, s.cursor_on ? s.cursor_row + 1 : 0);
      return;
    }
    case menu_approach:
      return draw_approach_time(p, r);
    case menu_trip:
      return draw_trip_time(p, r);
    case menu_fuel:
      return draw_fuel_plan(p, r);
    case menu_clock:
      return draw_clock(p, r);
    case menu_wind:
      return draw_wind_temp(p, r);
    case menu_magvar:
      return draw_mag_var(p, r);
    default:
      return;
  }
}

// ---- Route page
// ------------------------------------------------------------------------------------

void draw_route(Painter& p) {
  gps_state& s = p.s;
  p.page_font(row_height(s));
  p.use_text_colour();
  draw_title_row(p, false);
  const HostPlan& plan = p.plan;

  const plat_rect& header = row_rect(s, 4);
  const char* column0 = s.config.route_cum ? "Cum" : "Leg";
  const char* column1 = s.config.route_ete ? "Ete" : "eta";
  if (s.cursor_on && s.route_col == 0)
    p.highlighted(header, column0, PLAT_DT_LEFT, false);
  else
    p.text(header, column0, PLAT_DT_LEFT);
  if (s.cursor_on && s.route_col == 1)
    p.highlighted(header, column1, PLAT_DT_RIGHT, true);
  else
    p.text(header, column1, PLAT_DT_RIGHT);

  // While the plan is not known only the title and the column headers appear; "No Active Rte" is
  // kept for a plan known to be inactive.
  if (!plan.known) return;
  char text[kText];
  if (!plan.active) {
    p.text(row_rect(s, 1), "No Active Rte", PLAT_DT_LEFT);
    for (int row = 2; row <= 3; ++row) {
      p.text(row_rect(s, row + 3), "----.- nm", PLAT_DT_LEFT);
      p.text(row_rect(s, row + 3), "--:--", PLAT_DT_RIGHT);
      std::snprintf(text, sizeof text, "%s%s", "    ", "-----");
      p.text(row_rect(s, row), text, PLAT_DT_LEFT);
    }
    return;
  }

  char a[kHostIdentBytes + 1], b[kHostIdentBytes + 1];
  host_ident(plan, plan.active_index - 1, a);
  host_ident(plan, plan.active_index, b);
  std::snprintf(text, sizeof text, "%s%s%s", a, " -> ", b);
  p.text(row_rect(s, 1), text, PLAT_DT_LEFT);

  // Two waypoints to a screen, rounded up: five waypoints need (5 + 1) / 2 = 3 screens.
  const int32_t screens = (plan.count + 1) / 2;
  const int32_t screen = s.list_row + 1;
  const double to_active = plan_distance_nm(plan);
  for (int slot = 0; slot < 2; ++slot) {
    // `list_row` is the screen counted from 0. With `list_row` 1, `screen` is 2 and the slots show
    // waypoints 2 and 3. The 64-bit type keeps the doubling from overflowing, and the check below
    // leaves the second slot blank when an odd count ends on this screen.
    const int64_t index = int64_t(screen) * 2 - 2 + slot;
    if (index < 0 || index >= plan.count) continue;
    const int32_t e = int32_t(index);
    const plat_rect& left = row_rect(s, 2 + slot);
    const plat_rect& right = row_rect(s, 5 + slot);
    host_ident(plan, e, a);
    std::snprintf(text, sizeof text, "%s%s", "    ", a);
    p.text(left, text, PLAT_DT_LEFT);

    // Waypoints before the active one show dashes. In leg mode so does waypoint 0, because no leg
    // leads to it; this test also keeps `e - 1` below from becoming -1. Cumulative distances are
    // measured from waypoint 0, not from the aircraft.
    if (e < plan.active_index)
      std::snprintf(text, sizeof text, "----.- nm");
    else if (!s.config.route_cum && e == 0)
      std::snprintf(text, sizeof text, "---.- nm");
    else
      std::snprintf(text, sizeof text, "%6.1f%s",
                    plan_distance(plan, s.config.route_cum ? 0 : e - 1, e), " nm");
    p.text(right, text, PLAT_DT_LEFT);

    if (e == plan.active_index) {
      // The arrow marks the active waypoint and sits in the space made by the four blanks before
      // the identifier. Its shaft scales with the screen, but the head is a fixed 4 pixels.
      p.select_pen(s.objects.text_pen);
      const int32_t y = (left.top + left.bottom) / 2;
      const int32_t tip = left.left + p.px(26);
      p.line(left.left + p.px(16), y, tip, y);
      p.line(tip, y, tip - 4, y - 4);
      p.line(tip, y, tip - 4, y + 4);
    }

    if (e < plan.active_index || e == 0) {
      std::snprintf(text, sizeof text, "--:--");
    } else {
      // Time is counted from the aircraft: the distance still to go to the active waypoint plus
      // the plan's distance from there to this one. With 12 miles to go and 30 beyond, a ground
      // speed of 120 knots makes 42 miles 21 minutes.
      const gpsnav::RouteTime t = gpsnav::route_time_text(
          to_active + plan_distance(plan, plan.active_index, e), s.sim.ground_speed, s.sim.utc_hour,
          s.sim.utc_minute, s.sim.summer_time != 0);
      std::snprintf(text, sizeof text, "%5s", s.config.route_ete ? t.ete : t.eta);
    }
    p.text(right, text, PLAT_DT_RIGHT);
  }
  if (screens > 1)
    p.scroll_arrows(s.list_row <= 0 ? 0 : s.list_row >= screens - 1 ? 2 : 1, s.left_arrow_box);
}

// ---- Direct-to confirmation
// -----------------------------------------------------------------------

void draw_dto_confirm(Painter& p) {
  gps_state& s = p.s;
  p.page_font(title_height(s));
  p.use_text_colour();
  draw_title_row(p, false);
  char text[kText];
  char kind[navdb::kDirRecordKindBytes + 1], ident[navdb::kIdentMax + 1];
  // The page shows whatever record the last identifier lookup left in `found_record`; it runs no
  // lookup of its own.
  navdb::dir_record_kind(s.found_record, kind);
  navdb::dir_record_ident(s.found_record, ident);
  std::snprintf(text, sizeof text, "%s%s%s%s", "Go to ", kind, ": ", ident);
  p.text(row_rect(s, 1), text, PLAT_DT_LEFT, true);

  char where[kCoordinate];
  coordinate_text(where, navdb::dir_record_latitude(s.found_record), true, "%2s%03d%s%05.2f%s",
                  "'");
  p.text(row_rect(s, 2), where, PLAT_DT_LEFT);
  coordinate_text(where, navdb::dir_record_longitude(s.found_record), false, "%2s%03d%s%05.2f%s",
                  "'");
  p.text(row_rect(s, 5), where, PLAT_DT_LEFT);
  p.text(row_rect(s, 3), "Auto", PLAT_DT_LEFT);
  // The course is the one Nav Summary stored, already rounded there, so truncating it loses
  // nothing.
  degrees_text(text, "Crs ", finite(s.entry.entry_course), trunc_int(s.entry.entry_course));
  p.text(row_rect(s, 6), text, PLAT_DT_LEFT);

  // The box is placed from the surface's real right edge and sized by the current font, so
  // page_font must have run first. It is four average characters wide for the three of "OK?",
  // which leaves a margin.
  const int32_t right = s.surface_w - p.px(10);
  const plat_rect ok{right - 4 * p.average_char_width(), p.py(60), right, p.py(78)};
  plat_draw_fill_rect(p.surface, &ok, s.objects.text_brush);
  plat_draw_set_text_colour(p.surface, p.background_colour());
  p.text(ok, "OK?", PLAT_DT_CENTER);
  p.use_text_colour();
}

// ---- Setup pages
// ----------------------------------------------------------------------------------

void draw_setup(Painter& p) {
  gps_state& s = p.s;
  p.page_font(row_height(s));
  p.use_text_colour();
  draw_title_row(p, false);
  // The caption goes into row 1 and the helper fills rows 2, 3, 5 and 6. Row 4 stays empty, which
  // leaves room for the long arrival caption to run on unclipped.
  switch (s.setup_page) {
    case setup_map:
      p.text(row_rect(s, 1), "Map Setup:", PLAT_DT_LEFT);
      return draw_map_setup(p);
    case setup_display:
      p.text(row_rect(s, 1), "Display Setup:", PLAT_DT_LEFT);
      return draw_display_setup(p);
    case setup_arrival:
      p.text(row_rect(s, 1), "Arvl Alarm/Trip Timer:", PLAT_DT_LEFT, true);
      return draw_arrival_setup(p);
    default:
      return;
  }
}

// ---- Map page: its data column ------------------------------------------------------------------

void draw_map_frame(Painter& p) {
  gps_state& s = p.s;
  map::draw_aircraft(p);
  p.page_font(p.py(20));
  p.use_text_colour();
  p.select_pen(s.objects.text_pen);
  p.line(p.px(80), 0, p.px(80), s.surface_h);

  const HostPlan& plan = p.plan;
  const DtoEntryBlock& e = s.entry;
  // These buffers start uninitialised, so each branch below must write rows 0 and 1 and settle
  // `known`, which in turn decides rows 2 and 3. A new branch has to do the same.
  char rows[4][kText];
  bool known = true;
  int32_t course = 0;
  // An active direct-to wins over the host plan, as on Nav Summary, but an identifier still being
  // entered has no effect here.
  if (e.dto_active) {
    std::snprintf(rows[0], kText, "%.5s", s.dto_target.ident);
    if (finite(s.dto_target.distance))
      std::snprintf(rows[1], kText, "%4.1f%s", s.dto_target.distance, " nm");
    else
      std::snprintf(rows[1], kText, "----.- nm");
    known = finite(s.dto_target.course);
    course = trunc_int(s.dto_target.course);
  } else if (plan.active) {
    char ident[kHostIdentBytes + 1];
    host_ident(plan, plan.active_index, ident);
    std::snprintf(rows[0], kText, "%s", ident);
    std::snprintf(rows[1], kText, "%4.1f%s", plan_distance_nm(plan), " nm");
    known = plan_course(s, course);
  } else {
    std::snprintf(rows[0], kText, "-----");
    std::snprintf(rows[1], kText, "----.- nm");
    known = false;
  }
  if (known) {
    // Both rows print the same course; the TRK row does not use the aircraft's own track in
    // `s.track`.
    std::snprintf(rows[2], kText, "%03d%s%s", course, kDeg, " BRG");
    std::snprintf(rows[3], kText, "%03d%s%s", course, kDeg, " TRK");
  } else {
    std::snprintf(rows[2], kText, "---%s BRG", kDeg);
    std::snprintf(rows[3], kText, "---%s TRK", kDeg);
  }
  for (int i = 0; i < 4; ++i) {
    // Four rows of 20 units, matching the font height set above, fill the column left of the
    // dividing line at 80.
    const plat_rect box{p.px(5), p.py(20.0 * i), p.px(80), p.py(20.0 * i + 20)};
    p.text(box, rows[i], PLAT_DT_LEFT);
  }
  map::draw_content(p);
}

}  // namespace screen_impl
}  // namespace gps
