// The simulated aircraft: token values, the simulator clock, and what every key
// event does to them. Events act through a table of rows so that a new control
// is a new row, not a new code path.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/sim/flight_model.h"
#include "host/sim/radio_world.h"
#include "host/sim/terrain.h"

namespace bench {

enum class TokenType { kFloat, kInt };

// What one key event does.
enum class Effect {
  kToggle,      // token becomes 1.0 if it was not exactly 1.0, else 0.0
  kStep,        // token += amount, kept within [min, max]
  kNotchUp,     // token moves to the next notch above its value
  kNotchDown,   // token moves to the next notch below its value
  kSetArg,      // token = argument, kept within [min, max]
  kCount,       // named counter += 1
  kToggleFlag,  // named flag 0 <-> 1
  // Radio frequencies, packed BCD without the leading 1 (0x2345 = 123.45 MHz);
  // min and max are the band's whole megahertz less 100 (COM 18..35).
  kBcdWhole,     // whole megahertz += amount, wrapping within the band
  kBcdFraction,  // amount 25 kHz channels (x.x0 x.x2 x.x5 x.x7), wrapping within the megahertz
  kSwap,         // token and partner exchange their values
  kToggleValue,  // token becomes amount if it was 0, else 0
  kStepRound,    // token += amount, wrapping round within [min, max): a heading
};

struct EventRow {
  uint32_t event;
  Effect effect;
  uint32_t token;    // 0 for counters and flags
  const char* name;  // counter or flag name, or the control's name for docs
  double amount = 0.0;
  double min = 0.0;
  double max = 0.0;
  uint32_t partner = 0;  // kSwap: the other token
};

// Default rows, in event order. The bench documentation lists them.
const std::vector<EventRow>& default_event_rows();

class Aircraft {
 public:
  Aircraft();

  TokenType type(uint32_t token) const;
  void force_int(uint32_t token);

  double get(uint32_t token) const;
  // A script sets a token. The clock's hours, minutes and seconds (3, 4, 5)
  // set the clock. A token that the flying aircraft, the radio world or the
  // running engine computes keeps the script's value until it is released
  // (`release`), or until that model is switched on again.
  void set(uint32_t token, double value);
  // The simulator itself changes a token (key events, the aircraft moving).
  void store(uint32_t token, double value);

  // Applies one key event; false when no row knows it (the event does nothing).
  bool apply_event(uint32_t event, uint32_t argument);
  // Every event the aircraft received, by id, whether or not a row knew it.
  int event_count(uint32_t event) const;

  void set_notches(uint32_t token, std::vector<double> notches);

  // Named host values: counters, flags ("atc_window", "primer_strokes").
  double variable(const std::string& name) const;

  // Clock. The tick count is the system's millisecond timer; the simulator
  // clock's seconds are token 5.
  uint32_t tick_count() const { return tick_ms_; }
  void set_tick_count(uint32_t ms) { tick_ms_ = ms; }
  void advance(uint32_t ms);
  void set_second(int second);

  // The flight model (host/sim/flight_model.h). While it flies it writes the
  // position, attitude, air data, suction and bus tokens at every step; while
  // it does not, the position follows token 86 at token 551 as before.
  FlightModel& flight() { return flight_; }
  // Starts flying from a place; every flight token a script held is released.
  void start_flight(geo::LatLon position, double altitude_ft, double magnetic_heading,
                    double ias_kt);
  void stop_flight() { flight_.stop(); }
  // After a target or the air changed: the tokens that show it at once
  // (the compass with a new variation, the wind) are written.
  void flight_changed();

  // The radio world over a navaid table; switching it on releases the
  // tokens a script held. Off, the receivers' tokens are plain tokens again,
  // keeping their last values.
  void radio_world_on(std::shared_ptr<const NavaidTable> navaids);
  void radio_world_off() { navaids_.reset(); }
  bool radio_world() const { return navaids_ != nullptr; }
  const std::shared_ptr<const NavaidTable>& navaids() const { return navaids_; }
  const RadioAnswer& radio_answer() const { return radio_answer_; }

  // Tokens a script holds against the models.
  bool held(uint32_t token) const { return held_.count(token) != 0; }
  void release(uint32_t token);
  void release_all() { held_.clear(); }
  // While it is active, token 2 reads the ground under the aircraft.
  Terrain& terrain() { return terrain_; }
  const Terrain& terrain() const { return terrain_; }

  // The engine and fuel model (host/sim/engine_model.h) runs with the clock
  // while this is on; off, the engine tokens stay as scripts set them.
  // Switching it on hands back every engine token a script held.
  bool engine_runs() const { return engine_runs_; }
  void set_engine_runs(bool on);

 private:
  void sync_followers(uint32_t token);
  void write_computed(uint32_t token, double value);
  void write_flight_tokens();
  void answer_radios();
  void set_clock_field(uint32_t token, double value);

  std::map<uint32_t, double> tokens_;
  std::map<uint32_t, TokenType> forced_types_;
  std::map<uint32_t, std::vector<double>> notches_;
  std::map<std::string, double> variables_;
  std::map<uint32_t, int> event_counts_;
  std::vector<EventRow> rows_;
  Terrain terrain_;
  uint32_t tick_ms_ = 0;
  uint64_t clock_ms_ = 0;  // simulator time of day: tokens 3, 4 and 5

  FlightModel flight_;
  double dg_last_magnetic_ = 0;  // the gyro turns by what the heading turned since
  std::shared_ptr<const NavaidTable> navaids_;
  RadioAnswer radio_answer_;
  std::set<uint32_t> held_;
  bool engine_runs_ = false;
};

// Tokens the flying aircraft writes, and those the radio world writes.
const std::vector<uint32_t>& flight_tokens();
const std::vector<uint32_t>& radio_tokens();

constexpr uint32_t kClockHourToken = 3;
constexpr uint32_t kClockMinuteToken = 4;
constexpr uint32_t kClockSecondToken = 5;

}  // namespace bench
