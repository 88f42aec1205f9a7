/*
 * Turns simulator and host readings into courses, distances, times, fuel figures, dates and
 * display texts. Positions are converted to radians, great_circle gives the central angle, and
 * initial_course needs that same angle to give the course; route_distance sums such angles leg by
 * leg, and fuel_at_dest builds on that sum. No state is held here: the trip timer and stopwatch
 * live in structs the caller owns and passes to each start, tick and reset. Many range tests are
 * written negated, as in !(x > 0), so that a NaN falls into the dashed or zero branch.
 */
#include "gps/nav/nav.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace gpsnav {

namespace {

// Keeps a cosine inside acos's domain; a NaN (from NaN inputs) counts as 1.
double clamp_unit(double x) {
  if (x > 1.0) return 1.0;
  if (x < -1.0) return -1.0;
  if (x != x) return 1.0;
  return x;
}

void copy_text(char* out, size_t size, const char* text) {
  if (out && size > 0) std::snprintf(out, size, "%s", text);
}

// Whole hours and minutes of a time in hours, with the minute carry.
void split_hours(double hours, int32_t& whole, int32_t& minutes) {
  whole = to_int(hours);
  // Rounding can reach 60: 1.995 h leaves 59.7 minutes, which becomes 60 and is carried to give
  // 2:00 rather than 1:60.
  minutes = round_half_up((hours - whole) * 60.0);
  if (minutes == 60) {
    minutes = 0;
    ++whole;
  }
}

// Hours and minutes for the endurance and reserve texts: truncated, each capped.
// The hours come out of metres, miles per gallon and gallons per hour, so a
// round time arrives a hair short (3.4999999999999996 h for 3:30); it is put
// on the nearest millionth of a minute first, so only a real fraction of a
// minute is cut.
void hours_minutes_text(char* out, size_t size, double hours) {
  double minutes = hours * 60.0;
  // Beyond 1e9 minutes the snap is pointless, since the hours are capped at 99 anyway; infinity
  // and NaN skip it too.
  if (std::fabs(minutes) < 1e9) minutes = std::round(minutes * 1e6) / 1e6;
  int32_t h = to_int(minutes / 60.0);
  if (h > 99) h = 99;
  double rest = minutes - 60.0 * h;
  // Once the hours are capped, the remainder can be far above an hour, so it is held at 59 and the
  // text stops at 99:59.
  if (rest > 59) rest = 59;
  std::snprintf(out, size, "%2d%s%02d", h, ":", to_int(rest));
}

}  // namespace

int32_t round_half_up(double x) {
  int32_t whole = to_int(x);
  // The INT32_MAX test keeps the increment from overflowing after to_int has saturated.
  if (x - whole >= 0.5 && whole < INT32_MAX) ++whole;
  return whole;
}

double ground_speed_knots(double token551) { return double(float(token551) * kGroundSpeedFactor); }

// One correction each way is enough for a direction in 0..360 and a variation within a turn: 350
// less -20 is 370, shown as 10. Exactly 360 stays 360.
double magnetic_wind_direction(double true_dir, double variation) {
  double w = true_dir - variation;
  if (w > 360) w -= 360;
  if (w < 0) w += 360;
  return w;
}

// 7.6 becomes 8.6, which truncates to 8, while 7.4 is left alone. Negative values have a negative
// fraction and pass unchanged.
double bump_half_up(double x) {
  double fraction = x - std::trunc(x);
  return fraction >= 0.5 ? x + 1 : x;
}

Position present_position(double token71, double token72) {
  double lon = token72 / kLongitudeUnits;
  // Longitudes past 180 become west-negative: 270 turns into -90.
  if (lon > 180) lon -= 360;
  return position_from_degrees(token71 / kLatitudeUnits, lon);
}

Position position_from_degrees(double lat_deg, double lon_deg) {
  return {lat_deg, lon_deg, lat_deg / kDegPerRad, lon_deg / kDegPerRad};
}

double great_circle(double lat0, double lon0, double lat1, double lon1) {
  return great_circle(sin_cos(lat0), lon0, lat1, lon1);
}

double initial_course(double lat0, double lon0, double lat1, double lon1, double angle) {
  return initial_course(sin_cos(lat0), lat0, lon0, lat1, lon1, angle);
}

