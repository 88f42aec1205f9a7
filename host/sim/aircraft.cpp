/*
 * Keeps the simulated aircraft's state as numbered tokens and works out the ones that follow from
 * flight, radios and switches. Scripts write through set, which marks a computed token as held
 * while its system is on; key events go through apply_event and the event table, which store
 * values without holding them. Both then call write_flight_tokens and answer_radios, whose results
 * go through write_computed and so skip held tokens. The order matters: the radios read position
 * and heading from the tokens, so flight tokens are written first. advance moves the clock, the
 * flight, the radios and the engine, in that order.
 */
#include "host/sim/aircraft.h"

#include <algorithm>
#include <cmath>

#include "host/sim/engine_model.h"
#include "host/sim/flight.h"
#include "host/sim/tokens.h"

namespace bench {
namespace {

// Full lever travel. The fuel lever rows also use it as their step, so one click, once clamped,
// goes from end to end.
constexpr double kLeverMax = 16383.0;
constexpr double kBcdMax = 0x99999;  // the set events carry five BCD digits

// Four BCD digits (higher ones dropped) and back: 0x2345 <-> 23 MHz, 45.
// The digits are the whole part's low 16 bits, as a 64-bit word would give
// them; a NaN or infinite frequency, which has no such word, reads as 00.00.
void split_bcd(double value, int& mhz, int& hundredths) {
  // 0x12345 leaves 0x2345 here, so a leading fifth digit from a set event drops out.
  double low = std::isfinite(value) ? std::fmod(std::trunc(value), 65536.0) : 0.0;
  if (low < 0) low += 65536.0;
  uint32_t v = uint32_t(low);
  // A nibble above 9 is no decimal digit; the remainder keeps the result within 0 to 9, so 0xA
  // reads as 0.
  auto digit = [&](int n) { return int((v >> (4 * n)) & 15) % 10; };
  mhz = digit(3) * 10 + digit(2);
  hundredths = digit(1) * 10 + digit(0);
}
// Each part must lie within 0 to 99, since nothing is masked: 23 and 45 give 0x2345.
double join_bcd(int mhz, int hundredths) {
  return double(((mhz / 10) << 12) | ((mhz % 10) << 8) | ((hundredths / 10) << 4) |
                (hundredths % 10));
}

// The 25 kHz channels as two decimals show them.
const int kChannels[] = {0, 2, 5, 7};

// Tokens that the simulator moves together with another one: the flap position
// follows the flap lever at once (the bench has no flap motor).
struct Follower {
  uint32_t leader, follower;
};
const Follower kFollowers[] = {
    {328, 329}, {364, 769},  // the electrical bus is powered while the battery is on
};

// What the flying aircraft writes (docs/script-language.md lists the units).
enum FlightToken : uint32_t {
  kIas = 61,
  kVerticalSpeed = 65,  // metres per second x 256
  kBall = 69,
  kTurnRate = 70,  // degrees per second x 65536 / 360: standard rate is 546
  kAltitude = 73,
  kIndicatedAltitude = 74,
  kPitch = 78,  // degrees, nose up
  kBank = 80,   // radians, right wing down
  kCompass = 81,
  kVariation = 82,
  kGyro = 84,
  kMach = 64,  // x 65536 / 3.2
  kOat = 341,
  kOatX256 = 350,
  kWindSpeed = 343,
  kWindDirection = 344,
  kSuction = 353,
  kBus = 769,
};

// What the radio world writes.
enum RadioToken : uint32_t {
  kAdfNeedle = 39,
  kDme1Distance = 31,
  kDme1Speed = 32,
  kDme2Distance = 35,
  kDme2Speed = 36,
  kCdi1 = 40,
  kToFrom1 = 43,
  kCdi2 = 50,
  kToFrom2 = 52,
};

// Host values that tune the receivers.
enum TunedToken : uint32_t {
  kAdfFrequency = 16,
  kAdfFraction = 18,
  kNav1Frequency = 24,
  kNav2Frequency = 27,
  kObs1 = 45,
  kObs2 = 54,
};

// Multiplying turns feet per second into knots, dividing goes back: 100 knots is about 168.8 feet
// per second.
constexpr double kKtPerFootPerSecond = 0.592484;
// What the suction token shows while a pump runs; without one it shows 0.
constexpr double kSuctionInHg = 5.0;

// A script's clock value as a whole number; odd values (NaN, infinities,
// beyond a day's milliseconds) count as 0 rather than reach an integer
// conversion that has no answer.
int64_t clock_whole(double v) {
  if (!std::isfinite(v) || std::fabs(v) > 1e9) return 0;
  return int64_t(v);
}

}  // namespace

// The tokens that write_flight_tokens computes, and the two must stay in step: set holds only what
// is listed here, so a computed token left out would be overwritten straight after a script set
// it.
const std::vector<uint32_t>& flight_tokens() {
  static const std::vector<uint32_t> tokens = {kLatitudeToken,
                                               kLongitudeToken,
                                               kTrueHeadingToken,
                                               kGroundSpeedToken,
                                               kIas,
                                               kVerticalSpeed,
                                               kBall,
                                               kTurnRate,
                                               kAltitude,
                                               kIndicatedAltitude,
                                               kPitch,
                                               kBank,
                                               kCompass,
                                               kVariation,
                                               kGyro,
                                               kMach,
                                               kOat,
                                               kOatX256,
                                               kWindSpeed,
                                               kWindDirection,
                                               kSuction,
                                               kBus};
  return tokens;
}

// The same contract as flight_tokens, with answer_radios as the writer: these tokens can be held
// while a radio world is on.
const std::vector<uint32_t>& radio_tokens() {
  static const std::vector<uint32_t> tokens = {kAdfNeedle,    kDme1Distance, kDme1Speed,
                                               kDme2Distance, kDme2Speed,    kCdi1,
                                               kToFrom1,      kCdi2,         kToFrom2};
  return tokens;
}

// A row's numbers after the name are amount, min, max and partner token; their use depends on the
// effect. Token 0 means that the row works on no token. An event may have several rows, and they
// all apply in table order: 66374 toggles both the battery and the alternator.
const std::vector<EventRow>& default_event_rows() {
  static const std::vector<EventRow> rows = {
      {65560, Effect::kToggle, 11, "strobe lights"},
      {65564, Effect::kToggleFlag, 0, "atc_window"},
      {65571, Effect::kToggle, 742, "carburettor heat"},
      {65580, Effect::kToggle, 103, "autopilot master"},
      {65607, Effect::kStep, 783, "elevator trim", -0.01, -0.5, 0.5},
      {65615, Effect::kStep, 783, "elevator trim", +0.01, -0.5, 0.5},
      {65634, Effect::kStep, 132, "ignition toward OFF", -1, 0, 4},
      {65635, Effect::kStep, 132, "ignition toward START", +1, 0, 4},
      // Nav/com radios (to 66452): the step events move the standby frequency, the swap
      // events exchange it with the active one, the set events set the active.
      {65636, Effect::kBcdWhole, 617, "COM1 standby megahertz down", -1, 18, 35},
      {65637, Effect::kBcdWhole, 617, "COM1 standby megahertz up", +1, 18, 35},
      {65638, Effect::kBcdFraction, 617, "COM1 standby channel down", -1},
      {65639, Effect::kBcdFraction, 617, "COM1 standby channel up", +1},
      {65640, Effect::kBcdWhole, 872, "NAV1 standby megahertz down", -1, 8, 17},
      {65641, Effect::kBcdWhole, 872, "NAV1 standby megahertz up", +1, 8, 17},
      {65642, Effect::kBcdFraction, 872, "NAV1 standby channel down", -1},
      {65643, Effect::kBcdFraction, 872, "NAV1 standby channel up", +1},
      {65644, Effect::kBcdWhole, 873, "NAV2 standby megahertz down", -1, 8, 17},
      {65645, Effect::kBcdWhole, 873, "NAV2 standby megahertz up", +1, 8, 17},
      {65646, Effect::kBcdFraction, 873, "NAV2 standby channel down", -1},
      {65647, Effect::kBcdFraction, 873, "NAV2 standby channel up", +1},
      // The OBS knobs and the ADF card turn a degree a click, round the compass.
      {65662, Effect::kStepRound, 45, "NAV1 OBS course up a degree", +1, 0, 360},
      {65663, Effect::kStepRound, 45, "NAV1 OBS course down a degree", -1, 0, 360},
      {65664, Effect::kStepRound, 54, "NAV2 OBS course up a degree", +1, 0, 360},
      {65665, Effect::kStepRound, 54, "NAV2 OBS course down a degree", -1, 0, 360},
      {65697, Effect::kSetArg, 128, "throttle lever", 0, 0, kLeverMax},
      {65707, Effect::kSetArg, 23, "COM1 active frequency", 0, 0, kBcdMax},
      {65708, Effect::kSetArg, 24, "NAV1 active frequency", 0, 0, kBcdMax},
      {65709, Effect::kSetArg, 27, "NAV2 active frequency", 0, 0, kBcdMax},
      {65714, Effect::kSetArg, 16, "ADF frequency (BCD kilohertz)", 0, 0, 0x9999},
      {65729, Effect::kToggle, 105, "autopilot NAV hold"},
      {65750, Effect::kToggle, 10, "dome light"},
      {65751, Effect::kToggle, 14, "landing lights"},
      {65752, Effect::kToggle, 323, "parking brake (0 = set)"},
      {65758, Effect::kNotchUp, 328, "flap lever one notch down"},
      {65759, Effect::kNotchDown, 328, "flap lever one notch up"},
      {65767, Effect::kSetArg, 129, "propeller lever", 0, 0, kLeverMax},
      {65773, Effect::kSetArg, 130, "mixture lever", 0, 0, kLeverMax},
      {65794, Effect::kCount, 0, "pause_requests"},
      {65798, Effect::kToggle, 106, "autopilot heading hold"},
      {65820, Effect::kSetArg, 128, "power lever 1", 0, -4096, kLeverMax},
      {65821, Effect::kSetArg, 163, "power lever 2", 0, -4096, kLeverMax},
      {65842, Effect::kToggle, 877, "NAV1 ident audio"},
      {65843, Effect::kToggle, 878, "NAV2 ident audio"},
      {65844, Effect::kToggle, 879, "DME audio"},
      {65846, Effect::kToggle, 880, "ADF audio"},
      {65858, Effect::kToggle, 13, "pitot heat"},
      // The direction gyro's two knobs: the gyro's heading and the heading bug, a degree a step.
      {65877, Effect::kStepRound, 84, "direction gyro heading down a degree", -1, 0, 360},
      {65878, Effect::kStepRound, 84, "direction gyro heading up a degree", +1, 0, 360},
      {65879, Effect::kStepRound, 107, "heading bug up a degree", +1, 0, 360},
      {65880, Effect::kStepRound, 107, "heading bug down a degree", -1, 0, 360},
      {65881, Effect::kStepRound, 22, "ADF card heading down a degree", -1, 0, 360},
      {65882, Effect::kStepRound, 22, "ADF card heading up a degree", +1, 0, 360},
      {65883, Effect::kStep, 75, "barometric setting down a millibar", -1, 948, 1084},
      {65884, Effect::kStep, 75, "barometric setting up a millibar", +1, 948, 1084},
      {65955, Effect::kStep, 307, "fuel selection off", 0, 0, 0},  // a step held to one value
      {65956, Effect::kStep, 307, "fuel from both tanks", 0, 1, 1},
      {65957, Effect::kStep, 307, "fuel from the left tank", 0, 2, 2},
      {65958, Effect::kStep, 307, "fuel from the right tank", 0, 3, 3},
      // Twin turboprop levers: propeller levers step, fuel levers go between cut-off and run.
      {65983, Effect::kStep, 130, "fuel lever 1 back", -kLeverMax, 0, kLeverMax},
      {65987, Effect::kStep, 130, "fuel lever 1 forward", +kLeverMax, 0, kLeverMax},
      {65988, Effect::kStep, 165, "fuel lever 2 back", -kLeverMax, 0, kLeverMax},
      {65992, Effect::kStep, 165, "fuel lever 2 forward", +kLeverMax, 0, kLeverMax},
      {66004, Effect::kStep, 129, "propeller lever 1 back", -1024, 0, kLeverMax},
      {66006, Effect::kStep, 129, "propeller lever 1 forward", +1024, 0, kLeverMax},
      {66009, Effect::kStep, 164, "propeller lever 2 back", -1024, 0, kLeverMax},
      {66011, Effect::kStep, 164, "propeller lever 2 forward", +1024, 0, kLeverMax},
      {66042, Effect::kSetArg, 107, "autopilot heading selector", 0, 0, 360},
      {66070, Effect::kCount, 0, "starter_events"},
      {66081, Effect::kStep, 145, "EGT reference up", +100, 0, 16384},
      {66082, Effect::kStep, 145, "EGT reference down", -100, 0, 16384},
      {66083, Effect::kSetArg, 145, "EGT reference", 0, 0, 16384},
      {66238, Effect::kCount, 0, "primer_strokes"},
      {66239, Effect::kToggle, 368, "beacon"},
      {66240, Effect::kToggle, 369, "taxi lights"},
      {66241, Effect::kToggle, 364, "battery master"},
      {66242, Effect::kToggle, 363, "alternator"},
      {66243, Effect::kStep, 395, "cowl flaps open a step", +0.125, 0, 1},
      {66244, Effect::kStep, 395, "cowl flaps close a step", -0.125, 0, 1},
      {66278, Effect::kStep, 787, "rudder trim left", -0.01, -0.5, 0.5},
      {66279, Effect::kStep, 787, "rudder trim right", +0.01, -0.5, 0.5},
      {66290, Effect::kToggle, 778, "standby vacuum pump"},
      {66293, Effect::kToggle, 740, "avionics master"},
      {66297, Effect::kToggle, 741, "propeller auto-feather armed"},
      {66300, Effect::kToggle, 563, "engine 1 start switch"},
      {66301, Effect::kToggle, 573, "engine 2 start switch"},
      {66317, Effect::kToggle, 397, "alternate static source"},
      {66339, Effect::kToggle, 367, "electric fuel pump"},
      {66372, Effect::kSwap, 23, "COM1 active and standby", 0, 0, 0, 617},
      {66374, Effect::kToggle, 364, "battery master with the alternator"},
      {66374, Effect::kToggle, 363, "alternator with the battery master"},
      {66375, Effect::kToggle, 848, "GPS drives the navigation instruments"},
      {66379, Effect::kToggle, 619, "navigation lights"},
      {66436, Effect::kBcdWhole, 871, "COM2 standby megahertz down", -1, 18, 35},
      {66437, Effect::kBcdWhole, 871, "COM2 standby megahertz up", +1, 18, 35},
      {66438, Effect::kBcdFraction, 871, "COM2 standby channel down", -1},
      {66440, Effect::kBcdFraction, 871, "COM2 standby channel up", +1},
      {66442, Effect::kSetArg, 870, "COM2 active frequency", 0, 0, kBcdMax},
      {66444, Effect::kSwap, 870, "COM2 active and standby", 0, 0, 0, 871},
      {66448, Effect::kSwap, 24, "NAV1 active and standby", 0, 0, 0, 872},
      {66452, Effect::kSwap, 27, "NAV2 active and standby", 0, 0, 0, 873},
      {66454, Effect::kToggleValue, 18, "ADF 500 Hz digit", 5},
      {66463, Effect::kStep, 874, "COM1 transmits", 0, 1, 1},
      {66463, Effect::kStep, 875, "COM2 stops transmitting", 0, 0, 0},
      {66464, Effect::kStep, 875, "COM2 transmits", 0, 1, 1},
      {66464, Effect::kStep, 874, "COM1 stops transmitting", 0, 0, 0},
      {66465, Effect::kToggle, 876, "COM receive both"},
      {66477, Effect::kToggle, 881, "marker audio"},
  };
  return rows;
}

// The notch list is stored without sorting, so it must be written in ascending order here.
Aircraft::Aircraft() : rows_(default_event_rows()) {
  // Flap lever notches: up, take-off, 10, 20 and 30 degrees.
  notches_[328] = {0, 4250, 8300, 12500, kLeverMax};
}

// A type forced at run time wins over the token table; a token unknown to both is a float.
TokenType Aircraft::type(uint32_t token) const {
  if (auto it = forced_types_.find(token); it != forced_types_.end()) return it->second;
  const TokenRow* row = token_by_number(token);
  return row ? row->type : TokenType::kFloat;
}

// The value already stored is not converted; the new type takes effect at the next store.
void Aircraft::force_int(uint32_t token) { forced_types_[token] = TokenType::kInt; }

// Clock tokens are worked out from clock_ms_ and never read from the map: 90061000 ms is 25 h 1
// min 1 s and reads as 1, 1 and 1. A token that was never written reads as 0.
double Aircraft::get(uint32_t token) const {
  if (token == kClockHourToken) return double((clock_ms_ / 3600000) % 24);
  if (token == kClockMinuteToken) return double((clock_ms_ / 60000) % 60);
  if (token == kClockSecondToken) return double((clock_ms_ / 1000) % 60);
  // While terrain is active, the elevation under the current position tokens hides a stored value.
  // Moving the aircraft by those tokens therefore moves the ground reading as well.
  if (token == kGroundElevationToken && terrain_.active())
    return terrain_.elevation(get(kLatitudeToken), get(kLongitudeToken)) * kGroundElevationUnits;
  auto it = tokens_.find(token);
  return it == tokens_.end() ? 0.0 : it->second;
}

// A script's or gauge's write to a token. Storing it is followed by a recompute, so setting the
// battery or a radio frequency shows its effects at once.
void Aircraft::set(uint32_t token, double value) {
  if (token == kClockHourToken || token == kClockMinuteToken || token == kClockSecondToken) {
    set_clock_field(token, value);
    return;
  }
  auto owned = [&](const std::vector<uint32_t>& tokens) {
    return std::find(tokens.begin(), tokens.end(), token) != tokens.end();
  };
  // A hold is taken only while the system that computes the token is on. It must come before the
  // recompute below, which would otherwise replace the new value.
  if ((flight_.flying() && owned(flight_tokens())) || (navaids_ && owned(radio_tokens())) ||
      (engine_runs_ && owned(engine_tokens())))
    held_.insert(token);
  store(token, value);
  write_flight_tokens();
  answer_radios();
}

// What an integer token can hold: the host hands it to gauges as a signed
// 32-bit word, and a NaN, an infinity or a value beyond 32 bits has no such
// word. NaN and infinities become 0; larger values keep their low 32 bits
// (0xFFFFFFFF reads as -1, as the simulator's own word would).
namespace {
double int_token_value(double value) {
  // 9.2e18 lies just below the int64_t limit, so the conversion below stays defined. Finite values
  // from there on become 0 too.
  if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) return 0.0;
  // The route through int64_t and uint32_t keeps the low 32 bits; a direct conversion of a large
  // double to int32_t would be undefined.
  return double(int32_t(uint32_t(uint64_t(int64_t(value)))));
}
}  // namespace

