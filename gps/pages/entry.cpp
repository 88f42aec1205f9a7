// The identifier entry of the direct-to function: its alphabet, its bounds
// (the keyboard library writes the block in place) and its directory lookup.
#include <cmath>
#include <cstring>

#include "gps/pages/pages.h"

namespace gps::keys {
namespace {

bool is_ident_char(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); }

int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

char entry_char_up(char c, int pos) {
  int r = static_cast<unsigned char>(c) + 1;
  if (r >= 91 && r <= 94) r = '0';
  if (pos > 0) {
    if (r >= 58 && r <= 64) r = '_';
    if (r >= 96) r = 'A';
  } else if (r >= 58 && r <= 64) {
    r = 'A';
  }
  return static_cast<char>(r);
}

char entry_char_down(char c, int pos) {
  int r = static_cast<unsigned char>(c) - 1;
  if (r < 48) r = 'Z';
  if (pos > 0) {
    if (r >= 58 && r <= 64) r = '_';
    if (r >= 91 && r <= 94) r = '9';
  } else if (r >= 58 && r <= 64) {
    r = '9';
  }
  return static_cast<char>(r);
}

void entry_keep_in_bounds(gps_state& g) {
  DtoEntryBlock& e = g.entry;
  IdentEntryState& id = e.ident_entry;
  e.entry_pos = clamp(e.entry_pos, 0, kEntryLength - 1);
  e.group_start = clamp(e.group_start, 0, g.directory.count > 0 ? g.directory.count : 0);
  if (e.first_match < -1) e.first_match = -1;
  if (id.chosen_offset < -1) id.chosen_offset = -1;
  if (id.match_count < 0) id.match_count = 0;
  id.dup_number = clamp(id.dup_number, 1, id.match_count > 1 ? id.match_count : 1);
  // The screen and the lookup read five characters and a terminator; anything
  // else the library may have left there would be drawn or searched as is.
  char* text = id.text;
  if (!is_ident_char(text[0])) text[0] = 'A';
  for (int i = 1; i < kEntryLength; ++i) {
    if (!is_ident_char(text[i])) text[i] = '_';
  }
  for (int i = kEntryLength; i < int(sizeof id.text); ++i) text[i] = 0;
}

bool entry_lookup(gps_state& g) {
  entry_keep_in_bounds(g);
  DtoEntryBlock& e = g.entry;
  IdentEntryState& id = e.ident_entry;

  navdb::IdentLookup lookup{};
  lookup.first_match = e.first_match;
  lookup.match_count = id.match_count;
  lookup.dup_number = id.dup_number;
  lookup.lookup_pending = id.lookup_pending != 0;
  lookup.dup_mode = id.dup_mode != 0;
  lookup.entry_found = id.entry_found != 0;

  char dir_path[navdb::kPathMax];
  navdb::database_path(dir_path, sizeof dir_path, g.module_path, navdb::kDirFileName);
  bool found = navdb::select_found(g.directory, dir_path, id.text, lookup, g.found_record);
  if (found) {
    // A damaged record would carry its NaN into the course, the distance and
    // the published block; such a waypoint cannot be flown to.
    double lat = navdb::dir_record_latitude(g.found_record);
    double lon = navdb::dir_record_longitude(g.found_record);
    if (!std::isfinite(lat) || !std::isfinite(lon)) {
      found = false;
      lookup.entry_found = false;
    }
  }

  e.first_match = lookup.first_match;
  id.match_count = lookup.match_count;
  id.lookup_pending = lookup.lookup_pending ? 1 : 0;
  id.entry_found = lookup.entry_found ? 1 : 0;
  id.dup_mode = (found && lookup.match_count > 1) ? 1 : 0;
  id.dup_number = clamp(id.dup_number, 1, id.match_count > 1 ? id.match_count : 1);
  id.chosen_offset =
      id.dup_mode ? navdb::duplicate_offset(e.first_match, id.dup_number) : e.first_match;
  g.nav_found = found;
  return found;
}

}  // namespace gps::keys
