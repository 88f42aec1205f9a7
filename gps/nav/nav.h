// Every number the navigator computes, as pure functions of what the
// simulator and the host's flight plan deliver. The constants are the unit's
// own (single-precision pi and friends) and are part of its behaviour: the
// numbers on the screen depend on them.
//
// Nothing here lets a NaN through to a result that becomes an integer or a
// text: every real that becomes an integer goes through `to_int`, and every
// time text falls back to its capped or dashed form.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gpsnav {

constexpr double kDegPerRad = 57.295779;
constexpr double kPiCourse = 3.1415920257568359;  // the single-precision 3.141592
constexpr double kNmPerRad = 10800.0 / kPiCourse;
constexpr double kFullTurn = 6.2831840515136719;  // the single-precision 6.283184
constexpr double kPiTrack = 3.141592654;
constexpr double kPiWind = 3.1415920257568359;
constexpr double kNmPerMetre = 0.000539956803455724;
constexpr double kLatitudeUnits = 111130.555557;    // token 71 per degree
constexpr double kLongitudeUnits = 781874935307.4;  // token 72 per degree
constexpr float kGroundSpeedFactor = 0.59248f;      // token 551 to knots
constexpr double kMaxHours = 99.99;

// ---- conversions ----------------------------------------------------------------

// Truncation toward zero; NaN gives 0 and values past the 32-bit range stop
// at its ends. The one way a real becomes an integer here.
inline int32_t to_int(double x) {
  if (x != x) return 0;
  if (x >= 2147483647.0) return INT32_MAX;
  if (x <= -2147483648.0) return INT32_MIN;
  return int32_t(x);
}
// Integer part plus one when the fraction is at least 0.5; negative values
// are truncated, so round_half_up(-0.5) is 0.
int32_t round_half_up(double x);

// ---- simulator values --------------------------------------------------------------

// Token 551 in knots, multiplied in single precision as the unit does.
double ground_speed_knots(double token551);
// True wind direction less the variation, brought into 0..360.
double magnetic_wind_direction(double true_dir, double variation);
// Adds 1 when the fraction is at least 0.5 and keeps the fraction, so that a
// later truncation rounds: the unit's wind speed and directions.
double bump_half_up(double x);

// ---- position and great circles --------------------------------------------

struct Position {
  double lat_deg, lon_deg;
  double lat_rad, lon_rad;
};
Position present_position(double token71, double token72);
Position position_from_degrees(double lat_deg, double lon_deg);

// Central angle in radians between two points given in radians.
double great_circle(double lat0, double lon0, double lat1, double lon1);
// True course in radians (0..kFullTurn) from point 0 to point 1 whose central
// angle is `angle`.
double initial_course(double lat0, double lon0, double lat1, double lon1, double angle);
// The same two with the sine and cosine of point 0's latitude given, for a
// caller that measures from one point to many: the same sums, so the same
// results as above.
struct SinCos {
  double sin, cos;
};
SinCos sin_cos(double angle);
double great_circle(const SinCos& lat0, double lon0, double lat1, double lon1);
double initial_course(const SinCos& sc0, double lat0, double lon0, double lat1, double lon1,
                      double angle);

struct Bearing {
  double magnetic_deg;  // 0 up to 360
  double distance_nm;
};
// From present position to a stored position in degrees, with the magnetic
// variation (east positive) taken off.
Bearing bearing_to(const Position& from, double lat_deg, double lon_deg, double variation_deg);

// Host flight-plan waypoints carry fixed-point positions.
double host_latitude_rad(int64_t raw);
double host_longitude_deg(int64_t raw);

// ---- track, steering, airspeed, wind ------------------------------------------

double true_airspeed(double temp_c, double mach);
// Magnetic track corrected for the wind when flying at 100 kt or more.
double wind_track(double heading, double wind_dir_mag, double wind_speed, double ias, double tas);

enum MapOrientation : int { track_up = 0, north_up = 1, heading_up = 2 };
struct TrackState {
  double track;   // degrees; exactly 0 is kept as 360
  double map_up;  // degrees
};
TrackState present_track(double heading, double wind_dir_mag, double wind_speed, double ias,
                         double tas, int orientation);

