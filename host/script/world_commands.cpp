/*
 * Turns script lines into calls on the bench's Aircraft: the radio world, flight targets, wind,
 * temperature, variation, token release and a station check. register_world_commands ties each
 * command to a handler, which checks the word count, reads its arguments through word, number or
 * east_west, and then acts on c.host.aircraft(). A line of the wrong shape throws UsageError, a
 * value that cannot be used throws ScriptError. Handlers that change the air call flight_changed
 * last, so that the tokens follow at once and not at the next time step.
 */
#include "host/script/world_commands.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "host/script/script.h"
#include "host/sim/aircraft.h"

namespace bench {
namespace {

// Index 0 is the first word of the line, command words included: the arguments of "wind" begin at
// 1, those of "fly at" at 2. A missing word is a usage error and not a read past the end.
const std::string& word(CommandContext& c, size_t i) {
  if (i >= c.line.words.size()) throw UsageError();
  return c.line.words[i].text;
}

double number(CommandContext& c, size_t i) {
  const double v = parse_script_number(word(c, i));
  // Callers rely on this before their range checks: a NaN would pass a test like "v < 0 || v >
  // max", since both comparisons are false.
  if (!std::isfinite(v)) throw ScriptError("not a finite number: " + word(c, i));
  return v;
}

// An angle east or west: "5", "-5", "5E", "5W".
double east_west(CommandContext& c, size_t i) {
  std::string text = word(c, i);
  double sign = 1;
  if (!text.empty() && (text.back() == 'E' || text.back() == 'W')) {
    // East is positive. The letter and a minus sign combine: "5W" gives -5, and "-5W" gives 5.
    sign = text.back() == 'W' ? -1 : 1;
    text.pop_back();
  }
  const double v = parse_script_number(text);
  if (!std::isfinite(v)) throw ScriptError("not an angle: " + word(c, i));
  return sign * v;
}

Aircraft& aircraft(CommandContext& c) { return c.host.aircraft(); }

void radio_world(CommandContext& c) {
  const std::string& what = word(c, 2);
  if (what == "off" && c.line.words.size() == 3) {
    aircraft(c).radio_world_off();
    return;
  }
  if (what != "on" || c.line.words.size() != 4) throw UsageError();
  std::string error;
  // The table is loaded before the aircraft is touched, so an unreadable file leaves the current
  // radio world as it was.
  auto table = NavaidTable::shared(c.path(word(c, 3)), error);
  // The file's name only, here too: a script error is logged.
  if (!table)
    throw ScriptError("cannot read the navaid file " +
                      std::filesystem::path(word(c, 3)).filename().string());
  aircraft(c).radio_world_on(table);
  // The file's name only: the log holds no host paths.
  c.log.line("radio world: " + std::to_string(table->navaids().size()) + " stations from " +
             std::filesystem::path(word(c, 3)).filename().string());
}

void release(CommandContext& c) {
  if (c.line.words.size() != 2) throw UsageError();
  if (word(c, 1) == "all") {
    aircraft(c).release_all();
    aircraft(c).flight_changed();
    return;
  }
  const double token = number(c, 1);
  // The upper bound is the largest uint32_t; converting a double beyond it would be undefined. A
  // fraction is cut off, so 39.7 releases token 39.
  if (token < 0 || token > 4294967295.0) throw ScriptError("not a token: " + word(c, 1));
  aircraft(c).release(uint32_t(token));
}

// fly at LAT LON [altitude A] [heading H] [speed S]
void fly_at(CommandContext& c) {
  const auto& w = c.line.words;
  // The four fixed words leave an even count, and each option adds a key and a value, so an odd
  // count means a key without its value.
  if (w.size() < 4 || w.size() % 2) throw UsageError();
  const double lat = number(c, 2), lon = number(c, 3);
  if (std::fabs(lat) > 90 || std::fabs(lon) > 180) throw ScriptError("not a position on earth");
  double altitude = 0, heading = 0, speed = 0;
  // Options may come in any order, and a repeated key keeps its last value. Omitted ones stay 0.
  // The flight starts only after the whole line has parsed.
  for (size_t i = 4; i < w.size(); i += 2) {
    const std::string& key = w[i].text;
    const double v = number(c, i + 1);
    if (key == "altitude")
      altitude = v;
    else if (key == "heading")
      heading = v;
    else if (key == "speed")
      speed = v;
    else
      throw UsageError();
  }
  aircraft(c).start_flight({lat, lon}, altitude, heading, speed);
}

// Guard for the commands that set a target: they need a flight in progress. Wind, temperature and
// variation go to the flight model directly and work before take-off too.
FlightModel& flying(CommandContext& c) {
  if (!aircraft(c).flight().flying())
    throw ScriptError("the aircraft is not flying: start it with fly at");
  return aircraft(c).flight();
}

void fly_heading(CommandContext& c) {
  const auto& w = c.line.words;
  // -1 turns left, 1 turns right, and 0 means that the script named no direction.
  int turn = 0;
  if (w.size() == 4 && w[3].text == "left")
    turn = -1;
  else if (w.size() == 4 && w[3].text == "right")
    turn = 1;
  else if (w.size() != 3)
    throw UsageError();
  flying(c).fly_heading(number(c, 2), turn);
}

void fly_track(CommandContext& c) {
  if (c.line.words.size() != 3) throw UsageError();
  flying(c).fly_track(number(c, 2));
}

void fly_bank(CommandContext& c) {
  if (c.line.words.size() != 3) throw UsageError();
  flying(c).fly_bank(number(c, 2));
}

void fly_altitude(CommandContext& c) {
  const auto& w = c.line.words;
  if (w.size() == 3) {
    flying(c).fly_altitude(number(c, 2));
  } else if (w.size() == 5 && w[3].text == "rate") {
    // The rate is passed on only when the script gives one; the shorter form leaves it to the
    // flight model.
    flying(c).fly_altitude(number(c, 2), number(c, 4));
  } else {
    throw UsageError();
  }
}

void fly_vs(CommandContext& c) {
  if (c.line.words.size() != 3) throw UsageError();
  flying(c).fly_vertical_speed(number(c, 2));
}

void fly_speed(CommandContext& c) {
  if (c.line.words.size() != 3) throw UsageError();
  flying(c).fly_speed(number(c, 2));
}

void fly_off(CommandContext& c) {
  if (c.line.words.size() != 2) throw UsageError();
  aircraft(c).stop_flight();
}

// wind D/S, or wind calm
void wind(CommandContext& c) {
  if (c.line.words.size() != 2) throw UsageError();
  const std::string& text = word(c, 1);
  double from = 0, kt = 0;
  if (text != "calm") {
    const size_t slash = text.find('/');
    if (slash == std::string::npos) throw UsageError();
    // "270/15" splits into a direction of 270 and a speed of 15 knots. The speed must not be
    // negative; the direction is passed on as written.
    from = parse_script_number(text.substr(0, slash));
    kt = parse_script_number(text.substr(slash + 1));
    if (!std::isfinite(from) || !std::isfinite(kt) || kt < 0)
      throw ScriptError("not a wind: " + text);
  }
  aircraft(c).flight().set_wind(from, kt);
  aircraft(c).flight_changed();
}

void temperature(CommandContext& c) {
  if (c.line.words.size() != 2) throw UsageError();
  aircraft(c).flight().set_sea_level_temperature(number(c, 1));
  aircraft(c).flight_changed();
}

// How far the nearest station may be for its variation to count as local.
constexpr double kLocalVariationNm = 300;

void variation(CommandContext& c) {
  if (c.line.words.size() != 2) throw UsageError();
  FlightModel& flight = aircraft(c).flight();
  if (word(c, 1) == "auto") {
    std::shared_ptr<const NavaidTable> table = aircraft(c).navaids();
    if (!table)
      throw ScriptError(
          "variation auto takes it from the radio world's stations: "
          "radio world on FILE first");
    // The lambda holds its own shared_ptr to the table, so the variation source stays usable after
    // the radio world is switched off or given another file.
    flight.set_variation_source([table](geo::LatLon at, double& east) {
      return table->local_variation(at, kLocalVariationNm, east);
    });
  } else {
    // Parsed before the source is cleared, so a bad angle leaves an automatic variation in force.
    const double v = east_west(c, 1);
    flight.set_variation_source(nullptr);
    flight.set_variation(v);
  }
  aircraft(c).flight_changed();
}

// expect station ADF|NAV1|NAV2|DME1|DME2 IDENT|none
void expect_station(CommandContext& c) {
  if (c.line.words.size() != 4) throw UsageError();
  const std::string& receiver = word(c, 2);
  const RadioAnswer& a = aircraft(c).radio_answer();
  const Navaid* station = nullptr;
  if (receiver == "ADF")
    station = a.ndb;
  else if (receiver == "NAV1" || receiver == "NAV2")
    station = a.nav[receiver == "NAV2"].vor;
  else if (receiver == "DME1" || receiver == "DME2")
    station = a.nav[receiver == "DME2"].dme;
  else
    throw UsageError();
  // With the radio world off, a stored answer does not count and each receiver reports "none". The
  // receiver's name has been checked by then, so a wrong one is still a usage error.
  if (!aircraft(c).radio_world()) station = nullptr;
  const std::string got = station ? station->ident : "none";
  // A mismatch goes to c.fail with the expected and the found station; it is a failed expectation
  // and not a malformed line.
  if (got != word(c, 3)) c.fail("station " + receiver + " " + word(c, 3), got);
}

}  // namespace

// Each row gives the command words, the usage text and the handler. The handlers use fixed word
// positions, so a command name with more or fewer words needs its handler's indexes changed too.
void register_world_commands() {
  register_script_commands({
      {"radio world", "radio world on FILE\nradio world off", radio_world},
      {"release", "release TOKEN\nrelease all", release},
      {"fly at", "fly at LAT LON [altitude A] [heading H] [speed S]", fly_at},
      {"fly heading", "fly heading H [left|right]", fly_heading},
      {"fly track", "fly track T", fly_track},
      {"fly bank", "fly bank B", fly_bank},
      {"fly altitude", "fly altitude A [rate R]", fly_altitude},
      {"fly vs", "fly vs R", fly_vs},
      {"fly speed", "fly speed S", fly_speed},
      {"fly off", "fly off", fly_off},
      {"wind", "wind D/S\nwind calm", wind},
      {"temperature", "temperature T", temperature},
      {"variation", "variation V\nvariation auto", variation},
      {"expect station", "expect station ADF|NAV1|NAV2|DME1|DME2 IDENT|none", expect_station},
  });
}

}  // namespace bench
