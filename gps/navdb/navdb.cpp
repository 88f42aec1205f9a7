#include "gps/navdb/navdb.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace navdb {

const MapFile kMapFiles[layer_count] = {
    {"mhapt.dat", "FSMAPDATA"},
    {"mhwpt.dat", "WPTDATA"},
    {"mhvor.dat", "VORDATA"},
    {"mhndb.dat", "NDBDATA"},
};

static_assert(offsetof(map_record, longitude) == 8 && offsetof(map_record, declutter) == 16 &&
                  offsetof(map_record, ident) == 24,
              "map records are read straight from the file");

namespace {

int32_t read_i32(const uint8_t* p) {
  uint32_t v =
      uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
  int32_t out;
  std::memcpy(&out, &v, sizeof out);
  return out;
}

double read_f64(const uint8_t* p) {
  double out;
  std::memcpy(&out, p, sizeof out);  // the file and every target are little-endian
  return out;
}

// Copies a NUL-terminated text field of `width` bytes; never reads past it.
void copy_text(char* out, size_t out_size, const uint8_t* field, size_t width) {
  size_t n = 0;
  while (n < width && n + 1 < out_size && field[n] != 0) {
    out[n] = char(field[n]);
    ++n;
  }
  out[n] = 0;
}

// Size of an open file, or -1 when it cannot be told.
long file_size(FILE* f) {
  if (std::fseek(f, 0, SEEK_END) != 0) return -1;
  long size = std::ftell(f);
  if (std::fseek(f, 0, SEEK_SET) != 0) return -1;
  return size;
}

bool magic_matches(const uint8_t* field, size_t width, const char* magic) {
  const void* end = std::memchr(field, 0, width);
  if (!end) return false;
  return std::strcmp(reinterpret_cast<const char*>(field), magic) == 0;
}

// The whole file is read into one block, in which every cell's records
// already lie where the map reads them (each record 8-byte aligned): one read
// and one allocation for the file instead of one of each per cell.
bool fill_map_db(MapDb& db, FILE* f, const char* magic) {
  long size = file_size(f);
  if (size < kMapHeaderBytes) return false;
  auto* file = static_cast<uint8_t*>(std::malloc(size_t(size)));
  if (!file) return false;
  db.storage = file;
  if (std::fread(file, 1, size_t(size), f) != size_t(size)) return false;
  if (!magic_matches(file, kMagicBytes, magic)) return false;

  int32_t cells = read_i32(file + kMagicBytes);
  if (cells <= 0) {
    std::free(db.storage);
    db.storage = nullptr;
    db.loaded = true;  // a database without cells is valid and simply empty
    return true;
  }
  long remaining = size - kMapHeaderBytes;
  if (cells > remaining / kCellHeaderBytes) return false;  // cannot all be in the file
  db.cells = static_cast<MapCell*>(std::calloc(size_t(cells), sizeof(MapCell)));
  if (!db.cells) return false;
  db.cell_count = cells;

  long at = kMapHeaderBytes;
  for (int32_t i = 0; i < cells; ++i) {
    if (remaining < kCellHeaderBytes) return false;
    const uint8_t* cell_header = file + at;
    at += kCellHeaderBytes;
    remaining -= kCellHeaderBytes;
    int32_t number = read_i32(cell_header);
    int32_t count = read_i32(cell_header + 4);
    if (number != i || count < 0) return false;
    db.cells[i].number = number;
    if (count == 0) continue;
    if (count > remaining / kMapRecordBytes) return false;
    auto* records = reinterpret_cast<map_record*>(file + at);
    db.cells[i].records = records;
    db.cells[i].count = count;
    at += long(count) * kMapRecordBytes;
    remaining -= long(count) * kMapRecordBytes;
    for (int32_t r = 0; r < count; ++r) records[r].ident[sizeof records[r].ident - 1] = 0;
  }
  db.loaded = true;
  return true;
}

// The strip of a longitude in a cell's span, kStrips for one outside it (or
// no number). The same arithmetic places records and finds strips to visit,
// so a longitude between two others never lands outside their strips.
int strip_of(double longitude, double west, double width) {
  if (!(longitude >= west && longitude <= west + width)) return kStrips;
  const int k = int((longitude - west) / width * kStrips);
  return k < 0 ? 0 : k >= kStrips ? kStrips - 1 : k;
}

CellIndex* build_cell_index(const MapCell& cell) {
  if (cell.count <= 0 || !cell.records) return nullptr;
  void* block = std::malloc(sizeof(CellIndex) + size_t(cell.count) * sizeof(int32_t));
  if (!block) return nullptr;
  auto* index = static_cast<CellIndex*>(block);
  index->order = reinterpret_cast<int32_t*>(index + 1);
  double west, width;
  cell_span(cell.number, west, width);
  int32_t counts[kStrips + 1] = {};
  for (int32_t r = 0; r < cell.count; ++r)
    ++counts[strip_of(cell.records[r].longitude, west, width)];
  int32_t next[kStrips + 1];
  int32_t at = 0;
  for (int k = 0; k <= kStrips; ++k) {
    index->start[k] = next[k] = at;
    at += counts[k];
  }
  for (int32_t r = 0; r < cell.count; ++r)
    index->order[next[strip_of(cell.records[r].longitude, west, width)]++] = r;
  // South to north within a strip, so that a draw takes only the latitudes it
  // reaches; the file's order among equals keeps the sort's result fixed.
  const map_record* records = cell.records;
  auto north_of = [records](int32_t a, int32_t b) {
    const double la = records[a].latitude, lb = records[b].latitude;
    const bool na = std::isnan(la), nb = std::isnan(lb);
    if (na != nb) return nb;
    if (!na && la != lb) return la < lb;
    return a < b;
  };
  for (int k = 0; k < kStrips; ++k)
    std::sort(index->order + index->start[k], index->order + index->start[k + 1], north_of);
  return index;
}

void report_open_failure(const char* path, int error) {
  std::fprintf(stderr, "Failed to open output file '%s' : %s\n", path, std::strerror(error));
}

}  // namespace