// The common way into the map: it converts integer tokens and moves followers, but takes no hold
// and recomputes nothing. Callers do that themselves when they need it.
void Aircraft::store(uint32_t token, double value) {
  if (type(token) == TokenType::kInt) value = int_token_value(value);
  tokens_[token] = value;
  sync_followers(token);
}

// Replaces one field of the time of day and keeps the other two and the day count. Milliseconds
// within the second are dropped.
void Aircraft::set_clock_field(uint32_t token, double value) {
  const int64_t v = clock_whole(value);
  const uint64_t day_ms = clock_ms_ % 86400000;
  uint64_t h = day_ms / 3600000, m = (day_ms / 60000) % 60, sec = (day_ms / 1000) % 60;
  // The double remainder brings negative values into range: hour -1 becomes 23, and 25 becomes 1.
  if (token == kClockHourToken) h = uint64_t(((v % 24) + 24) % 24);
  if (token == kClockMinuteToken) m = uint64_t(((v % 60) + 60) % 60);
  if (token == kClockSecondToken) sec = uint64_t(((v % 60) + 60) % 60);
  clock_ms_ = (clock_ms_ / 86400000) * 86400000 + ((h * 60 + m) * 60 + sec) * 1000;
}

// Switching on drops the holds on the engine's tokens, so the model starts with all of them its
// own. Switching off leaves the holds alone.
void Aircraft::set_engine_runs(bool on) {
  if (on)
    for (uint32_t t : engine_tokens()) held_.erase(t);
  engine_runs_ = on;
}

