// RIFF reading with the multimedia file functions' rules, over a file or a
// block of memory. Positions are kept in 64 bits so that chunk sizes near 4 GB
// cannot wrap a search back into the file.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "platform/portable/control.h"
#include "platform/portable/faults.h"
#include "platform/portable/state.h"

namespace portable {
namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

constexpr uint32_t kRiff = plat_fourcc('R', 'I', 'F', 'F');
constexpr uint32_t kList = plat_fourcc('L', 'I', 'S', 'T');

}  // namespace
}  // namespace portable

using namespace portable;

struct plat_riff {
  FILE* file = nullptr;             // a file source, or
  const uint8_t* memory = nullptr;  // a memory source (not owned)
  uint64_t size = 0;
  uint64_t position = 0;

  // Reads at the position; never past the source's end. Returns the count.
  uint32_t read(void* out, uint32_t bytes) {
    if (position >= size) return 0;
    uint64_t left = size - position;
    uint32_t n = bytes < left ? bytes : uint32_t(left);
    if (memory) {
      memcpy(out, memory + position, n);
    } else {
      if (fault_now(kFaultRead) || fseeko(file, off_t(position), SEEK_SET) != 0) return 0;
      n = uint32_t(fread(out, 1, n, file));
    }
    position += n;
    return n;
  }
};

namespace {

uint32_t le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

PLATFORM_API plat_riff* plat_riff_open_file(const char* path) {
  if (!path || !*path) return nullptr;
  std::string file = host_path(path);
  struct stat st;
  if (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  FILE* f = fault_now(kFaultOpen) ? nullptr : fopen(file.c_str(), "rb");
  if (!f) return nullptr;
  off_t size = -1;
  if (fseeko(f, 0, SEEK_END) == 0) size = ftello(f);
  if (size < 0) {  // a folder, or something that cannot seek
    fclose(f);
    return nullptr;
  }
  auto* riff = new plat_riff;
  riff->file = f;
  riff->size = uint64_t(size);
  {
    Guard g(lock());
    State& s = state();
    s.pending_source = base_name(path);
    s.pending_is_resource = false;
  }
  return riff;
}

PLATFORM_API plat_riff* plat_riff_open_memory(const void* data, uint32_t size) {
  if (!data || size == 0) return nullptr;
  auto* riff = new plat_riff;
  riff->memory = static_cast<const uint8_t*>(data);
  riff->size = size;
  {
    Guard g(lock());
    State& s = state();
    auto it = s.resource_ids.find(data);
    s.pending_is_resource = it != s.resource_ids.end();
    s.pending_resource = s.pending_is_resource ? it->second : 0;
    s.pending_source = s.pending_is_resource ? "res:" + std::to_string(it->second) : "";
  }
  return riff;
}

PLATFORM_API int plat_riff_descend(plat_riff* riff, plat_riff_chunk* chunk,
                                   const plat_riff_chunk* parent, uint32_t id, int find_riff) {
  if (!riff || !chunk) return 0;
  const uint64_t start = riff->position;
  uint64_t end = riff->size;
  if (parent) {
    uint64_t parent_end = uint64_t(parent->data_offset) + parent->size;
    if (start < parent->data_offset || start >= parent_end) return 0;
    if (parent_end < end) end = parent_end;
  }
  const uint32_t want_id = find_riff ? kRiff : id;
  const uint32_t want_form = find_riff ? id : 0;

  uint64_t at = start;
  while (at + 8 <= end) {
    riff->position = at;
    uint8_t head[12] = {};
    uint32_t got = riff->read(head, 12);
    if (got < 8) break;
    const uint32_t found_id = le32(head);
    const uint32_t found_size = le32(head + 4);
    const uint32_t form = got == 12 ? le32(head + 8) : 0;
    const bool is_list = found_id == kRiff || found_id == kList;
    if ((want_id == 0 || found_id == want_id) &&
        (want_form == 0 || (is_list && form == want_form))) {
      chunk->id = found_id;
      chunk->size = found_size;
      chunk->data_offset = uint32_t(at + 8);
      chunk->flags = 0;
      // The data of a RIFF or LIST chunk starts after its form type.
      chunk->form_type = is_list ? form : 0;
      riff->position = at + (is_list ? 12 : 8);
      return 1;
    }
    at += 8 + uint64_t(found_size) + (found_size & 1);
  }
  riff->position = start;
  return 0;
}

PLATFORM_API int plat_riff_ascend(plat_riff* riff, const plat_riff_chunk* chunk) {
  if (!riff || !chunk) return 0;
  // A size that reaches past the source stops at its end.
  uint64_t target = uint64_t(chunk->data_offset) + chunk->size + (chunk->size & 1);
  riff->position = target < riff->size ? target : riff->size;
  return 1;
}

PLATFORM_API int32_t plat_riff_read(plat_riff* riff, void* out, int32_t bytes) {
  if (!riff || bytes < 0 || (!out && bytes > 0)) return -1;
  return int32_t(riff->read(out, uint32_t(bytes)));
}

PLATFORM_API uint32_t plat_riff_source_size(plat_riff* riff) {
  if (!riff) return 0;
  return riff->size > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(riff->size);
}

PLATFORM_API void plat_riff_close(plat_riff* riff) {
  if (!riff) return;
  if (riff->file) fclose(riff->file);
  delete riff;
}