int world_cell_of(double latitude, double longitude) {
  int cell;
  if (latitude >= 0) {
    cell = 42 + (latitude > 30 ? 12 : 0) + (latitude > 60 ? 12 : 0);
  } else {
    double south = -latitude;
    cell = 30 - (south > 30 ? 12 : 0) - (south > 60 ? 12 : 0);
  }
  if (longitude >= 0) {
    for (double edge : {30.0, 60.0, 90.0, 120.0, 150.0}) cell += longitude > edge ? 1 : 0;
  } else {
    double west = -longitude;
    for (double edge : {0.0, 30.0, 60.0, 90.0, 120.0, 150.0}) cell -= west > edge ? 1 : 0;
  }
  return cell >= 60 ? kPolarCapCell : cell;
}

bool load_map_db(MapDb& db, const char* path, const char* magic) {
  free_map_db(db);
  if (!path || !magic) return false;
  FILE* f = std::fopen(path, "rb");
  if (!f) {
    report_open_failure(path, errno);
    return false;
  }
  bool ok = fill_map_db(db, f, magic);
  std::fclose(f);
  if (!ok) free_map_db(db);
  return ok;
}

bool load_map_layer(MapDb& db, const char* module_path, MapLayer layer) {
  if (layer < 0 || layer >= layer_count) return false;
  char path[kPathMax];
  if (!database_path(path, sizeof path, module_path, kMapFiles[layer].name)) {
    free_map_db(db);
    report_open_failure(kMapFiles[layer].name, ENAMETOOLONG);
    return false;
  }
  return load_map_db(db, path, kMapFiles[layer].magic);
}

void free_map_db(MapDb& db) {
  free_map_index(db);
  std::free(db.cells);
  std::free(db.storage);
  db.cells = nullptr;
  db.storage = nullptr;
  db.cell_count = 0;
  db.loaded = false;
}

void cell_span(int32_t cell, double& west, double& width) {
  if (cell == kPolarCapCell || cell < 0 || cell >= 60) {
    west = -180;
    width = 360;
    return;
  }
  west = (cell % 12) * 30.0 - 180;
  width = 30;
}

bool index_map_db(MapDb& db) {
  bool ok = true;
  for (int32_t i = 0; i < db.cell_count && db.cells; ++i) {
    MapCell& c = db.cells[i];
    if (c.index || c.count <= 0) continue;
    c.index = build_cell_index(c);
    ok = ok && c.index;
  }
  return ok;
}

