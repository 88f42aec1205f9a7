// RIFF reading over the multimedia file functions.
#include <windows.h>
#include <mmsystem.h>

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
  return reinterpret_cast<plat_riff*>(mmioOpenA(name, nullptr, MMIO_READ | MMIO_ALLOCBUF));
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

PLATFORM_API int plat_riff_descend(plat_riff* riff, plat_riff_chunk* chunk,
                                   const plat_riff_chunk* parent, uint32_t id, int find_riff) {
  if (!riff || !chunk) return 0;
  MMCKINFO* ck = info_of(chunk);
  UINT flags = 0;
  if (find_riff) {
    ck->fccType = id;
    flags = MMIO_FINDRIFF;
  } else if (id) {
    ck->ckid = id;
    flags = MMIO_FINDCHUNK;
  }
  return mmioDescend(handle_of(riff), ck, const_cast<MMCKINFO*>(info_of(parent)), flags) ==
                 MMSYSERR_NOERROR
             ? 1
             : 0;
}

PLATFORM_API int plat_riff_ascend(plat_riff* riff, const plat_riff_chunk* chunk) {
  if (!riff || !chunk) return 0;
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