SinCos sin_cos(double angle) { return {std::sin(angle), std::cos(angle)}; }

// Spherical law of cosines. For points that nearly coincide, rounding can push the cosine just
// above 1, where acos would give NaN, hence the clamp.
double great_circle(const SinCos& lat0, double lon0, double lat1, double lon1) {
  double c = lat0.sin * std::sin(lat1) + lat0.cos * std::cos(lat1) * std::cos(lon1 - lon0);
  return std::acos(clamp_unit(c));
}

double initial_course(const SinCos& sc0, double lat0, double lon0, double lat1, double lon1,
                      double angle) {
  double cos_lat0 = sc0.cos;
  double denominator = std::sin(angle) * cos_lat0;
  // The unit's degree constant puts "90 degrees" a hair past the pole, so the
  // test is for a cosine this small, not for zero.
  if (std::fabs(cos_lat0) < 1e-7) {
    // From a pole every way is south (north pole) or north (south pole).
    return lat0 > 0 ? kPiCourse : 0.0;
  }
  if (denominator == 0 || !std::isfinite(denominator)) return 0.0;  // same or opposite point
  // Solves the spherical triangle for the cosine of the course; the divisor was checked above, as
  // it vanishes when the points coincide.
  double t = clamp_unit((std::sin(lat1) - std::cos(angle) * sc0.sin) / denominator);
  // acos covers only half a turn and cannot tell east from west. A negative sine means point 1
  // lies to the east, so the angle stands; otherwise it is mirrored, and a point due north comes
  // out near a full turn instead of 0.
  if (std::sin(lon0 - lon1) < 0) return std::acos(t);
  return kFullTurn - std::acos(t);
}

Bearing bearing_to(const Position& from, double lat_deg, double lon_deg, double variation_deg) {
  double lat1 = lat_deg / kDegPerRad;
  double lon1 = lon_deg / kDegPerRad;
  double angle = great_circle(from.lat_rad, from.lon_rad, lat1, lon1);
  double course =
      initial_course(from.lat_rad, from.lon_rad, lat1, lon1, angle) * kDegPerRad - variation_deg;
  if (course < 0) course += 360;
  // Must follow the addition above: a tiny negative course plus 360 rounds to exactly 360, which
  // has to become 0.
  if (course >= 360) course -= 360;
  if (!std::isfinite(course)) course = 0;
  return {course, angle * kNmPerRad};
}

double host_latitude_rad(int64_t raw) {
  // Clearing the low 16 bits of a two's complement value rounds it down, so -1 becomes -65536. The
  // result is in radians, whereas the longitude below is in degrees.
  return double(raw & ~int64_t(0xFFFF)) * 3.656655283481889e-17;
}

double host_longitude_deg(int64_t raw) {
  return double(raw & ~int64_t(0xFFFF)) * (1.0 / 4294967296.0) * 8.381903171539307e-08;
}

double true_airspeed(double temp_c, double mach) {
  // Removes the ram temperature rise in kelvin before the square root. At -20 C and mach 0.8,
  // 253.15 / 1.128 is about 224.4, giving about 467.
  double ratio = (temp_c + 273.15) / (mach * (mach * 0.2) + 1);
  if (!(ratio > 0)) return 0;  // below absolute zero or NaN: no airspeed to speak of
  return std::sqrt(ratio) * mach * 39;
}

double wind_track(double heading, double wind_dir_mag, double wind_speed, double ias, double tas) {
  if (!(ias >= 100)) return heading;
  double h = heading * kPiTrack / 180;
  double w = wind_dir_mag * kPiTrack / 180;
  // The drift is the angle between the crosswind and the airspeed less the head wind. Heading 360
  // with 50 kt from 270 and a true airspeed of 200 gives atan2(50, 200), so a track of about 14.
  double drift = std::atan2(wind_speed * std::sin(h - w), tas - wind_speed * std::cos(h - w));
  double track = std::fmod(h + drift, 2 * kPiTrack) * 180 / kPiTrack;
  // fmod keeps the sign of its first operand, so a small heading with left drift comes out
  // negative.
  if (track < 0) track += 360;
  return std::isfinite(track) ? track : heading;
}

