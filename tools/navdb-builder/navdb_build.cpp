/*
 * Turns airport, navaid and fix files into the binary map files and the directory the navigator
 * loads. Readers pull rows out of CSV, JSON or X-Plane text and hand them as candidate points to
 * add_point, which normalizes, checks, filters and deduplicates them into the layers of one shared
 * `database`. The area filter has to be set before reading, because it is applied as points arrive
 * and not when they are written. Writing comes last: one file per layer with points grouped by
 * world cell, then a directory of all layers sorted by identifier. The same `database` carries the
 * counts from which the report is printed.
 */
#include "navdb_build.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_map>

namespace navdb_build {

namespace {

// Indexed by layer number, like kDirKinds and the per-layer arrays of `database`, so the order of
// these entries must follow navdb::MapLayer.
const char* const kLayerNames[navdb::layer_count] = {"airports", "intersections", "VORs", "NDBs"};
// What the directory's kind field says for each layer; the module reads
// anything it does not know as an NDB.
const char* const kDirKinds[navdb::layer_count] = {"APT", "ISC", "VOR/DME", "NDB"};

// Where the optional text of a directory record goes (the module never reads it).
constexpr int kDirRecordName = 6;
// The name starts at byte 6, right after the identifier, and 6 + 64 = 70 is where the source type
// begins. Changing one width means moving what follows it.
constexpr int kDirRecordNameBytes = 64;
constexpr int kDirRecordSourceType = 70;
constexpr int kDirRecordSourceTypeBytes = 24;

// Reads the whole file in binary mode, so line ends reach the parsers unchanged. An empty file is
// no error here: it gives an empty text, which the CSV and JSON readers then refuse.
bool read_file(const std::string& path, std::string& text, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  std::ostringstream buf;
  buf << in.rdbuf();
  text = buf.str();
  return true;
}

// The X-Plane files run to hundreds of megabytes: read them a line at a time.
bool open_lines(const std::string& path, std::ifstream& in, std::string& error) {
  in.open(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

// Strips white space at both ends; a text of nothing but blanks comes back empty, since the first
// loop runs b up to e and the second then stops at once.
std::string trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// A number, or NaN for an empty or malformed field.
double parse_number(const std::string& field) {
  std::string t = trim(field);
  if (t.empty()) return NAN;
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  // The whole field has to be consumed: "12.5" gives 12.5, while "12.5N" stops at the N and gives
  // NaN. strtod also takes "inf", so callers still have to check the range.
  return end && *end == 0 ? v : NAN;
}

// Splits at runs of white space. A carriage return counts as white space, so files with CRLF line
// ends need no extra care; a blank line gives no words.
std::vector<std::string> split_words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

// Puts back together a name that split_words took apart, with single spaces between the words.
// When `first` is past the end the result is empty, so a line without a name is fine.
std::string join_from(const std::vector<std::string>& words, size_t first) {
  std::string out;
  for (size_t i = first; i < words.size(); ++i) {
    if (!out.empty()) out += ' ';
    out += words[i];
  }
  return out;
}

// The columns a reader needs, and the ones that give away the other kind of
// OurAirports file: both kinds share ident, type, name and the position, so a
// navaids file read as airports would otherwise fill the map with VORs.
struct csv_kind {
  const char* what;    // "airports", "navaids"
  const char* option;  // the option that reads this kind
  std::vector<const char*> needs;
  std::vector<const char*> marks;  // columns only this kind has
};
// A navaids file has these five needed columns too, so the lists of marks are what tells the two
// kinds apart.
const csv_kind kAirportsKind = {
    "airports",
    "--airports-csv",
    {"ident", "type", "name", "latitude_deg", "longitude_deg"},
    {"municipality", "iso_region", "continent", "gps_code", "scheduled_service"}};
// frequency_khz stands in both lists on purpose: as a need it refuses an airports file given as
// navaids, and as a mark it gives away a navaids file given as airports.
const csv_kind kNavaidsKind = {
    "navaids",
    "--navaids-csv",
    {"ident", "type", "name", "latitude_deg", "longitude_deg", "frequency_khz"},
    {"frequency_khz", "filename", "dme_frequency_khz", "associated_airport"}};

// Refuses a header that is not of `kind`, naming what it lacks, or what other
// kind it looks like.
template <typename Has>
bool check_columns(const std::string& path, const csv_kind& kind, const csv_kind& other, Has has,
                   std::string& error) {
  std::string lacking;
  for (const char* c : kind.needs)
    if (!has(c)) lacking += std::string(lacking.empty() ? "" : ", ") + c;
  std::string marked;
  for (const char* c : other.marks)
    if (has(c)) marked += std::string(marked.empty() ? "" : ", ") + c;
  // Marks of the other kind count against a file only if it has none of its own. A file with both
  // "gps_code" and "frequency_khz" therefore passes as airports when the needed columns are there.
  bool looks_other = !marked.empty() && std::none_of(kind.marks.begin(), kind.marks.end(),
                                                     [&](const char* c) { return has(c); });
  if (lacking.empty() && !looks_other) return true;
  // Picks the article from the first letter, for "an airports" and "a navaids"; a new kind
  // starting with another vowel would need more than this.
  auto a = [](const char* what) { return std::string(what[0] == 'a' ? "an " : "a ") + what; };
  error = path + ": not " + a(kind.what) + " file";
  if (!lacking.empty()) error += ": it lacks the column(s) " + lacking;
  if (looks_other)
    error += std::string(lacking.empty() ? ": " : "; ") + "this looks like " + a(other.what) +
             " file (it has " + marked + "): give it with " + other.option;
  return false;
}

// Calls `row` for each data line of a CSV text, by column name, once its
// header has shown the file to be of `kind`.
template <typename Row>
bool for_each_csv_row(const std::string& path, const csv_kind& kind, const csv_kind& other,
                      std::string& error, Row row) {
  std::string text;
  if (!read_file(path, text, error)) return false;
  auto rows = parse_csv(text);
  if (rows.empty()) {
    error = path + ": empty, no header line";
    return false;
  }
  // Columns are found by name, so their order in the file does not matter. If a name occurs twice,
  // the later column wins.
  std::unordered_map<std::string, size_t> column;
  for (size_t i = 0; i < rows[0].size(); ++i) column[trim(rows[0][i])] = i;
  if (!check_columns(
          path, kind, other, [&](const char* c) { return column.count(c) != 0; }, error))
    return false;
  for (size_t r = 1; r < rows.size(); ++r) {
    const auto& fields = rows[r];
    // parse_csv returns a blank line as a row of one empty field, which would otherwise be counted
    // as a point without an identifier.
    if (fields.size() == 1 && trim(fields[0]).empty()) continue;  // blank line
    auto get = [&](const char* name) -> std::string {
      auto it = column.find(name);
      // A missing column or a row cut short reads as empty text and not past the end of the row.
      // An empty coordinate then becomes NaN and is reported as a missing position.
      return it != column.end() && it->second < fields.size() ? fields[it->second] : std::string();
    };
    // `get` refers to the current row and the column map, so the callback may use it during the
    // call but must not keep it.
    row(get);
  }
  return true;
}

std::string upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Why the run's area leaves a valid point out, or null when it keeps it.
const char* outside_area(const area_filter& f, const point& p) {
  // Region and box must both pass when both are given, and a point failing both is reported under
  // the region. The codes in the filter have to be upper case already, as parse_regions leaves
  // them, because only the point's own code is converted here.
  if (!f.regions.empty()) {
    if (p.country.empty()) return "no country in the source to match --region";
    if (std::find(f.regions.begin(), f.regions.end(), upper(trim(p.country))) == f.regions.end())
      return "outside --region";
  }
  if (f.has_box) {
    bool lat_in = p.latitude >= f.south && p.latitude <= f.north;
    // With west 170 and east -170 the second form applies: 175 passes the first half, -175 the
    // second, and 0 neither. Using "and" there would leave nothing in a box across 180.
    bool lon_in = f.west <= f.east ? (p.longitude >= f.west && p.longitude <= f.east)
                                   : (p.longitude >= f.west || p.longitude <= f.east);
    if (!lat_in || !lon_in) return "outside --bbox";
  }
  return nullptr;
}

void add_airport(database& db, const std::string& ident, const std::string& type,
                 const std::string& name, double lat, double lon, const std::string& country) {
  if (type == "closed") {
    // Counts the airport itself because it returns before add_point, which does its own counting.
    // This keeps `read` equal to `written` plus the skipped counts.
    ++db.reports[navdb::layer_airports].read;
    ++db.reports[navdb::layer_airports].skipped["closed airport"];
    return;
  }
  add_point(db, navdb::layer_airports,
            {ident, lat, lon, airport_declutter(type), name, type, country});
}

void add_navaid(database& db, const std::string& ident, const std::string& type,
                const std::string& name, double lat, double lon, const std::string& country) {
  navdb::MapLayer layer;
  // Exact comparison, so the caller passes the type trimmed and in the source's upper case.
  if (type == "VOR" || type == "VOR-DME" || type == "VORTAC") {
    layer = navdb::layer_vors;
  } else if (type == "NDB" || type == "NDB-DME") {
    layer = navdb::layer_ndbs;
  } else {
    // DME and TACAN stations have no layer of their own on this unit.
    ++db.reports[navdb::layer_vors].read;
    // The type is part of the reason, so the report shows DME and TACAN stations on lines of their
    // own. They count against the VOR layer even though the navaids file feeds the NDB layer too.
    ++db.reports[navdb::layer_vors].skipped["type " + type + " is neither VOR nor NDB"];
    return;
  }
  add_point(db, layer, {ident, lat, lon, 0, name, type, country});
}

// Readers call this before opening the file, so an empty source list means that no reader was run
// for the layer, not that its files held nothing. A path given twice is listed once.
void note_source(database& db, navdb::MapLayer layer, const std::string& path) {
  auto& s = db.sources[layer];
  if (std::find(s.begin(), s.end(), path) == s.end()) s.push_back(path);
}

// ---- little-endian writing ----------------------------------------------------

void put_i32(std::string& out, int32_t v) {
  // Copying the bits to an unsigned value and shifting out the low byte first gives the same file
  // on a host of either byte order: 258 becomes 02 01 00 00.
  uint32_t u;
  std::memcpy(&u, &v, 4);
  for (int i = 0; i < 4; ++i) out.push_back(char((u >> (8 * i)) & 0xFF));
}

void put_f64(std::string& out, double v) {
  uint64_t u;
  std::memcpy(&u, &v, 8);
  for (int i = 0; i < 8; ++i) out.push_back(char((u >> (8 * i)) & 0xFF));
}

// A NUL-terminated text in a field of `width` bytes (cut to width - 1).
void put_text(std::string& out, const std::string& text, size_t width) {
  // `width` must be at least 1, or width - 1 wraps around. "KJFK" in 8 bytes is 4 letters and 4
  // zeros, so the field takes up its full width whatever the length of the text.
  size_t n = std::min(text.size(), width - 1);
  out.append(text, 0, n);
  out.append(width - n, '\0');
}

// Writes no terminator or padding, unlike put_text: the record has to be zeroed beforehand, and
// the last byte of the field stays untouched.
void put_text_at(uint8_t* record, const std::string& text, size_t width) {
  size_t n = std::min(text.size(), width - 1);
  std::memcpy(record, text.data(), n);
}

bool write_file(const std::string& path, const std::string& bytes, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // A failed open makes this write do nothing and leaves the stream failed, so the single check
  // below covers opening, writing and closing. It has to come after close, which flushes the
  // buffer and can still fail on a full disk.
  out.write(bytes.data(), std::streamsize(bytes.size()));
  out.close();
  if (!out) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

// Lays out one map file: magic, cell count, then for each cell its number, its point count and 32
// bytes per point (three doubles and 8 bytes of identifier). Within a cell the points keep the
// order they were read in.
std::string map_file_bytes(const std::vector<point>& points, const char* magic) {
  std::vector<std::vector<const point*>> cells(navdb::kWorldCells);
  // The cell number is used as an index unchecked, which relies on add_point having refused
  // missing and out-of-range positions. The cells hold pointers into `points`, which must not
  // change until the file is built.
  for (const point& p : points) cells[navdb::world_cell_of(p.latitude, p.longitude)].push_back(&p);
  std::string out;
  put_text(out, magic, navdb::kMagicBytes);
  put_i32(out, navdb::kWorldCells);
  for (int i = 0; i < navdb::kWorldCells; ++i) {
    put_i32(out, i);
    // Cells without points are written too, with a count of 0, so a layer without any source still
    // gives a file with its full set of cells.
    put_i32(out, int32_t(cells[i].size()));
    for (const point* p : cells[i]) {
      put_f64(out, p->latitude);
      put_f64(out, p->longitude);
      put_f64(out, p->declutter);
      put_text(out, p->ident, 8);
    }
  }
  return out;
}

// Pairs a point with its layer, because the point does not know its own and the kind field of the
// record depends on it.
struct dir_entry {
  const point* p;
  int layer;
};

// Builds the directory in four parts: header texts, a table of group starts, the index and the
// records. Among equal identifiers the stable sort keeps the order of collection, so airports come
// first and NDBs last, each in reading order.
std::string directory_bytes(const database& db) {
  std::vector<dir_entry> entries;
  for (int l = 0; l < navdb::layer_count; ++l) {
    for (const point& p : db.layers[l]) entries.push_back({&p, l});
  }
  // Equal identifiers end up adjacent, and so do their records (written in
  // index order), which is how the unit steps through duplicates.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const dir_entry& a, const dir_entry& b) { return a.p->ident < b.p->ident; });

  std::string out;
  put_text(out, navdb::kDirMagic, navdb::kDirMagicBytes);
  put_text(out, "World navigation data", navdb::kDirTextBytes);
  // For each group this stores the index of the first entry in that group or a later one. With
  // entries in groups 0, 0 and 2, the starts are 0, 2, 2 and then 3. g_pos only moves forward, so
  // ident_group must not decrease along the sorted identifiers. Reading ident[0] relies on
  // add_point having refused empty ones.
  size_t g_pos = 0;
  for (int g = 0; g < navdb::kGroups; ++g) {
    while (g_pos < entries.size() && navdb::ident_group(entries[g_pos].p->ident[0]) < g) ++g_pos;
    put_i32(out, int32_t(g_pos));
  }
  // The total follows the starts and serves as the end of the last group.
  put_i32(out, int32_t(entries.size()));

  // Offsets count from the start of the file, past the header and the whole index. An index entry
  // is written as 6 bytes of identifier and 4 of offset, so kDirIndexEntryBytes has to agree with
  // that sum or the offsets miss their records.
  const int32_t records_at =
      navdb::kDirHeaderBytes + int32_t(entries.size()) * navdb::kDirIndexEntryBytes;
  for (size_t i = 0; i < entries.size(); ++i) {
    put_text(out, entries[i].p->ident, 6);
    put_i32(out, records_at + int32_t(i) * navdb::kDirRecordBytes);
  }
  for (const dir_entry& e : entries) {
    // Zeroed for each entry: put_text_at depends on it for its terminators, and bytes that no
    // field covers come out as 0.
    uint8_t record[navdb::kDirRecordBytes] = {};
    put_text_at(record, e.p->ident, 6);
    put_text_at(record + kDirRecordName, e.p->name, kDirRecordNameBytes);
    put_text_at(record + kDirRecordSourceType, e.p->source_type, kDirRecordSourceTypeBytes);
    std::memcpy(record + navdb::kDirRecordLatitude, &e.p->latitude, 8);
    std::memcpy(record + navdb::kDirRecordLongitude, &e.p->longitude, 8);
    put_text_at(record + navdb::kDirRecordKind, kDirKinds[e.layer], navdb::kDirRecordKindBytes);
    out.append(reinterpret_cast<const char*>(record), sizeof record);
  }
  return out;
}

}  // namespace

// Walks the text once, character by character, collecting a field, then a row, then the list of
// rows. Fields are returned untrimmed, and rows may differ in length, so callers must check an
// index before using it.
std::vector<std::vector<std::string>> parse_csv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  // `any` tells whether the current line has had a character yet; it is cleared at each line end
  // outside quotes.
  bool quoted = false, any = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quoted) {
      if (c == '"') {
        // Two quotes inside a quoted field stand for one, and the second is skipped here. The
        // field "a ""b""" comes out as a "b", where a single quote would have ended the quoted
        // part.
        if (i + 1 < text.size() && text[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        field += c;
      }
      continue;
    }
    any = true;
    if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      row.push_back(std::move(field));
      // A moved-from string has no promised content, so it is cleared before the next field is
      // collected; `row` is cleared below for the same reason.
      field.clear();
    } else if (c == '\n' || c == '\r') {
      // CRLF is taken as one line end. Without the skip, its second half would add a blank row
      // after each line.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      row.push_back(std::move(field));
      field.clear();
      rows.push_back(std::move(row));
      row.clear();
      any = false;
    } else {
      field += c;
    }
  }
  // Keeps a last line that has no line end. When the text does end with one, nothing is pending
  // and no extra row appears.
  if (any || !field.empty() || !row.empty()) {
    row.push_back(std::move(field));
    rows.push_back(std::move(row));
  }
  return rows;
}

// Types are matched exactly, and one it does not know gets 0, the same as a small field.
double airport_declutter(const std::string& type) {
  if (type == "large_airport") return 2;
  if (type == "medium_airport") return 1;
  return 0;  // small fields, heliports, seaplane and balloon bases
}

// Takes the point by value, so it can normalize the identifier and move the result into the layer.
// Each call raises `read` by one and then either `written` or one skip count. The first check that
// fails gives the reason, so a point with several faults is counted once.
void add_point(database& db, navdb::MapLayer layer, point p) {
  layer_report& report = db.reports[layer];
  ++report.read;
  p.ident = trim(p.ident);
  // Upper case comes before the character check and the lookup by identifier, so "kjfk" is
  // accepted and matches "KJFK".
  for (char& c : p.ident) c = char(std::toupper(static_cast<unsigned char>(c)));
  const char* reason = nullptr;
  if (p.ident.empty()) {
    reason = "no identifier";
  } else if (p.ident.size() > size_t(navdb::kIdentMax)) {
    reason = "identifier longer than 5 characters";
  } else if (!std::all_of(p.ident.begin(), p.ident.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
             })) {
    reason = "identifier has characters other than A-Z and 0-9";
  } else if (std::isnan(p.latitude) || std::isnan(p.longitude)) {
    reason = "position missing";
  } else if (!(std::fabs(p.latitude) <= 90) || !(std::fabs(p.longitude) <= 180)) {
    reason = "position out of range";
  }
  // Runs after the position checks, so the box is compared with real numbers. A point left out
  // here never enters by_ident and cannot keep out a copy of it from a later source.
  if (!reason) reason = outside_area(db.filter, p);
  if (reason) {
    ++report.skipped[reason];
    return;
  }
  // The same point from two sources (say airports.csv and apt.dat) is kept once;
  // points that only share an identifier are real duplicates and all stay.
  auto& same_ident = db.by_ident[layer][p.ident];
  for (size_t i : same_ident) {
    const point& q = db.layers[layer][i];
    // Both differences must be under 0.02 degrees, about 1.2 nautical miles in latitude: 51.470
    // and 51.475 are the same point, 51.47 and 51.50 are not. The first one read stays with its
    // name and type, so the order of the sources decides which wins.
    if (std::fabs(q.latitude - p.latitude) < 0.02 && std::fabs(q.longitude - p.longitude) < 0.02) {
      ++report.skipped["same point already read"];
      return;
    }
  }
  // Stored before the push, while the size is still the index the point is about to get. An index
  // stays good when the vector grows, where a pointer would not.
  same_ident.push_back(db.layers[layer].size());
  db.layers[layer].push_back(std::move(p));
  ++report.written;
}

// The type is trimmed here because it is compared exactly later. The identifier, the numbers and
// the country are trimmed where they are used, and the name is kept as it stands.
bool read_ourairports_airports_csv(const std::string& path, database& db, std::string& error) {
  note_source(db, navdb::layer_airports, path);
  return for_each_csv_row(path, kAirportsKind, kNavaidsKind, error, [&](auto get) {
    add_airport(db, get("ident"), trim(get("type")), get("name"), parse_number(get("latitude_deg")),
                parse_number(get("longitude_deg")), get("iso_country"));
  });
}

// One file feeds two layers, so it is noted as a source of both; the type column decides where
// each row goes.
bool read_ourairports_navaids_csv(const std::string& path, database& db, std::string& error) {
  note_source(db, navdb::layer_vors, path);
  note_source(db, navdb::layer_ndbs, path);
  return for_each_csv_row(path, kNavaidsKind, kAirportsKind, error, [&](auto get) {
    add_navaid(db, get("ident"), trim(get("type")), get("name"), parse_number(get("latitude_deg")),
               parse_number(get("longitude_deg")), get("iso_country"));
  });
}

bool read_airports_json(const std::string& path, database& db, std::string& error) {
  note_source(db, navdb::layer_airports, path);
  std::string text;
  if (!read_file(path, text, error)) return false;
  // The last argument turns exceptions off: malformed text gives a discarded value, which the next
  // line tests.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_array()) {
    error = path + ": not a JSON array of airports";
    return false;
  }
  // Brings values to text so the rows can share the CSV path: 51.5 and "51.5" both end up in
  // parse_number. A missing key, null, true or false gives an empty text.
  auto field = [](const nlohmann::json& obj, const char* key) -> std::string {
    auto it = obj.find(key);
    if (it == obj.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number()) return it->dump();
    return {};
  };
  // The first row stands for the file's columns, as a CSV header would.
  for (const auto& obj : doc) {
    // Only the first object is checked for its keys; later ones that lack a key read it as empty
    // and are judged by add_point. An array without objects is accepted and adds nothing.
    if (!obj.is_object()) continue;
    if (!check_columns(
            path, kAirportsKind, kNavaidsKind, [&](const char* c) { return obj.contains(c); },
            error))
      return false;
    break;
  }
  for (const auto& obj : doc) {
    if (!obj.is_object()) continue;
    add_airport(db, field(obj, "ident"), trim(field(obj, "type")), field(obj, "name"),
                parse_number(field(obj, "latitude_deg")), parse_number(field(obj, "longitude_deg")),
                field(obj, "iso_country"));
  }
  return true;
}

