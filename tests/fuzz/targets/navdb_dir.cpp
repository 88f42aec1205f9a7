// The navigator's directory (header, index, records) as it may be found on
// disk: the lookups the identifier entry makes never read outside the file
// or the index, whatever offsets and counts the file claims. What is looked
// up is what the pilot could type: the index's own identifiers, their first
// letters, and a few that are in no index.
#include <cstring>
#include <string>
#include <vector>

#include "gps/navdb/navdb.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

void look_up(const navdb::Directory& dir, const std::string& path, const std::string& typed) {
  navdb::IdentLookup lookup{-1, 0, 1, true, false, false};
  int32_t first = navdb::find_ident(dir, typed.c_str(), lookup);
  fuzz::require(first == -1 || lookup.match_count > 0, "a match is counted");
  // Every duplicate the pilot can step through, and one past them.
  const int32_t matches = lookup.match_count;
  navdb::dir_record record;
  for (int32_t dup = 1; dup <= matches + 1 && dup <= 16; ++dup) {
    lookup.dup_number = dup;
    lookup.dup_mode = dup > 1;
    lookup.lookup_pending = true;
    if (!navdb::select_found(dir, path.c_str(), typed.c_str(), lookup, record)) continue;
    char ident[navdb::kIdentMax + 1];
    char kind[navdb::kDirRecordKindBytes + 1];
    navdb::dir_record_ident(record, ident);
    navdb::dir_record_kind(record, kind);
    fuzz::require(std::memchr(ident, 0, sizeof ident) && std::memchr(kind, 0, sizeof kind),
                  "a record's texts are terminated");
    navdb::waypoint_kind_of(kind);
    (void)navdb::dir_record_latitude(record);
    (void)navdb::dir_record_longitude(record);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::input_file(navdb::kDirFileName, data, size);
  navdb::Directory dir{};
  if (!navdb::load_directory(dir, path.c_str())) {
    fuzz::require(!dir.loaded, "a directory that failed is not loaded");
    navdb::free_directory(dir);
    return 0;
  }
  fuzz::require(dir.count >= 0 && (dir.count == 0 || dir.index), "the index is there");
  std::vector<std::string> typed = {"K", "KSEA_", "Z9", "_", "", "\xff"};
  for (int32_t i = 0; i < dir.count; ++i) {
    const char* ident = dir.index[i].ident;
    fuzz::require(std::memchr(ident, 0, sizeof dir.index[i].ident) != nullptr,
                  "every index identifier is terminated");
    if (i < 24) typed.push_back(ident);
  }
  for (const std::string& t : typed) look_up(dir, path, t);

  navdb::dir_record record;
  for (int32_t offset : {0, navdb::kDirHeaderBytes, int32_t(size) - 1, -1, 0x7FFFFFFF})
    if (!navdb::read_dir_record(path.c_str(), offset, record))
      for (uint8_t b : record.bytes) fuzz::require(b == 0, "a failed record read is all zeros");
  navdb::free_directory(dir);
  return 0;
}