TrackState present_track(double heading, double wind_dir_mag, double wind_speed, double ias,
                         double tas, int orientation) {
  TrackState out;
  if (wind_speed >= 1) {
    out.track = wind_track(heading, wind_dir_mag, wind_speed, ias, tas);
    out.map_up = orientation == heading_up ? heading : orientation == north_up ? 0 : out.track;
  } else {
    out.track = heading;
    out.map_up = orientation == north_up ? 0 : heading;
  }
  // Done after map_up is set, so a north track reads 360 while a track-up map still gets 0.
  if (out.track == 0) out.track = 360;
  return out;
}

int32_t steer_heading(double heading, double course, double track) {
  // Shifts the heading by the track error and so keeps the present drift angle: heading 100, track
  // 105 and course 95 give 90.
  return round_half_up(heading + (course - track));
}

double wind_component(double heading, double wind_dir, double wind_speed) {
  double c = std::cos(wind_dir * kPiWind / 180 - heading * kPiWind / 180) * wind_speed;
  return std::isfinite(c) ? c : 0;
}

double route_distance(RoutePointReader read, const void* route, int32_t count, bool plan_active,
                      int32_t from, int32_t to) {
  if (!plan_active || !read || from >= to) return 0;
  // The indices come from the host's block: stay inside its array.
  if (from < 0) from = 0;
  // The loop reads waypoint i + 1, so the last index it may touch is count - 1. An empty route
  // makes this -1 and the sum stays 0.
  if (to > count - 1) to = count - 1;
  double sum = 0;
  RoutePoint a{}, b{};
  for (int32_t i = from; i < to; ++i) {
    read(route, i, a);
    read(route, i + 1, b);
    sum += great_circle(a.lat_rad, a.lon_rad, b.lat_rad, b.lon_rad) * kNmPerRad;
  }
  return sum;
}

// An active plan without waypoints gives -1, which is why callers test for fewer than 1 leg.
int32_t route_legs(bool plan_active, int32_t waypoints) { return plan_active ? waypoints - 1 : 0; }

double ete_hours(bool dto_active, double dto_time_to_go, bool plan_active, double host_metres,
                 double ground_speed) {
  if (dto_active) return dto_time_to_go;
  if (plan_active) return host_metres * kNmPerMetre / ground_speed;
  return 0;
}

void ete_text(char* out, size_t size, double hours) {
  if (!out || size == 0) return;
  if (hours > kMaxHours) hours = kMaxHours;  // also a division by a ground speed of 0
  // Comes after the cap, so infinite hours show as 99:59 while NaN, which passes the cap
  // untouched, gets the dashes.
  if (!(hours > 0)) {
    copy_text(out, size, "--:--");
    return;
  }
  int32_t whole, minutes;
  split_hours(hours, whole, minutes);
  std::snprintf(out, size, "%02d%s%02d", whole, ":", minutes);
}

RouteTime route_time_text(double distance_nm, double ground_speed, int32_t utc_hour,
                          int32_t utc_minute, bool summer_time) {
  RouteTime out;
  // Without a positive ground speed the time is the cap rather than a division by zero.
  double hours = ground_speed > 0 ? distance_nm / ground_speed : kMaxHours;
  if (hours > kMaxHours) hours = kMaxHours;
  if (hours != hours) hours = 0;
  int32_t whole, minutes;
  split_hours(hours, whole, minutes);
  if (hours > 0) {
    std::snprintf(out.ete, sizeof out.ete, "%02d%s%02d", whole, ":", minutes);
  } else {
    copy_text(out.ete, sizeof out.ete, "--:--");
  }
  // In 64 bits: the host's clock words may hold anything, and 99 hours on top
  // of the largest must not wrap into another time.
  int64_t hour = int64_t(whole) + utc_hour + (summer_time ? 1 : 0);
  int64_t minute = int64_t(minutes) + utc_minute;
  // 150 nm at 100 kt from 22:45 with summer time gives hour 24 and minute 75, carried to 25:15 and
  // shown as 01:15.
  if (minute > 59) {
    hour += minute / 60;
    minute %= 60;
  }
  if (hour > 23) hour %= 24;  // the same as taking 24 off until it is at most 23
  std::snprintf(out.eta, sizeof out.eta, "%02d%s%02d", int(hour), ":", int(minute));
  return out;
}