// Heading for the autopilot: turns the present track onto the course.
int32_t steer_heading(double heading, double course, double track);

// Magnitude of the wind along the heading: positive head wind, negative tail wind.
double wind_component(double heading, double wind_dir, double wind_speed);

// ---- routes and times ------------------------------------------------------------

struct RoutePoint {
  double lat_rad, lon_rad;
};
// Waypoint `index` of `route` into `out`; false where there is none. The
// route is read where it lies (the host's plan), never copied.
using RoutePointReader = bool (*)(const void* route, int32_t index, RoutePoint& out);
// Sum of the legs from waypoint `from` to waypoint `to` of a route of `count`
// waypoints, nautical miles.
double route_distance(RoutePointReader read, const void* route, int32_t count, bool plan_active,
                      int32_t from, int32_t to);
int32_t route_legs(bool plan_active, int32_t waypoints);

// Hours shown in the map's time field.
double ete_hours(bool dto_active, double dto_time_to_go, bool plan_active, double host_metres,
                 double ground_speed);
// "hh:mm" of `hours`, capped at 99:59; "--:--" for no time (0, negative, NaN).
void ete_text(char* out, size_t size, double hours);

struct RouteTime {
  char ete[24];
  char eta[24];
};
RouteTime route_time_text(double distance_nm, double ground_speed, int32_t utc_hour,
                          int32_t utc_minute, bool summer_time);

// ---- fuel ----------------------------------------------------------------------

double plan_speed(int32_t plan_gs, double ground_speed);
double miles_per_gallon(double speed, double flow);
void endurance_time_text(char* out, size_t size, double fuel, double flow);
void endurance_range_text(char* out, size_t size, double fuel, double mpg);

struct FuelPlan {
  double fuel;  // gallons on board
  double flow;  // gallons per hour
  double mpg;
  int32_t plan_mode;            // 0 direct-to, 1 whole route, k+1 route leg k
  double dto_distance;          // nautical miles
  double host_distance;         // nautical miles to the active waypoint
  RoutePointReader read_point;  // the host's waypoints, `count` of them
  const void* route;
  int32_t count;
  bool plan_active;
  int32_t active;  // index of the active waypoint
  int32_t legs;    // route_legs
};
int32_t fuel_subject(int32_t plan_mode);
// Fuel left at the subject (want_fuel) or reserve time there. Returns the
// fuel, or -1 where no subject exists (and 0 for a reserve time without a
// usable flow); `text` gets the reserve time or the dash form.
double fuel_at_dest(const FuelPlan& plan, bool want_fuel, char* text, size_t size);

// ---- dates -------------------------------------------------------------------------

struct Date {
  int32_t day;    // 1..31
  int32_t month;  // 0..11
  int32_t year;
};
int32_t month_length(int32_t month, int32_t leap_token);
Date utc_date(int32_t day_of_year, int32_t leap_token, int32_t year);
Date local_date(const Date& utc, int32_t leap_token, int32_t utc_hour, int32_t local_hour,
                double longitude);

// ---- timers ------------------------------------------------------------------------

struct TripTimer {
  bool running;
  int32_t hours, minutes;
  int32_t depart_hour, depart_minute;
  int32_t last_minute;
};
bool trip_should_start(int32_t trip_start_gs, double ground_speed);
void trip_start(TripTimer& timer, int32_t local_hour, int32_t local_minute);
// One step per change of the simulator's minute, however large the change.
void trip_tick(TripTimer& timer, bool paused, int32_t local_minute);
void trip_reset(TripTimer& timer, int32_t local_hour, int32_t local_minute);

struct Stopwatch {
  uint32_t start_tick, last_tick;
  int32_t hours, minutes, seconds;
  bool running, started;
};
void stopwatch_start(Stopwatch& watch, uint32_t tick);
void stopwatch_stop(Stopwatch& watch);
void stopwatch_reset(Stopwatch& watch);
void stopwatch_tick(Stopwatch& watch, bool paused, uint32_t clock);

// The arrival pause is due once the direct-to distance is down to the setting.
bool arrival_pause_due(bool dto_active, int32_t pause_at_nm, double distance_nm);

}  // namespace gpsnav
