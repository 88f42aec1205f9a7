// terrain flat / slope / profile / off: the ground that token 2 reports under
// the aircraft. Slopes and profiles start where the aircraft is when the line
// runs and follow its true heading unless the line names a track.
#include "host/script/terrain_commands.h"

#include <cmath>
#include <string>
#include <vector>

#include "host/script/script.h"
#include "host/sim/aircraft.h"
#include "host/sim/flight.h"

namespace bench {

namespace {

// A number that a terrain can use: a NaN or an infinity would make every
// height on the ground one.
double finite_number(const std::string& text, const char* what) {
  double v = parse_script_number(text);
  if (!std::isfinite(v)) throw ScriptError(std::string(what) + " must be a finite number: " + text);
  return v;
}

// The words after the kind, with a trailing "toward TRACK" taken off.
struct Origin {
  double lat = 0, lon = 0, track = 0;
};
Origin origin(CommandContext& c, std::vector<Word>& words) {
  Aircraft& a = c.host.aircraft();
  Origin o;
  o.lat = a.get(kLatitudeToken) / kLatitudeUnits;
  o.lon = a.get(kLongitudeToken) / kLongitudeUnits;
  o.track = a.get(kTrueHeadingToken);
  if (words.size() >= 2 && words[words.size() - 2].text == "toward") {
    o.track = finite_number(words.back().text, "a track");
    words.resize(words.size() - 2);
  }
  if (!std::isfinite(o.lat) || !std::isfinite(o.lon) || !std::isfinite(o.track))
    throw ScriptError("the aircraft's position or heading is not a finite number");
  return o;
}

void terrain(CommandContext& c) {
  std::vector<Word> w = c.line.words;
  if (w.size() < 2) throw UsageError();
  const std::string& kind = w[1].text;
  Terrain& t = c.host.aircraft().terrain();
  if (kind == "off") {
    if (w.size() != 2) throw UsageError();
    t.off();
  } else if (kind == "flat") {
    if (w.size() != 3) throw UsageError();
    t.flat(finite_number(w[2].text, "an elevation"));
  } else if (kind == "slope") {
    Origin o = origin(c, w);
    if (w.size() != 4) throw UsageError();
    double elevation = finite_number(w[2].text, "an elevation");
    std::string grade = w[3].text;
    if (grade.empty() || grade.back() != '%') throw UsageError("the grade is in percent: " + grade);
    grade.pop_back();
    t.slope(o.lat, o.lon, o.track, elevation, finite_number(grade, "a grade") / 100);
  } else if (kind == "profile") {
    Origin o = origin(c, w);
    if (w.size() < 3) throw UsageError();
    std::vector<Terrain::Point> points;
    for (size_t i = 2; i < w.size(); ++i) {
      const std::string& p = w[i].text;
      size_t colon = p.find(':');
      if (colon == std::string::npos) throw UsageError("a point is DISTANCE:ELEVATION: " + p);
      Terrain::Point point{finite_number(p.substr(0, colon), "a distance"),
                           finite_number(p.substr(colon + 1), "an elevation")};
      if (!points.empty() && !(point.distance > points.back().distance))
        throw ScriptError("profile distances must increase: " + p);
      points.push_back(point);
    }
    t.profile(o.lat, o.lon, o.track, std::move(points));
  } else {
    throw UsageError();
  }
}

}  // namespace

void register_terrain_commands() {
  register_script_commands({
      {"terrain",
       "terrain flat ELEV\n"
       "terrain slope ELEV GRADE% [toward TRACK]\n"
       "terrain profile D:ELEV D:ELEV ... [toward TRACK]\n"
       "terrain off",
       terrain},
  });
}

}  // namespace bench