double plan_speed(int32_t plan_gs, double ground_speed) {
  // -1 selects the live ground speed; any other setting, 0 included, is used as it is.
  return plan_gs == -1 ? ground_speed : plan_gs;
}

// The 0 returned without flow acts as a marker: endurance_range_text shows dashes for it and
// fuel_at_dest subtracts no burn.
double miles_per_gallon(double speed, double flow) { return flow > 0 ? speed / flow : 0; }

void endurance_time_text(char* out, size_t size, double fuel, double flow) {
  if (!out || size == 0) return;
  if (!(flow >= 0.1)) {
    std::snprintf(out, size, "%6s", "------");
    return;
  }
  hours_minutes_text(out, size, fuel / flow);
}

void endurance_range_text(char* out, size_t size, double fuel, double mpg) {
  if (!out || size == 0) return;
  double range = fuel * mpg;
  if (range > 0) {
    // The cap keeps the number within the six-character field.
    if (range > 9999.9) range = 9999.9;
    std::snprintf(out, size, "%6.1f", range);
  } else {
    std::snprintf(out, size, "%6s", "----.-");
  }
}

int32_t fuel_subject(int32_t plan_mode) { return plan_mode == 0 ? 0 : plan_mode == 1 ? 1 : 2; }

// Finds the distance to the subject, takes the burn off the fuel on board, then gives the rest as
// gallons or time. With 40 gallons, 10 mpg and 150 nm, 25 gallons remain; at 10 gallons per hour
// that reads 2:30.
double fuel_at_dest(const FuelPlan& plan, bool want_fuel, char* text, size_t size) {
  char scratch[16];
  if (!text || size == 0) {
    // A caller wanting only the number may pass no buffer; the writes below then land here.
    text = scratch;
    size = sizeof scratch;
  }
  text[0] = 0;
  double d;
  switch (fuel_subject(plan.plan_mode)) {
    case 0:
      d = plan.dto_distance;
      break;
    case 1:
      if (plan.legs < 1) {
        copy_text(text, size, "---.-");
        return -1;
      }
      // host_distance reaches only the active waypoint, so the legs from there to the last one are
      // added.
      d = plan.host_distance + route_distance(plan.read_point, plan.route, plan.count,
                                              plan.plan_active, plan.active, plan.count - 1);
      break;
    default: {
      int32_t leg = plan.plan_mode - 1;
      // A leg index below the active waypoint has already been passed and has no arrival fuel. One
      // equal to it needs host_distance alone.
      if (plan.legs < 1 || leg < plan.active) {
        copy_text(text, size, "---.-");
        return -1;
      }
      d = plan.host_distance + route_distance(plan.read_point, plan.route, plan.count,
                                              plan.plan_active, plan.active, leg);
      break;
    }
  }
  double f = plan.fuel - (plan.mpg != 0 ? d / plan.mpg : 0);
  if (!(f >= 0)) f = 0;
  if (d == 0) {
    copy_text(text, size, "---.-");
    return -1;
  }
  // Returns ahead of the flow test because an amount of fuel needs no flow; the text stays empty.
  if (want_fuel) return f;
  if (!(plan.flow >= 0.1)) {
    std::snprintf(text, size, "%6s", "---.-");
    return 0;
  }
  hours_minutes_text(text, size, f / plan.flow);
  return f;
}

int32_t month_length(int32_t month, int32_t leap_token) {
  static const int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 0 || month > 11) return 31;
  // Month 1 is February, as months count from 0.
  if (month == 1 && leap_token % 4 == 0) return 29;
  return kDays[month];
}

// Takes whole months off the day of the year: day 60 becomes 29 February when leap_token is a
// multiple of 4, otherwise 1 March.
Date utc_date(int32_t day_of_year, int32_t leap_token, int32_t year) {
  Date out{day_of_year, 0, year};
  // A day past the year's end stays in December rather than running off the table.
  while (out.month < 11 && out.day > month_length(out.month, leap_token)) {
    out.day -= month_length(out.month, leap_token);
    ++out.month;
  }
  if (out.day > month_length(out.month, leap_token)) out.day = month_length(out.month, leap_token);
  if (out.day < 1) out.day = 1;
  return out;
}