// The recompute gives a flight or radio token its computed value straight away. The engine is not
// run here.
void Aircraft::release(uint32_t token) {
  held_.erase(token);
  write_flight_tokens();
  answer_radios();
}

// The gate that makes holds work: a computed value must pass through here, as a plain store would
// overwrite what a script has fixed.
void Aircraft::write_computed(uint32_t token, double value) {
  if (!held(token)) store(token, value);
}

void Aircraft::start_flight(geo::LatLon position, double altitude_ft, double magnetic_heading,
                            double ias_kt) {
  // Old holds go first, or write_computed would skip those tokens and the new flight would show
  // values from before.
  for (uint32_t t : flight_tokens()) held_.erase(t);
  flight_.start(position, altitude_ft, magnetic_heading, ias_kt);
  // Taking the new heading as the gyro's reference makes the first turn 0; otherwise the gyro
  // would jump by the difference from the last flight.
  dg_last_magnetic_ = flight_.magnetic_heading();
  write_computed(kGyro, dg_last_magnetic_);  // the gyro is set to the compass before take-off
  write_flight_tokens();
  answer_radios();
}

void Aircraft::flight_changed() {
  write_flight_tokens();
  answer_radios();
}

// Copies the flight state into tokens in their own units. It is also called when no time has
// passed, after a set or a key event, so a repeated call must not change the result.
void Aircraft::write_flight_tokens() {
  if (!flight_.flying()) return;
  const FlightState& s = flight_.state();
  write_computed(kLatitudeToken, latitude_token(s.position.lat));
  write_computed(kLongitudeToken, longitude_token(s.position.lon));
  write_computed(kTrueHeadingToken, s.true_heading);
  write_computed(kGroundSpeedToken, s.ground_speed_kt / kKtPerFootPerSecond);
  write_computed(kIas, s.ias_kt);
  // Feet per minute to metres per second, times 256: 500 becomes 2.54 m/s and then 650.24.
  write_computed(kVerticalSpeed, s.vs_fpm * 0.3048 / 60 * 256);
  write_computed(kBall, 0);  // coordinated: the ball stays in the middle
  write_computed(kTurnRate, s.turn_rate_dps * 65536 / 360);
  write_computed(kAltitude, s.altitude_ft);
  write_computed(kIndicatedAltitude, s.altitude_ft);
  write_computed(kPitch, s.pitch_deg);
  write_computed(kBank, s.bank_deg * geo::kDegree);
  const double magnetic = flight_.magnetic_heading();
  write_computed(kCompass, magnetic);
  write_computed(kVariation, flight_.variation());
  // The gyro keeps whatever the pilot (or a key event) set it to, and turns
  // with the aircraft.
  const double turned = geo::wrap180(magnetic - dg_last_magnetic_);
  // Updated even while the gyro is held, so that after a release the gyro goes on from the held
  // value without catching up on turns made meanwhile.
  dg_last_magnetic_ = magnetic;
  // Built on the token's own value, which is why a knob click lasts although the other flight
  // tokens are rewritten: a gyro at 355 after a turn of 20 reads 15.
  write_computed(kGyro, geo::wrap360(get(kGyro) + turned));
  // One Mach unit is 20480, so Mach 0.2 is written as 4096.
  write_computed(kMach, s.mach * 65536 / 3.2);
  write_computed(kOat, s.oat_c);
  write_computed(kOatX256, s.oat_c * 256);
  write_computed(kWindSpeed, flight_.wind_kt());
  write_computed(kWindDirection, flight_.wind_from());
  const bool engine_turning = get(135) > 0;
  // The battery alone powers the bus; the alternator does so only while token 135 is above 0. Both
  // switches count as on only at exactly 1.
  const bool bus = get(364) == 1.0 || (get(363) == 1.0 && engine_turning);
  write_computed(kBus, bus ? 1.0 : 0.0);
  // Reads the bus back from its token, so it must follow the bus write above, and a held bus value
  // counts for the standby pump.
  const bool pump = engine_turning || (get(778) != 0 && get(kBus) == 1.0);
  write_computed(kSuction, pump ? kSuctionInHg : 0.0);
}