// An airport spans many lines, so its data is collected in `apt` and handed on once the next
// header line, code 99 or the end of the file shows that it is complete.
bool read_apt_dat(const std::string& path, database& db, std::string& error) {
  note_source(db, navdb::layer_airports, path);
  std::ifstream in;
  if (!open_lines(path, in, error)) return false;
  struct pending {
    bool open = false;
    std::string ident, name, type, country;
    double datum_lat = NAN, datum_lon = NAN, runway_lat = NAN, runway_lon = NAN;
  } apt;
  // Does nothing when no airport is open, so it can be called before the first header and again
  // after the loop. The datum position is preferred; the runway fills in for whichever coordinate
  // is missing.
  auto finish = [&] {
    if (!apt.open) return;
    double lat = std::isnan(apt.datum_lat) ? apt.runway_lat : apt.datum_lat;
    double lon = std::isnan(apt.datum_lon) ? apt.runway_lon : apt.datum_lon;
    add_airport(db, apt.ident, apt.type, apt.name, lat, lon, apt.country);
    apt = pending();
  };
  auto set_runway = [&](double lat, double lon) {
    // The first runway, water runway or helipad with a usable latitude sets the fallback position.
    // If it came out as NaN, the next one gets its turn.
    if (std::isnan(apt.runway_lat)) {
      apt.runway_lat = lat;
      apt.runway_lon = lon;
    }
  };
  std::string line;
  while (std::getline(in, line)) {
    auto w = split_words(line);
    if (w.empty()) continue;
    const std::string& code = w[0];
    if (code == "1" || code == "16" || code == "17") {
      finish();
      // The airport before has been finished by now. A header too short to hold an identifier
      // leaves none open, so the lines below it are passed over and not credited to that earlier
      // airport.
      if (w.size() < 5) continue;
      apt.open = true;
      apt.ident = w[4];
      apt.name = join_from(w, 5);
      // Land airports carry no size here; seaplane bases and heliports are minor.
      apt.type = code == "1" ? "medium_airport" : code == "16" ? "seaplane_base" : "heliport";
      // The scenery files mark a field that no longer operates by its name.
      if (apt.name.rfind("[X]", 0) == 0) apt.type = "closed";
    } else if (!apt.open) {
      continue;
    } else if (code == "1302" && w.size() >= 3) {
      // A malformed value becomes NaN, the same as no datum at all, and finish then falls back on
      // the runway.
      if (w[1] == "datum_lat") apt.datum_lat = parse_number(w[2]);
      if (w[1] == "datum_lon") apt.datum_lon = parse_number(w[2]);
      if (w[1] == "iso_country") apt.country = w[2];
    } else if (code == "100" && w.size() >= 20) {  // land runway: midpoint of its ends
      // Ends at latitudes 40.0 and 40.5 give 40.25. If either end is malformed the sum is NaN, and
      // set_runway stays open for the next runway.
      set_runway((parse_number(w[9]) + parse_number(w[18])) / 2,
                 (parse_number(w[10]) + parse_number(w[19])) / 2);
    } else if (code == "101" && w.size() >= 9) {  // water runway
      set_runway((parse_number(w[4]) + parse_number(w[7])) / 2,
                 (parse_number(w[5]) + parse_number(w[8])) / 2);
    } else if (code == "102" && w.size() >= 4) {  // helipad
      set_runway(parse_number(w[2]), parse_number(w[3]));
    } else if (code == "10" && w.size() >= 3) {  // runway of the older format
      set_runway(parse_number(w[1]), parse_number(w[2]));
    } else if (code == "99") {
      break;
    }
  }
  // The last airport has no header after it to finish it, so it would be lost without this call.
  finish();
  return true;
}

