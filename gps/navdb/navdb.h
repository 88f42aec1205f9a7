// The navigator's own world database: four map databases (one per kind of
// point, split into 30-degree world cells so the map walks only the cells
// around the aircraft) and the directory that the direct-to lookup reads.
//
// All files are little-endian with 32-bit integers and IEEE doubles; text
// fields are NUL-terminated within their width. The loaders treat every file
// as outside input: counts are checked against the file's size before any
// allocation, and text is cut to its field's width.
#pragma once

#include <cstddef>
#include <cstdint>

namespace navdb {

// ---- file layouts -------------------------------------------------------------

constexpr int kMagicBytes = 52;
constexpr int kMapHeaderBytes = 56;  // magic, then the cell count
constexpr int kCellHeaderBytes = 8;  // cell number, record count
constexpr int kMapRecordBytes = 32;
constexpr int kWorldCells = 72;  // cells 0..59 and the polar cap 71
constexpr int kPolarCapCell = 71;

constexpr int kDirMagicBytes = 10;
constexpr int kDirTextBytes = 42;
constexpr int kDirHeaderBytes = 200;
constexpr int kDirIndexEntryBytes = 10;
constexpr int kDirRecordBytes = 179;
constexpr int kGroups = 36;  // "0".."9", then "A".."Z"
constexpr int kIdentMax = 5;

// Byte offsets inside a directory record.
constexpr int kDirRecordLatitude = 155;
constexpr int kDirRecordLongitude = 163;
constexpr int kDirRecordKind = 171;
constexpr int kDirRecordKindBytes = 8;

constexpr const char kDirFileName[] = "mhdir.dat";
constexpr const char kDirMagic[] = "DIRTODATA";

enum MapLayer : int { layer_airports, layer_intersections, layer_vors, layer_ndbs, layer_count };

struct MapFile {
  const char* name;
  const char* magic;
};
// In load order: airports, intersections, VORs, NDBs.
extern const MapFile kMapFiles[layer_count];

// Kinds of a directory record, as `dto_target` keeps them.
enum WaypointKind : int32_t { kind_airport = 0, kind_intersection = 1, kind_vor = 2, kind_ndb = 3 };

// ---- map databases ------------------------------------------------------------

// One point on the map, exactly as the file holds it.
struct map_record {
  double latitude;   // degrees, north positive
  double longitude;  // degrees, east positive
  double declutter;  // airports: 0 hides the point while airport declutter is on
  char ident[8];     // always NUL-terminated once loaded
};
static_assert(sizeof(map_record) == kMapRecordBytes, "map record is 32 bytes");

// Longitude strips of a cell: the map visits only the records of the strips
// that reach the screen, and of those only the ones within its reach north
// and south. A cell covers 30 degrees of longitude (the polar cap all 360),
// cut into kStrips strips of equal width.
constexpr int kStrips = 60;

struct CellIndex {
  // Where each strip's records start in `order`; strip k holds order[start[k]
  // .. start[k + 1]), south to north (records of one latitude in file order,
  // a latitude that is no number last). Records whose longitude is no number
  // or lies outside the cell's own span follow at order[start[kStrips] ..
  // count) in file order: every draw visits them, as it did before there was
  // an index.
  int32_t start[kStrips + 1];
  int32_t* order;  // record numbers
};

struct MapCell {
  int32_t number;
  int32_t count;
  map_record* records;         // null for an empty cell
  CellIndex* index = nullptr;  // null: the map visits every record
};

struct MapDb {
  int32_t cell_count;
  MapCell* cells;
  bool loaded;
  void* storage = nullptr;  // every record of a loaded file, in one block
};

// West edge and width in degrees of a world cell's longitude span.
void cell_span(int32_t cell, double& west, double& width);
// Builds the strips of every cell that has records and none yet. False when
// memory ran out; the cells without an index are then drawn in full.
bool index_map_db(MapDb& db);
// Frees the strips only (for a database whose records someone else owns).
void free_map_index(MapDb& db);
// The strips of one cell, null for a cell without records or without strips.
// A loaded database builds a cell's strips at its first call.
const CellIndex* cell_index(MapDb& db, int32_t cell);

// The world cell of a position in degrees: 0..59 or 71.
int world_cell_of(double latitude, double longitude);

// Reads a whole map database. A file that cannot be opened is reported on
// stderr; any other failure (wrong magic, short file, cell out of order,
// negative or oversized count, no memory) leaves `db` empty and not loaded.
bool load_map_db(MapDb& db, const char* path, const char* magic);
// Builds the layer's path next to the module file and loads it.
bool load_map_layer(MapDb& db, const char* module_path, MapLayer layer);
// Frees everything (records and strips) and resets `db`, so it can be
// loaded again.
void free_map_db(MapDb& db);
// The records of one cell; false for a cell number the database does not hold.
bool cell_records(const MapDb& db, int32_t cell, const map_record** records, int32_t* count);

// ---- directory ----------------------------------------------------------------

struct dir_index_entry {
  char ident[6];  // always NUL-terminated once loaded
  int32_t offset;
};

struct Directory {
  char magic[kDirMagicBytes];
  char text[kDirTextBytes];
  int32_t group_start[kGroups];
  int32_t count;  // index entries; also the end of the last group
  dir_index_entry* index;
  bool loaded;
};

// Reads the header and the index of "mhdir.dat". Missing or unreadable: false,
// no message. A wrong magic gives a loaded but empty directory.
bool load_directory(Directory& dir, const char* path);
bool load_directory_at(Directory& dir, const char* module_path);
void free_directory(Directory& dir);

// One directory record as read from the file.
struct dir_record {
  uint8_t bytes[kDirRecordBytes];
};

// Clears `out`, then reads the 179 bytes at `offset`; false (and `out` all
// zeros) unless every byte was read.
bool read_dir_record(const char* path, int32_t offset, dir_record& out);

// Field readers; text comes back NUL-terminated within the field's width.
void dir_record_ident(const dir_record& record, char (&out)[kIdentMax + 1]);
double dir_record_latitude(const dir_record& record);
double dir_record_longitude(const dir_record& record);
void dir_record_kind(const dir_record& record, char (&out)[kDirRecordKindBytes + 1]);
WaypointKind waypoint_kind_of(const char* kind_text);

// Group of an identifier's first character: "0".."9" give 0..9, "A".."Z"
// 10..35, anything else -1.
int ident_group(char first);

// What the lookup of the identifier entry keeps between draws.
struct IdentLookup {
  int32_t first_match;  // directory offset of the first matching record, -1 for none
  int32_t match_count;
  int32_t dup_number;  // 1..match_count
  bool lookup_pending;
  bool dup_mode;
  bool entry_found;
};

// Searches the group of the entry's first character for the entry text up to
// its first "_" (at most 5 characters). Returns the first match's record
// offset or -1; sets match_count and entry_found when the group was searched.
int32_t find_ident(const Directory& dir, const char* entry_text, IdentLookup& lookup);

// Offset of the chosen duplicate: records of one identifier lie 179 bytes
// apart in index order. -1 when it would leave the 32-bit file range.
int32_t duplicate_offset(int32_t first_match, int32_t dup_number);

// Refreshes `found` from the identifier entry: looks the text up when it is
// marked, then reads the chosen record. A record that cannot be read counts
// as not found, so nothing can be confirmed with a blank position.
bool select_found(const Directory& dir, const char* dir_path, const char* entry_text,
                  IdentLookup& lookup, dir_record& found);

// ---- paths --------------------------------------------------------------------

// Replaces the file name of `module_path` by `file_name` into `out` (at most
// `size` bytes with the NUL). False, and `out` empty, when it does not fit.
bool database_path(char* out, size_t size, const char* module_path, const char* file_name);

// Longest path the module builds; longer ones count as missing files.
constexpr size_t kPathMax = 260;

}  // namespace navdb