// Clears old holds before the first answer, so that each radio token starts out computed.
void Aircraft::radio_world_on(std::shared_ptr<const NavaidTable> navaids) {
  navaids_ = std::move(navaids);
  for (uint32_t t : radio_tokens()) held_.erase(t);
  answer_radios();
}

// Gathers the receivers' inputs, asks the navaid table and writes the needles. Without a radio
// world it does nothing, and the radio tokens stay as they were last written.
void Aircraft::answer_radios() {
  if (!navaids_) return;
  RadioInputs in;
  const bool flying = flight_.flying();
  const FlightState& s = flight_.state();
  // The token may run from 0 to 360 degrees; values above 180 are moved to the west side, so 350
  // becomes -10.
  double lon = get(kLongitudeToken) / kLongitudeUnits;
  in.position = {get(kLatitudeToken) / kLatitudeUnits, lon > 180 ? lon - 360 : lon};
  // In flight, altitude, track and ground speed come from the flight model, so holding their
  // tokens does not alter reception. Position and heading come from the tokens, so held ones do.
  in.altitude_ft = flying ? s.altitude_ft : get(kAltitude);
  in.true_heading = get(kTrueHeadingToken);
  // On the ground no track is known, and the true heading stands in for it.
  in.track = flying ? s.track : in.true_heading;
  in.ground_speed_kt = flying ? s.ground_speed_kt : get(kGroundSpeedToken) * kKtPerFootPerSecond;
  in.adf_frequency = adf_frequency_10hz(get(kAdfFrequency), get(kAdfFraction));
  in.nav_frequency[0] = nav_frequency_10hz(get(kNav1Frequency));
  in.nav_frequency[1] = nav_frequency_10hz(get(kNav2Frequency));
  in.obs[0] = get(kObs1);
  in.obs[1] = get(kObs2);
  // The bench:: prefix is needed: inside this class the plain name finds the member function,
  // which hides the free one.
  radio_answer_ = bench::answer_radios(*navaids_, in);
  const RadioAnswer& a = radio_answer_;
  write_computed(kAdfNeedle, a.adf_bearing);
  write_computed(kDme1Distance, a.nav[0].dme_nm);
  write_computed(kDme1Speed, a.nav[0].dme_kt);
  write_computed(kDme2Distance, a.nav[1].dme_nm);
  write_computed(kDme2Speed, a.nav[1].dme_kt);
  write_computed(kCdi1, a.nav[0].deviation);
  write_computed(kToFrom1, a.nav[0].to_from);
  write_computed(kCdi2, a.nav[1].deviation);
  write_computed(kToFrom2, a.nav[1].to_from);
}