// Each line is complete in itself: code, latitude, longitude, identifier in the eighth word and
// the name from the ninth on. No country is passed on, so a run with regions counts these stations
// as skipped.
bool read_nav_dat(const std::string& path, database& db, std::string& error) {
  note_source(db, navdb::layer_vors, path);
  note_source(db, navdb::layer_ndbs, path);
  std::ifstream in;
  if (!open_lines(path, in, error)) return false;
  std::string line;
  while (std::getline(in, line)) {
    auto w = split_words(line);
    if (w.empty()) continue;
    if (w[0] == "99") break;
    if (w[0] != "2" && w[0] != "3") continue;  // ILS parts, markers, DMEs: not on this unit
    // The identifier is w[7], so a line needs at least eight words; the name after it may be
    // missing.
    if (w.size() < 8) continue;
    add_point(db, w[0] == "3" ? navdb::layer_vors : navdb::layer_ndbs,
              {w[7], parse_number(w[1]), parse_number(w[2]), 0, join_from(w, 8),
               w[0] == "3" ? "VOR" : "NDB", ""});
  }
  return true;
}

// Each line gives latitude, longitude and identifier in that order. Fixes have neither name nor
// country, so both stay empty.
bool read_fix_dat(const std::string& path, database& db, std::string& error) {
  note_source(db, navdb::layer_intersections, path);
  std::ifstream in;
  if (!open_lines(path, in, error)) return false;
  std::string line;
  while (std::getline(in, line)) {
    auto w = split_words(line);
    if (w.empty()) continue;
    if (w[0] == "99") break;
    // Data lines start with two numbers; the header and version lines do not.
    if (w.size() < 3 || std::isnan(parse_number(w[0])) || std::isnan(parse_number(w[1]))) continue;
    add_point(db, navdb::layer_intersections,
              {w[2], parse_number(w[0]), parse_number(w[1]), 0, "", "fix", ""});
  }
  return true;
}

