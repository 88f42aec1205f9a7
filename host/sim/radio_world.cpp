#include "host/sim/radio_world.h"

#include <cmath>

namespace bench {
namespace {

// A host value as an unsigned word, or false when it is none (NaN, negative,
// beyond 32 bits): such a value tunes nothing.
bool as_word(double v, uint32_t& out) {
  if (!(v >= 0 && v < 4294967296.0)) return false;
  out = uint32_t(v);
  return true;
}

// BCD digits to a number; false when a digit is above 9.
bool bcd_value(uint32_t bcd, int digits, int& out) {
  out = 0;
  for (int i = digits - 1; i >= 0; --i) {
    const int d = int((bcd >> (4 * i)) & 15);
    if (d > 9) return false;
    out = out * 10 + d;
  }
  return true;
}

// The VHF antenna height above its station that the horizon counts.
constexpr double kAntennaFt = 15;

}  // namespace

int32_t adf_frequency_10hz(double bcd_khz, double fraction) {
  uint32_t bcd = 0, frac = 0;
  int khz = 0;
  if (!as_word(bcd_khz, bcd) || !bcd_value(bcd & 0xFFFF, 4, khz)) return 0;
  if (as_word(fraction, frac)) {
    if (frac > 0xFF) frac -= 0x100;  // the gauges see the digit this way too
    if ((frac & 0xFF) == 5) return khz * 100 + 50;
  }
  return khz * 100;
}

int32_t nav_frequency_10hz(double bcd) {
  uint32_t word = 0;
  int hundredths = 0;
  if (!as_word(bcd, word) || !bcd_value(word & 0xFFFF, 4, hundredths)) return 0;
  return (10000 + hundredths) * 1000;  // 0x1330: 1330 hundredths above 100 MHz
}

double radio_horizon_nm(double height_ft) {
  const double h = height_ft > 0 ? height_ft : 0;
  return 1.23 * (std::sqrt(h) + std::sqrt(kAntennaFt));
}

bool in_range(const Navaid& station, double distance_nm, double altitude_ft) {
  if (!(distance_nm <= station.range_nm)) return false;
  if (station.ndb) return true;  // ground waves follow the earth
  return distance_nm <= radio_horizon_nm(altitude_ft - station.elevation_ft);
}

RadioAnswer answer_radios(const NavaidTable& table, const RadioInputs& in) {
  RadioAnswer out;
  if (!std::isfinite(in.position.lat) || !std::isfinite(in.position.lon)) return out;
  const double altitude = std::isfinite(in.altitude_ft) ? in.altitude_ft : 0;

  if (in.adf_frequency) {
    double best = INFINITY;
    for (const Navaid* n : table.on_frequency(in.adf_frequency)) {
      if (!n->ndb || n->frequency_10hz != in.adf_frequency) continue;
      const double d = geo::distance_nm(in.position, n->position);
      if (d < best && in_range(*n, d, altitude)) best = d, out.ndb = n;
    }
    if (out.ndb) {
      const double bearing = geo::course_deg(in.position, out.ndb->position);
      const double heading = std::isfinite(in.true_heading) ? in.true_heading : 0;
      out.adf_bearing = geo::wrap360(bearing - heading);
    }
  }

  for (int r = 0; r < 2; ++r) {
    NavAnswer& nav = out.nav[r];
    const int32_t f = in.nav_frequency[r];
    if (!f) continue;
    double best_vor = INFINITY, best_dme = INFINITY;
    for (const Navaid* n : table.on_frequency(f)) {
      if (n->vor && n->frequency_10hz == f) {
        const double d = geo::distance_nm(in.position, n->position);
        if (d < best_vor && in_range(*n, d, altitude)) best_vor = d, nav.vor = n;
      }
      if (n->dme && n->dme_frequency_10hz == f) {
        const double d = geo::distance_nm(in.position, n->dme_position);
        if (d < best_dme && in_range(*n, d, altitude)) best_dme = d, nav.dme = n;
      }
    }
    if (nav.dme) {
      nav.dme_nm = best_dme;
      // A DME measures how fast the distance changes: the ground speed
      // along the line to the station.
      const double to_station = geo::course_deg(in.position, nav.dme->dme_position);
      double gs = std::isfinite(in.ground_speed_kt) ? in.ground_speed_kt : 0;
      const double track = std::isfinite(in.track) ? in.track : 0;
      nav.dme_kt = std::fabs(gs * geo::cos((track - to_station) * geo::kDegree));
    }
    if (nav.vor) {
      const double from_station = geo::course_deg(nav.vor->position, in.position);
      nav.radial = geo::wrap360(from_station - nav.vor->variation_deg);
      const double obs = std::isfinite(in.obs[r]) ? in.obs[r] : 0;
      // Off the course by this much on the FROM side; on the TO side the
      // selected course is the reciprocal radial's.
      double off = geo::wrap180(obs - nav.radial);
      if (std::fabs(off) <= 90) {
        nav.to_from = 2;
      } else {
        nav.to_from = 1;
        off = -geo::wrap180(off + 180);
      }
      double dev = off / kCdiFullScaleDeg * 127;
      nav.deviation = dev > 127 ? 127 : dev < -127 ? -127 : dev;
    }
  }
  return out;
}

}  // namespace bench