// Walks the clock hour by hour from UTC to local time and moves the date at each midnight. The
// sign of the longitude picks the direction, since the hours alone fit both: UTC 22 to local 3 in
// the east passes midnight forward into the next day.
Date local_date(const Date& utc, int32_t leap_token, int32_t utc_hour, int32_t local_hour,
                double longitude) {
  Date d = utc;
  // Hours outside the clock would never meet: show the UTC date then.
  if (utc_hour < 0 || utc_hour > 23 || local_hour < 0 || local_hour > 23) return d;
  int32_t hour = utc_hour;
  for (int step = 0; step < 24 && hour != local_hour; ++step) {
    if (longitude > 0) {
      if (++hour == 24) {
        hour = 0;
        if (++d.day > month_length(d.month, leap_token)) {
          d.day = 1;
          if (++d.month > 11) {
            d.month = 0;
            ++d.year;
          }
        }
      }
    } else {
      if (--hour == -1) {
        hour = 23;
        if (--d.day < 1) {
          if (--d.month < 0) {
            d.month = 11;
            --d.year;
          }
          // The month has to be stepped back first, because the new day is the last one of the
          // previous month.
          d.day = month_length(d.month, leap_token);
        }
      }
    }
  }
  return d;
}

bool trip_should_start(int32_t trip_start_gs, double ground_speed) {
  return trip_start_gs == -1 || ground_speed > trip_start_gs;
}

// Keeps the accumulated hours and minutes, which only trip_reset clears. Setting last_minute makes
// the first step wait for the next change of minute.
void trip_start(TripTimer& timer, int32_t local_hour, int32_t local_minute) {
  timer.depart_hour = local_hour;
  timer.depart_minute = local_minute;
  timer.last_minute = local_minute;
  timer.running = true;
}

void trip_tick(TripTimer& timer, bool paused, int32_t local_minute) {
  if (!timer.running || paused || local_minute == timer.last_minute) return;
  if (++timer.minutes == 60) {
    timer.minutes = 0;
    if (++timer.hours == 100) {
      // At the limit the timer freezes on 99:59 and stops instead of wrapping.
      timer.hours = 99;
      timer.minutes = 59;
      timer.running = false;
    }
  }
  timer.last_minute = local_minute;
}

// Leaves running and last_minute alone, so a running timer counts on from zero.
void trip_reset(TripTimer& timer, int32_t local_hour, int32_t local_minute) {
  timer.hours = 0;
  timer.minutes = 0;
  timer.depart_hour = local_hour;
  timer.depart_minute = local_minute;
}

void stopwatch_start(Stopwatch& watch, uint32_t tick) {
  if (watch.running) return;
  watch.start_tick = tick;
  // Restarting the reference here keeps the time spent stopped out of the count; the elapsed
  // figures carry on.
  watch.last_tick = tick;
  watch.running = true;
  watch.started = true;
}

void stopwatch_stop(Stopwatch& watch) { watch.running = false; }

void stopwatch_reset(Stopwatch& watch) {
  watch.hours = 0;
  watch.minutes = 0;
  watch.seconds = 0;
}

void stopwatch_tick(Stopwatch& watch, bool paused, uint32_t clock) {
  // The unsigned difference survives the tick counter's wrap: from 0xFFFFFF00 to 0x300 is 1024.
  // Each call adds at most one second.
  if (!watch.running || paused || uint32_t(clock - watch.last_tick) < 1000) return;
  if (++watch.seconds > 59) {
    watch.seconds = 0;
    if (++watch.minutes > 59) {
      watch.minutes = 0;
      if (++watch.hours > 99) {
        watch.hours = 0;
        watch.minutes = 0;
        watch.seconds = 0;
      }
    }
  }
  watch.last_tick = clock;
}

bool arrival_pause_due(bool dto_active, int32_t pause_at_nm, double distance_nm) {
  // A setting of 0 turns the pause off, even at distance 0.
  return dto_active && pause_at_nm != 0 && pause_at_nm >= distance_nm;
}

}  // namespace gpsnav