// Adds to the regions already there, so several calls accumulate. Codes are stored as they are
// read: with "US,C4" the call fails but US remains, and the filter should not be used after a
// false result. "us, ca" gives US and CA.
bool parse_regions(const std::string& text, area_filter& filter, std::string& error) {
  std::stringstream in(text);
  std::string code;
  bool any = false;
  while (std::getline(in, code, ',')) {
    code = upper(trim(code));
    if (code.size() != 2 || !std::isalpha(static_cast<unsigned char>(code[0])) ||
        !std::isalpha(static_cast<unsigned char>(code[1]))) {
      error = "--region takes ISO country codes of two letters, as US,CA: " + text;
      return false;
    }
    filter.regions.push_back(code);
    any = true;
  }
  // Reached with nothing read when the text is empty, which is refused because an empty region
  // list would mean every country.
  if (!any) error = "--region takes ISO country codes of two letters, as US,CA: " + text;
  return any;
}

bool parse_bbox(const std::string& text, area_filter& filter, std::string& error) {
  std::vector<double> v;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, ',')) v.push_back(parse_number(part));
  bool ok =
      v.size() == 4 && std::all_of(v.begin(), v.end(), [](double d) { return std::isfinite(d); });
  // `ok` comes first because the indexes are valid only with four values. West may exceed east, as
  // in "-20,170,-10,-170", but south may not exceed north.
  ok = ok && v[0] >= -90 && v[2] <= 90 && v[0] <= v[2] && std::fabs(v[1]) <= 180 &&
       std::fabs(v[3]) <= 180;
  if (!ok) {
    error = "--bbox takes S,W,N,E in degrees (south <= north, west > east crosses 180): " + text;
    return false;
  }
  // The filter is touched only after all checks have passed, so a refused text leaves an earlier
  // box as it was.
  filter.has_box = true;
  filter.south = v[0];
  filter.west = v[1];
  filter.north = v[2];
  filter.east = v[3];
  return true;
}

