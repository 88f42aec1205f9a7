#include "host/sim/navaids.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unordered_map>

namespace bench {
namespace {

std::string trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// A number, or NaN for an empty or malformed field.
double number(const std::string& field) {
  const std::string t = trim(field);
  if (t.empty()) return NAN;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  return end && *end == 0 && std::isfinite(v) ? v : NAN;
}

bool usable_position(double lat, double lon) {
  return std::isfinite(lat) && std::isfinite(lon) && std::fabs(lat) <= 90 && std::fabs(lon) <= 360;
}

// Kilohertz to the table's 10 Hz units, or 0 outside the bands a receiver tunes:
// the ADF's 190 to 1799.5 kHz and the NAV's 108.00 to 117.95 MHz.
int32_t ndb_frequency(double khz) {
  if (!(khz >= 190 && khz < 1800)) return 0;
  return int32_t(std::floor(khz * 100 + 0.5));
}
int32_t vhf_frequency(double khz) {
  if (!(khz >= 108000 && khz <= 117950)) return 0;
  return int32_t(std::floor(khz * 100 + 0.5));
}

// Rows of RFC 4180 text one at a time: quoted fields may hold commas, doubled
// quotes and line breaks; lines end in LF or CR LF. (The database builder has
// a reader of its own; the bench may not reach into the tools' folder.)
class CsvRows {
 public:
  explicit CsvRows(const std::string& text) : text_(text) {}
  bool next(std::vector<std::string>& fields) {
    fields.clear();
    if (pos_ >= text_.size()) return false;
    std::string field;
    bool quoted = false;
    for (; pos_ < text_.size(); ++pos_) {
      const char c = text_[pos_];
      if (quoted) {
        if (c != '"') {
          field += c;
        } else if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
          field += '"';
          ++pos_;
        } else {
          quoted = false;
        }
      } else if (c == '"') {
        quoted = true;
      } else if (c == ',') {
        fields.push_back(std::move(field));
        field.clear();
      } else if (c == '\n' || c == '\r') {
        pos_ += (c == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ? 2 : 1;
        break;
      } else {
        field += c;
      }
    }
    fields.push_back(std::move(field));
    return true;
  }

 private:
  const std::string& text_;
  size_t pos_ = 0;
};

}  // namespace

double service_range_nm(bool vhf, const std::string& power) {
  struct Row {
    const char* power;
    double vhf, ndb;
  };
  // Roughly the protected service volumes of high, low and terminal stations.
  static const Row kRanges[] = {{"HIGH", 130, 75}, {"MEDIUM", 70, 50}, {"LOW", 40, 25}};
  for (const Row& r : kRanges)
    if (power == r.power) return vhf ? r.vhf : r.ndb;
  return vhf ? 40 : 25;
}

void NavaidTable::add(Navaid n) {
  const size_t index = navaids_.size();
  if (n.frequency_10hz) by_frequency_.emplace(n.frequency_10hz, index);
  if (n.dme_frequency_10hz && n.dme_frequency_10hz != n.frequency_10hz)
    by_frequency_.emplace(n.dme_frequency_10hz, index);
  navaids_.push_back(std::move(n));
}

void NavaidTable::load_text(const std::string& text) {
  CsvRows rows(text);
  std::vector<std::string> fields;
  if (!rows.next(fields)) return;
  std::unordered_map<std::string, size_t> column;
  for (size_t i = 0; i < fields.size(); ++i) column[trim(fields[i])] = i;
  while (rows.next(fields)) {
    auto get = [&](const char* name) -> std::string {
      auto it = column.find(name);
      return it != column.end() && it->second < fields.size() ? fields[it->second] : std::string();
    };
    Navaid n;
    n.ident = trim(get("ident"));
    n.name = trim(get("name"));
    n.type = trim(get("type"));
    n.position = {number(get("latitude_deg")), number(get("longitude_deg"))};
    if (!usable_position(n.position.lat, n.position.lon)) continue;
    const geo::LatLon dme{number(get("dme_latitude_deg")), number(get("dme_longitude_deg"))};
    n.dme_position = usable_position(dme.lat, dme.lon) ? dme : n.position;
    const double elevation = number(get("elevation_ft"));
    n.elevation_ft = std::isfinite(elevation) ? elevation : 0;
    // A VOR is aligned with the variation it was slaved to, which may be
    // years old; the current variation stands in where the file has none.
    const double local = number(get("magnetic_variation_deg"));
    if (std::isfinite(local) && std::fabs(local) <= 180) n.local_variation_deg = local;
    double variation = number(get("slaved_variation_deg"));
    if (!std::isfinite(variation)) variation = local;
    n.variation_deg = std::isfinite(variation) && std::fabs(variation) <= 180 ? variation : 0;
    const double khz = number(get("frequency_khz"));
    double dme_khz = number(get("dme_frequency_khz"));
    const std::string& t = n.type;
    n.ndb = t == "NDB" || t == "NDB-DME";
    n.vor = t == "VOR" || t == "VOR-DME" || t == "VORTAC";
    n.dme = t == "VOR-DME" || t == "VORTAC" || t == "DME" || t == "TACAN" || t == "NDB-DME";
    if (n.ndb) {
      n.frequency_10hz = ndb_frequency(khz);
    } else {
      n.frequency_10hz = vhf_frequency(khz);
      if (!std::isfinite(dme_khz)) dme_khz = khz;
    }
    if (n.dme) n.dme_frequency_10hz = vhf_frequency(dme_khz);
    if (!n.vor && !n.ndb) n.frequency_10hz = 0;  // a DME is reached on its channel only
    if (!n.dme_frequency_10hz) n.dme = false;
    if (!n.frequency_10hz) n.ndb = n.vor = false;
    if (!n.ndb && !n.vor && !n.dme) continue;
    n.range_nm = service_range_nm(!n.ndb, trim(get("power")));
    add(std::move(n));
  }
}

bool NavaidTable::load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the navaid file " + path;
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  load_text(text.str());
  return true;
}

std::vector<const Navaid*> NavaidTable::on_frequency(int32_t frequency_10hz) const {
  std::vector<const Navaid*> found;
  auto [begin, end] = by_frequency_.equal_range(frequency_10hz);
  for (auto it = begin; it != end; ++it) found.push_back(&navaids_[it->second]);
  return found;
}

bool NavaidTable::local_variation(geo::LatLon at, double within_nm, double& east_deg) const {
  if (!std::isfinite(at.lat) || !std::isfinite(at.lon)) return false;
  // A degree of latitude is 60 nm: stations farther north or south than the
  // radius cannot be nearer, and most of the table is passed over cheaply.
  const double band_deg = within_nm / 60 + 0.01;
  double best = within_nm;
  bool found = false;
  for (const Navaid& n : navaids_) {
    if (std::isnan(n.local_variation_deg) || std::fabs(n.position.lat - at.lat) > band_deg)
      continue;
    const double d = geo::distance_nm(at, n.position);
    if (d <= best) best = d, east_deg = n.local_variation_deg, found = true;
  }
  return found;
}

std::shared_ptr<const NavaidTable> NavaidTable::shared(const std::string& path,
                                                       std::string& error) {
  // The bench runs on one thread.
  static std::map<std::string, std::shared_ptr<const NavaidTable>> tables;
  if (auto it = tables.find(path); it != tables.end()) return it->second;
  auto table = std::make_shared<NavaidTable>();
  if (!table->load(path, error)) return nullptr;
  tables[path] = table;
  return table;
}

}  // namespace bench