void free_map_index(MapDb& db) {
  for (int32_t i = 0; i < db.cell_count && db.cells; ++i) {
    std::free(db.cells[i].index);
    db.cells[i].index = nullptr;
  }
}

const CellIndex* cell_index(MapDb& db, int32_t cell) {
  if (cell < 0 || cell >= db.cell_count || !db.cells) return nullptr;
  MapCell& c = db.cells[cell];
  // Built at the first draw that needs it, for a database the module loaded
  // itself: the map visits a few cells around the aircraft, and a load that
  // sorted every cell of the world would cost more than it reads.
  if (!c.index && db.storage) c.index = build_cell_index(c);
  return c.index;
}

bool cell_records(const MapDb& db, int32_t cell, const map_record** records, int32_t* count) {
  if (cell < 0 || cell >= db.cell_count || !db.cells) return false;
  if (records) *records = db.cells[cell].records;
  if (count) *count = db.cells[cell].count;
  return true;
}

// ---- directory ----------------------------------------------------------------

bool load_directory(Directory& dir, const char* path) {
  free_directory(dir);
  if (!path) return false;
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  long size = file_size(f);
  uint8_t header[kDirHeaderBytes];
  bool ok = size >= kDirHeaderBytes && std::fread(header, 1, sizeof header, f) == sizeof header;
  if (ok && std::memcmp(header, kDirMagic, sizeof kDirMagic) == 0) {
    std::memcpy(dir.magic, header, kDirMagicBytes);
    std::memcpy(dir.text, header + kDirMagicBytes, kDirTextBytes);
    dir.magic[kDirMagicBytes - 1] = 0;
    dir.text[kDirTextBytes - 1] = 0;
    for (int g = 0; g < kGroups; ++g) dir.group_start[g] = read_i32(header + 52 + 4 * g);
    dir.count = read_i32(header + 196);
  }
  // The index must lie wholly inside the file; a count past it is damage, not
  // a request for memory.
  if (ok && (dir.count < 0 || dir.count > (size - kDirHeaderBytes) / kDirIndexEntryBytes)) {
    ok = false;
  }
  uint8_t* raw = nullptr;
  if (ok && dir.count > 0) {
    size_t bytes = size_t(dir.count) * kDirIndexEntryBytes;
    raw = static_cast<uint8_t*>(std::malloc(bytes));
    dir.index =
        static_cast<dir_index_entry*>(std::calloc(size_t(dir.count), sizeof(dir_index_entry)));
    ok = raw && dir.index && std::fread(raw, 1, bytes, f) == bytes;
    for (int32_t i = 0; ok && i < dir.count; ++i) {
      const uint8_t* e = raw + size_t(i) * kDirIndexEntryBytes;
      // Every reader takes the identifier as a C string, so five characters
      // and a NUL are all it needs: a large directory's hundred thousand
      // entries are copied a field at a time, not a character at a time.
      char* ident = dir.index[i].ident;
      std::memcpy(ident, e, sizeof dir.index[i].ident);
      ident[kIdentMax] = 0;
      dir.index[i].offset = read_i32(e + 6);
    }
  }
  std::free(raw);
  std::fclose(f);
  if (!ok) {
    free_directory(dir);
    return false;
  }
  dir.loaded = true;
  return true;
}

bool load_directory_at(Directory& dir, const char* module_path) {
  char path[kPathMax];
  if (!database_path(path, sizeof path, module_path, kDirFileName)) {
    free_directory(dir);
    return false;
  }
  return load_directory(dir, path);
}

void free_directory(Directory& dir) {
  std::free(dir.index);
  std::memset(&dir, 0, sizeof dir);
}

bool read_dir_record(const char* path, int32_t offset, dir_record& out) {
  std::memset(out.bytes, 0, sizeof out.bytes);
  if (!path || offset < 0) return false;
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  bool ok = std::fseek(f, long(offset), SEEK_SET) == 0 &&
            std::fread(out.bytes, 1, sizeof out.bytes, f) == sizeof out.bytes;
  std::fclose(f);
  if (!ok) std::memset(out.bytes, 0, sizeof out.bytes);
  return ok;
}

