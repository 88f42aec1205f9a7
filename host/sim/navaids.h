// The radio stations the bench's receivers can hear, read from a navaid
// table in the OurAirports CSV layout (ident, type, frequency_khz, positions,
// elevation, variation, power). Stations are looked up by their frequency.
#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/sim/geo.h"

namespace bench {

struct Navaid {
  std::string ident, name, type;   // type as the file spells it: "VOR-DME", "NDB" ...
  int32_t frequency_10hz = 0;      // kilohertz x 100: 11330000 for 113.30 MHz, 41400 for 414 kHz
  int32_t dme_frequency_10hz = 0;  // the paired VHF channel of a DME (an NDB-DME's differs)
  geo::LatLon position;
  geo::LatLon
      dme_position;  // where the distance is measured from (the station when the file gives none)
  double elevation_ft = 0;
  double variation_deg = 0;          // what its radials are aligned to, east positive
  double local_variation_deg = NAN;  // the magnetic variation at the station today, if given
  double range_nm = 0;               // service range (docs/script-language.md, "The radio world")
  bool ndb = false, vor = false, dme = false;
};

class NavaidTable {
 public:
  // Reads a CSV file; false (with `error`) only when it cannot be read at all.
  // Rows without a usable position or frequency are left out.
  bool load(const std::string& path, std::string& error);
  // The same from the file's text (tests).
  void load_text(const std::string& text);
  void add(Navaid navaid);

  const std::vector<Navaid>& navaids() const { return navaids_; }
  // Every station with a receiver on a frequency (kilohertz x 100), in file order.
  std::vector<const Navaid*> on_frequency(int32_t frequency_10hz) const;
  // The magnetic variation of the nearest station that gives one, within
  // `within_nm`; false when there is none.
  bool local_variation(geo::LatLon at, double within_nm, double& east_deg) const;

  // One table per file for the life of the process: scenarios that switch the
  // radio world on share the parsed file.
  static std::shared_ptr<const NavaidTable> shared(const std::string& path, std::string& error);

 private:
  std::vector<Navaid> navaids_;
  std::multimap<int32_t, size_t> by_frequency_;
};

// Service range by station kind and the file's power class.
double service_range_nm(bool vhf, const std::string& power);

}  // namespace bench