// Writes the map files first and the directory last, and stops at the first failure. Files written
// before that stay in the folder, so after a false result the set may be incomplete.
bool write_database(const database& db, const std::string& folder, std::string& error) {
  std::string base = folder.empty() ? std::string(".") : folder;
  std::error_code ec;
  std::filesystem::create_directories(base, ec);
  // A folder that already exists sets no error, so a second run into it simply replaces the files.
  if (ec) {
    error = "cannot create " + base + ": " + ec.message();
    return false;
  }
  // back() is valid because an empty folder name was replaced by "." above.
  if (base.back() != '/' && base.back() != '\\') base += '/';
  for (int l = 0; l < navdb::layer_count; ++l) {
    if (!write_file(base + navdb::kMapFiles[l].name,
                    map_file_bytes(db.layers[l], navdb::kMapFiles[l].magic), error)) {
      return false;
    }
  }
  return write_file(base + navdb::kDirFileName, directory_bytes(db), error);
}

std::string report_text(const database& db) {
  std::ostringstream out;
  const area_filter& f = db.filter;
  if (!f.regions.empty() || f.has_box) {
    // Regions US and CA with a box give "area: countries US,CA; box 50,-5,52,1"; the semicolon
    // appears only when both are set, and the whole line is left out when neither is.
    out << "area:";
    if (!f.regions.empty()) {
      out << " countries";
      for (size_t i = 0; i < f.regions.size(); ++i) out << (i ? "," : " ") << f.regions[i];
    }
    if (f.has_box)
      out << (f.regions.empty() ? "" : ";") << " box " << f.south << "," << f.west << "," << f.north
          << "," << f.east;
    out << "\n";
  }
  int total = 0;
  for (int l = 0; l < navdb::layer_count; ++l) {
    const layer_report& r = db.reports[l];
    // The sum over the layers matches the number of directory records, because each written point
    // gets one.
    total += r.written;
    out << navdb::kMapFiles[l].name << " (" << kLayerNames[l] << "): " << r.written
        << " written of " << r.read << " read";
    if (db.sources[l].empty()) out << "; no source, 72 empty cells";
    out << "\n";
    // The map is ordered by reason, so the lines come out alphabetically and reports of two runs
    // can be compared.
    for (const auto& [reason, count] : r.skipped) {
      out << "  skipped " << count << ": " << reason << "\n";
    }
  }
  out << navdb::kDirFileName << " (directory): " << total << " records\n";
  return out.str();
}

}  // namespace navdb_build