// Copies the leader's stored value, already converted for its type, straight into the map. The
// copy does not set off further followers, so a chain of them would stop after one link.
void Aircraft::sync_followers(uint32_t token) {
  for (const Follower& f : kFollowers)
    if (f.leader == token) tokens_[f.follower] = tokens_[token];
}

// Sorted because the notch events search the list by binary search. An empty list makes those
// events leave the lever alone.
void Aircraft::set_notches(uint32_t token, std::vector<double> notches) {
  std::sort(notches.begin(), notches.end());
  notches_[token] = std::move(notches);
}

double Aircraft::variable(const std::string& name) const {
  auto it = variables_.find(name);
  return it == variables_.end() ? 0.0 : it->second;
}

// Counts each event passed to apply_event, also those without a row in the table.
int Aircraft::event_count(uint32_t event) const {
  auto it = event_counts_.find(event);
  return it == event_counts_.end() ? 0 : it->second;
}

// Applies each row of the event in turn and returns false if there was none. Values go in through
// store and not set, so a key press never holds a computed token.
bool Aircraft::apply_event(uint32_t event, uint32_t argument) {
  ++event_counts_[event];
  bool known = false;
  for (const EventRow& row : rows_) {
    if (row.event != event) continue;
    known = true;
    // Read anew for each row, so a later row of the same event sees what an earlier one stored.
    double v = row.token ? get(row.token) : 0.0;
    switch (row.effect) {
      case Effect::kToggle:
        // Any value other than exactly 1 counts as off and becomes 1.
        store(row.token, v == 1.0 ? 0.0 : 1.0);
        break;
      case Effect::kStep:
        // With amount 0 and equal limits the clamp alone decides: the "both tanks" row gives 1
        // whatever the value was.
        store(row.token, std::clamp(v + row.amount, row.min, row.max));
        break;
      case Effect::kSetArg:
        // The argument is a 32-bit word; lever events carry 0..16383.
        store(row.token, std::clamp(double(int32_t(argument)), row.min, row.max));
        break;
      case Effect::kNotchUp:
      case Effect::kNotchDown: {
        // A token without notches gets an empty list here, and the event then changes nothing.
        const auto& n = notches_[row.token];
        if (n.empty()) break;
        double next = v;
        if (row.effect == Effect::kNotchUp) {
          // The first notch strictly above the lever, so a lever on a notch moves on: 4250 goes to
          // 8300, and so does 5000. At the top it stays.
          auto it = std::upper_bound(n.begin(), n.end(), v);
          next = it == n.end() ? n.back() : *it;
        } else {
          // One before the first notch not below the lever, which is the next one strictly lower:
          // 8300 goes to 4250, and so does 5000.
          auto it = std::lower_bound(n.begin(), n.end(), v);
          next = it == n.begin() ? n.front() : *(it - 1);
        }
        store(row.token, next);
        break;
      }
      case Effect::kCount:
        // For counts and flags the row's name is the variable's key, so renaming such a row
        // changes what variable() finds.
        variables_[row.name] += 1;
        break;
      case Effect::kToggleFlag:
        variables_[row.name] = variables_[row.name] == 1.0 ? 0.0 : 1.0;
        break;
      case Effect::kBcdWhole:
      case Effect::kBcdFraction: {
        int mhz = 0, hundredths = 0;
        split_bcd(v, mhz, hundredths);
        if (row.effect == Effect::kBcdWhole) {
          // The megahertz go round within min to max, both included: for 18 to 35 the span is 18,
          // so 35 up gives 18, and 18 down gives 35. The hundredths are kept.
          int low = int(row.min), span = int(row.max) - low + 1;
          mhz = low + (((mhz - low + int(row.amount)) % span) + span) % span;
        } else {
          // Off-channel values snap to the channel below before stepping.
          int channel = (hundredths / 10) * 4;
          // Four channels to each tenth: 45 is 4 * 4 + 2 = 18. An off-channel 46 also finds 5 as
          // the highest digit not above its own, and becomes 18.
          for (int c = 3; c >= 0; --c)
            if (hundredths % 10 >= kChannels[c]) {
              channel += c;
              break;
            }
          // Forty channels make one megahertz. Past the last one the count starts again without a
          // carry: 97 up gives 00 and the megahertz stay. Channel 18 up is 19, which reads 47.
          channel = (((channel + int(row.amount)) % 40) + 40) % 40;
          hundredths = (channel / 4) * 10 + kChannels[channel % 4];
        }
        store(row.token, join_bcd(mhz, hundredths));
        break;
      }
      case Effect::kToggleValue:
        // Anything but 0 goes back to 0, so the digit alternates between 0 and the row's amount.
        store(row.token, v == 0.0 ? row.amount : 0.0);
        break;
      case Effect::kStepRound: {
        double span = row.max - row.min, next = v + row.amount;
        // A NaN or infinity would survive fmod as NaN, and the knob could never turn it back to a
        // number.
        if (!std::isfinite(next)) next = row.min;
        // The maximum itself is never stored: 359 up gives 360 and then 0. fmod keeps the sign, so
        // 0 down gives -1, and the line below adds the span to make it 359.
        next = row.min + std::fmod(next - row.min, span);
        if (next < row.min) next += span;
        store(row.token, next);
        break;
      }
      case Effect::kSwap: {
        // Both values are in hand before either token is written, so neither store can lose the
        // other's frequency.
        double other = get(row.partner);
        store(row.partner, v);
        store(row.token, other);
        break;
      }
    }
  }
  // The bus and the pumps follow the switches at once, not at the next step.
  write_flight_tokens();
  answer_radios();
  return known;
}

// One time step. In flight the model moves the aircraft and its tokens are written; otherwise
// fly() gets the step.
void Aircraft::advance(uint32_t ms) {
  tick_ms_ += ms;
  clock_ms_ += ms;
  if (flight_.flying()) {
    flight_.advance(ms);
    write_flight_tokens();
  } else {
    fly(*this, ms);
  }
  // After the movement, so the needles belong to the new position. The engine runs last, after
  // this step's bus and suction have been worked out.
  answer_radios();
  run_engine(*this, ms);
}

// Keeps the minute and everything above it, and drops the milliseconds. Values outside 0 to 59 go
// round without touching the minute: -1 becomes 59.
void Aircraft::set_second(int second) {
  second = ((second % 60) + 60) % 60;
  clock_ms_ = (clock_ms_ / 60000) * 60000 + uint64_t(second) * 1000;
}

}  // namespace bench
