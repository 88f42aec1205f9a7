#include "host/sim/aircraft.h"

#include "host/sim/flight.h"

#include <algorithm>
#include <cmath>

namespace bench {
namespace {

constexpr double kLeverMax = 16383.0;

// Tokens read as a 32-bit integer; all others are 64-bit floats.
const uint32_t kIntTokens[] = {
    132,  // ignition switch position
    307,  // fuel tank selection: 0 off, 1 both, 2 left, 3 right
};

// Tokens that the simulator moves together with another one: the flap position
// follows the flap lever at once (the bench has no flap motor).
struct Follower {
  uint32_t leader, follower;
};
const Follower kFollowers[] = {
    {328, 329}, {364, 769},  // the electrical bus is powered while the battery is on
};

}  // namespace

const std::vector<EventRow>& default_event_rows() {
  static const std::vector<EventRow> rows = {
      {65560, Effect::kToggle, 11, "strobe lights"},
      {65564, Effect::kToggleFlag, 0, "atc_window"},
      {65571, Effect::kToggle, 742, "carburettor heat"},
      {65607, Effect::kStep, 783, "elevator trim", -0.01, -0.5, 0.5},
      {65615, Effect::kStep, 783, "elevator trim", +0.01, -0.5, 0.5},
      {65634, Effect::kStep, 132, "ignition toward OFF", -1, 0, 4},
      {65635, Effect::kStep, 132, "ignition toward START", +1, 0, 4},
      {65697, Effect::kSetArg, 128, "throttle lever", 0, 0, kLeverMax},
      {65750, Effect::kToggle, 10, "dome light"},
      {65751, Effect::kToggle, 14, "landing lights"},
      {65752, Effect::kToggle, 323, "parking brake (0 = set)"},
      {65758, Effect::kNotchUp, 328, "flap lever one notch down"},
      {65759, Effect::kNotchDown, 328, "flap lever one notch up"},
      {65767, Effect::kSetArg, 129, "propeller lever", 0, 0, kLeverMax},
      {65773, Effect::kSetArg, 130, "mixture lever", 0, 0, kLeverMax},
      {65794, Effect::kCount, 0, "pause_requests"},
      {65858, Effect::kToggle, 13, "pitot heat"},
      {65955, Effect::kStep, 307, "fuel selection off", 0, 0, 0},  // a step held to one value
      {65956, Effect::kStep, 307, "fuel from both tanks", 0, 1, 1},
      {65957, Effect::kStep, 307, "fuel from the left tank", 0, 2, 2},
      {65958, Effect::kStep, 307, "fuel from the right tank", 0, 3, 3},
      {66042, Effect::kSetArg, 107, "autopilot heading selector", 0, 0, 360},
      {66070, Effect::kCount, 0, "starter_events"},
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
      {66317, Effect::kToggle, 397, "alternate static source"},
      {66374, Effect::kToggle, 364, "battery master with the alternator"},
      {66374, Effect::kToggle, 363, "alternator with the battery master"},
      {66379, Effect::kToggle, 619, "navigation lights"},
  };
  return rows;
}

Aircraft::Aircraft() : rows_(default_event_rows()) {
  // Flap lever notches: up, take-off, 10, 20 and 30 degrees.
  notches_[328] = {0, 4250, 8300, 12500, kLeverMax};
}

TokenType Aircraft::type(uint32_t token) const {
  if (auto it = forced_types_.find(token); it != forced_types_.end()) return it->second;
  for (uint32_t t : kIntTokens)
    if (t == token) return TokenType::kInt;
  return TokenType::kFloat;
}

void Aircraft::force_int(uint32_t token) { forced_types_[token] = TokenType::kInt; }

double Aircraft::get(uint32_t token) const {
  if (token == kClockSecondToken) return double((clock_ms_ / 1000) % 60);
  auto it = tokens_.find(token);
  return it == tokens_.end() ? 0.0 : it->second;
}

void Aircraft::set(uint32_t token, double value) {
  if (token == kClockSecondToken) {
    set_second(int(value));
    return;
  }
  if (type(token) == TokenType::kInt) value = std::trunc(value);
  tokens_[token] = value;
  sync_followers(token);
}

void Aircraft::sync_followers(uint32_t token) {
  for (const Follower& f : kFollowers)
    if (f.leader == token) tokens_[f.follower] = tokens_[token];
}

void Aircraft::set_notches(uint32_t token, std::vector<double> notches) {
  std::sort(notches.begin(), notches.end());
  notches_[token] = std::move(notches);
}

double Aircraft::variable(const std::string& name) const {
  auto it = variables_.find(name);
  return it == variables_.end() ? 0.0 : it->second;
}

int Aircraft::event_count(uint32_t event) const {
  auto it = event_counts_.find(event);
  return it == event_counts_.end() ? 0 : it->second;
}

bool Aircraft::apply_event(uint32_t event, uint32_t argument) {
  ++event_counts_[event];
  bool known = false;
  for (const EventRow& row : rows_) {
    if (row.event != event) continue;
    known = true;
    double v = row.token ? get(row.token) : 0.0;
    switch (row.effect) {
      case Effect::kToggle:
        set(row.token, v == 1.0 ? 0.0 : 1.0);
        break;
      case Effect::kStep:
        set(row.token, std::clamp(v + row.amount, row.min, row.max));
        break;
      case Effect::kSetArg:
        // The argument is a 32-bit word; lever events carry 0..16383.
        set(row.token, std::clamp(double(int32_t(argument)), row.min, row.max));
        break;
      case Effect::kNotchUp:
      case Effect::kNotchDown: {
        const auto& n = notches_[row.token];
        if (n.empty()) break;
        double next = v;
        if (row.effect == Effect::kNotchUp) {
          auto it = std::upper_bound(n.begin(), n.end(), v);
          next = it == n.end() ? n.back() : *it;
        } else {
          auto it = std::lower_bound(n.begin(), n.end(), v);
          next = it == n.begin() ? n.front() : *(it - 1);
        }
        set(row.token, next);
        break;
      }
      case Effect::kCount:
        variables_[row.name] += 1;
        break;
      case Effect::kToggleFlag:
        variables_[row.name] = variables_[row.name] == 1.0 ? 0.0 : 1.0;
        break;
    }
  }
  return known;
}

void Aircraft::advance(uint32_t ms) {
  tick_ms_ += ms;
  clock_ms_ += ms;
  fly(*this, ms);
}

void Aircraft::set_second(int second) {
  second = ((second % 60) + 60) % 60;
  clock_ms_ = (clock_ms_ / 60000) * 60000 + uint64_t(second) * 1000;
}

}  // namespace bench