void dir_record_ident(const dir_record& record, char (&out)[kIdentMax + 1]) {
  copy_text(out, sizeof out, record.bytes, 6);
}

double dir_record_latitude(const dir_record& record) {
  return read_f64(record.bytes + kDirRecordLatitude);
}

double dir_record_longitude(const dir_record& record) {
  return read_f64(record.bytes + kDirRecordLongitude);
}

void dir_record_kind(const dir_record& record, char (&out)[kDirRecordKindBytes + 1]) {
  copy_text(out, sizeof out, record.bytes + kDirRecordKind, kDirRecordKindBytes);
}

WaypointKind waypoint_kind_of(const char* kind_text) {
  if (!kind_text) return kind_ndb;
  if (std::strcmp(kind_text, "APT") == 0) return kind_airport;
  if (std::strcmp(kind_text, "ISC") == 0) return kind_intersection;
  if (std::strcmp(kind_text, "VOR/DME") == 0) return kind_vor;
  return kind_ndb;
}

int ident_group(char first) {
  if (first >= '0' && first <= '9') return first - '0';
  if (first >= 'A' && first <= 'Z') return 10 + (first - 'A');
  return -1;
}

int32_t find_ident(const Directory& dir, const char* entry_text, IdentLookup& lookup) {
  if (!entry_text) return -1;
  // A group number above the entry count is still searched: the walk below is
  // clamped to the index, and a small directory must find its "Z" entries.
  int g = ident_group(entry_text[0]);
  if (g < 0) return -1;

  char key[kIdentMax + 1];
  int n = 0;
  while (n < kIdentMax && entry_text[n] != 0 && entry_text[n] != '_') {
    key[n] = entry_text[n];
    ++n;
  }
  key[n] = 0;

  lookup.match_count = 0;
  lookup.entry_found = false;
  if (!dir.index) return -1;
  // Group starts come from the file: keep the walk inside the index.
  auto clamp = [&](int32_t v) { return v < 0 ? 0 : (v > dir.count ? dir.count : v); };
  int32_t begin = clamp(dir.group_start[g]);
  int32_t end = g + 1 < kGroups ? clamp(dir.group_start[g + 1]) : dir.count;
  int32_t found = -1;
  for (int32_t i = begin; i < end; ++i) {
    if (std::strcmp(dir.index[i].ident, key) != 0) continue;
    if (found < 0) {
      found = dir.index[i].offset;
      lookup.entry_found = true;
    }
    ++lookup.match_count;
  }
  return found;
}

int32_t duplicate_offset(int32_t first_match, int32_t dup_number) {
  if (first_match < 0) return -1;
  int64_t offset =
      int64_t(first_match) + int64_t(dup_number < 1 ? 0 : dup_number - 1) * kDirRecordBytes;
  return offset > INT32_MAX ? -1 : int32_t(offset);
}

bool select_found(const Directory& dir, const char* dir_path, const char* entry_text,
                  IdentLookup& lookup, dir_record& found) {
  if (lookup.lookup_pending) lookup.first_match = find_ident(dir, entry_text, lookup);
  if (lookup.first_match == -1) return false;
  if (!lookup.lookup_pending) return true;

  int32_t offset = lookup.dup_mode ? duplicate_offset(lookup.first_match, lookup.dup_number)
                                   : lookup.first_match;
  lookup.lookup_pending = false;
  if (!read_dir_record(dir_path, offset, found)) {
    // A blank record would offer a direct-to to 0N 0E.
    lookup.first_match = -1;
    lookup.match_count = 0;
    lookup.entry_found = false;
    return false;
  }
  return true;
}

bool database_path(char* out, size_t size, const char* module_path, const char* file_name) {
  if (!out || size == 0) return false;
  out[0] = 0;
  if (!module_path || !file_name) return false;
  const char* slash = std::strrchr(module_path, '\\');
  const char* other = std::strrchr(module_path, '/');
  if (!slash || (other && other > slash)) slash = other;
  size_t folder = slash ? size_t(slash - module_path) + 1 : 0;
  size_t name = std::strlen(file_name);
  if (folder + name + 1 > size) return false;
  std::memcpy(out, module_path, folder);
  std::memcpy(out + folder, file_name, name + 1);
  return true;
}

}  // namespace navdb
