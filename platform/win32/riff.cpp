// RIFF reading over the multimedia file functions.

// windows.h first: the other system headers build on it.
// clang-format off
#include <windows.h>
#include <mmsystem.h>
// clang-format on

#include <cstring>

#include "platform/platform.h"

static_assert(sizeof(plat_riff_chunk) == sizeof(MMCKINFO), "chunk record is MMCKINFO");

namespace {

HMMIO handle_of(plat_riff* riff) { return reinterpret_cast<HMMIO>(riff); }
MMCKINFO* info_of(plat_riff_chunk* c) { return reinterpret_cast<MMCKINFO*>(c); }
const MMCKINFO* info_of(const plat_riff_chunk* c) { return reinterpret_cast<const MMCKINFO*>(c); }

}  // namespace

PLATFORM_API plat_riff* plat_riff_open_file(const char* path) {
  if (!path || !*path) return nullptr;
  // mmioOpenA takes a writable name.
  char name[MAX_PATH];
  size_t n = strlen(path);
  if (n >= sizeof name) return nullptr;
  memcpy(name, path, n + 1);
  // The file procedure named outright: left to itself, mmioOpenA takes a "+"
  // anywhere in the path (a folder "Sim.v2+addon") for a compound-file element
  // and picks a procedure from the letters before it.
  MMIOINFO info{};
  info.fccIOProc = FOURCC_DOS;
  return reinterpret_cast<plat_riff*>(mmioOpenA(name, &info, MMIO_READ | MMIO_ALLOCBUF));
}

PLATFORM_API plat_riff* plat_riff_open_memory(const void* data, uint32_t size) {
  if (!data || size == 0) return nullptr;
  // A memory file over the caller's bytes; opened for reading, mmio never
  // writes to them.
  MMIOINFO info{};
  info.fccIOProc = FOURCC_MEM;
  info.pchBuffer = static_cast<HPSTR>(const_cast<void*>(data));
  info.cchBuffer = LONG(size);
  return reinterpret_cast<plat_riff*>(mmioOpenA(nullptr, &info, MMIO_READ));
}

// The search walks chunk by chunk itself, in 64-bit positions and bounded by
// the parent and the file: mmioDescend's own search adds sizes in 32 bits, so a
// damaged size near 4 GB can send it back to the same chunk for ever.
PLATFORM_API int plat_riff_descend(plat_riff* riff, plat_riff_chunk* chunk,
                                   const plat_riff_chunk* parent, uint32_t id, int find_riff) {
  if (!riff || !chunk) return 0;
  HMMIO h = handle_of(riff);
  const LONG start = mmioSeek(h, 0, SEEK_CUR);
  if (start < 0) return 0;
  uint64_t end = plat_riff_source_size(riff);
  if (parent) {
    uint64_t parent_end = uint64_t(parent->data_offset) + parent->size;
    if (uint64_t(start) < parent->data_offset || uint64_t(start) >= parent_end) return 0;
    if (parent_end < end) end = parent_end;
  }
  const uint32_t want_id = find_riff ? FOURCC_RIFF : id;
  const uint32_t want_form = find_riff ? id : 0;
  for (uint64_t at = uint64_t(start); at + 8 <= end;) {
    MMCKINFO ck{};
    if (mmioSeek(h, LONG(at), SEEK_SET) != LONG(at)) break;
    if (mmioDescend(h, &ck, nullptr, 0) != MMSYSERR_NOERROR) break;
    const bool is_list = ck.ckid == FOURCC_RIFF || ck.ckid == FOURCC_LIST;
    if ((want_id == 0 || ck.ckid == want_id) &&
        (want_form == 0 || (is_list && ck.fccType == want_form))) {
      if (!is_list) ck.fccType = 0;
      *info_of(chunk) = ck;
      return 1;
    }
    at += 8 + uint64_t(ck.cksize) + (ck.cksize & 1);
  }
  mmioSeek(h, start, SEEK_SET);
  return 0;
}

// Past the chunk and its pad byte; a size that reaches past the file stops at
// the file's end instead of wrapping round in 32 bits.
PLATFORM_API int plat_riff_ascend(plat_riff* riff, const plat_riff_chunk* chunk) {
  if (!riff || !chunk) return 0;
  uint64_t target = uint64_t(chunk->data_offset) + chunk->size + (chunk->size & 1);
  uint64_t size = plat_riff_source_size(riff);
  if (target > size) return mmioSeek(handle_of(riff), LONG(size), SEEK_SET) >= 0 ? 1 : 0;
  MMCKINFO ck = *info_of(chunk);
  return mmioAscend(handle_of(riff), &ck, 0) == MMSYSERR_NOERROR ? 1 : 0;
}

PLATFORM_API int32_t plat_riff_read(plat_riff* riff, void* out, int32_t bytes) {
  if (!riff || bytes < 0 || (!out && bytes > 0)) return -1;
  if (bytes == 0) return 0;
  return mmioRead(handle_of(riff), static_cast<HPSTR>(out), bytes);
}

PLATFORM_API uint32_t plat_riff_source_size(plat_riff* riff) {
  if (!riff) return 0;
  HMMIO h = handle_of(riff);
  LONG here = mmioSeek(h, 0, SEEK_CUR);
  LONG end = mmioSeek(h, 0, SEEK_END);
  mmioSeek(h, here, SEEK_SET);
  return here < 0 || end < 0 ? 0 : uint32_t(end);
}

PLATFORM_API void plat_riff_close(plat_riff* riff) {
  if (riff) mmioClose(handle_of(riff), 0);
}
