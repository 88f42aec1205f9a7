/*
 * Exports thin wrappers that make Windows calls from inside this DLL, some through its import
 * table and some through addresses looked up at run time, so a bench that steps in between can be
 * tested on both routes. No state is kept between calls. The sound exports have an order:
 * probe_sound_open gives the device that the two loaders need, and both loaders end in one shared
 * RIFF reader. The caller owns the device and buffers it is given.
 */
#define WINE_PROBE_BUILD
#include "probe.h"

#include <mmsystem.h>

#include <cstdlib>
#include <cstring>

// Lives in another DLL, so probe_dep_tick_count gets its answer through a dependency of this one.
extern "C" __declspec(dllimport) DWORD probe_dep_ticks();

namespace {

// Finds the DLL by an address inside it, whatever its file is called. The reference count is left
// alone, so the handle needs no FreeLibrary.
HMODULE self() {
  HMODULE h = nullptr;
  GetModuleHandleExA(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCSTR>(&self), &h);
  return h;
}

// Takes over io and closes it on every path once it is not null. Returns null if the file is not a
// usable WAVE or the buffer cannot be made.
IDirectSoundBuffer* buffer_from_riff(IDirectSound* device, HMMIO io) {
  if (!io) return nullptr;
  IDirectSoundBuffer* buffer = nullptr;
  MMCKINFO riff{}, chunk{};
  WAVEFORMATEX format{};
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  if (mmioDescend(io, &riff, nullptr, MMIO_FINDRIFF) == 0) {
    chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
    // Reads the 16 common bytes only, so cbSize keeps its zero. The ascend skips the rest of a
    // longer fmt chunk; without it the search for "data" would start inside that chunk.
    bool ok = mmioDescend(io, &chunk, &riff, MMIO_FINDCHUNK) == 0 &&
              mmioRead(io, reinterpret_cast<HPSTR>(&format), 16) == 16 &&
              mmioAscend(io, &chunk, 0) == 0;
    chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
    if (ok && mmioDescend(io, &chunk, &riff, MMIO_FINDCHUNK) == 0) {
      DSBUFFERDESC desc{};
      desc.dwSize = sizeof(desc);
      desc.dwFlags = 0x80E0;
      desc.dwBufferBytes = chunk.cksize;
      desc.lpwfxFormat = &format;
      if (SUCCEEDED(device->CreateSoundBuffer(&desc, &buffer, nullptr))) {
        void* p1 = nullptr;
        DWORD n1 = 0;
        // A lock from offset 0 over the whole buffer does not wrap, so one region is enough and
        // the second is not asked for.
        if (SUCCEEDED(buffer->Lock(0, chunk.cksize, &p1, &n1, nullptr, nullptr, 0))) {
          mmioRead(io, static_cast<HPSTR>(p1), LONG(n1));
          buffer->Unlock(p1, n1, nullptr, 0);
        }
        buffer->SetCurrentPosition(0);
      }
    }
  }
  mmioClose(io, 0);
  return buffer;
}

}  // namespace

PROBE_API DWORD probe_process_path(char* out, DWORD size) {
  return GetModuleFileNameA(nullptr, out, size);
}
PROBE_API DWORD probe_own_path(char* out, DWORD size) {
  return GetModuleFileNameA(self(), out, size);
}
PROBE_API HWND probe_find_window(const char* class_name, const char* title) {
  return FindWindowA(class_name, title);
}
PROBE_API HWND probe_find_window_ex(HWND parent, HWND after, const char* class_name,
                                    const char* title) {
  return FindWindowExA(parent, after, class_name, title);
}
PROBE_API int probe_message_box(HWND owner, const char* text, const char* caption, UINT flags) {
  return MessageBoxA(owner, text, caption, flags);
}
PROBE_API DWORD probe_tick_count() { return GetTickCount(); }
PROBE_API DWORD probe_time_ms() { return timeGetTime(); }
// Looked up by name at run time, so the call does not pass through this DLL's import table. Gives
// 0 if the lookup fails.
PROBE_API DWORD probe_tick_count_looked_up() {
  using Fn = DWORD(WINAPI*)();
  auto fn = reinterpret_cast<Fn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetTickCount")));
  return fn ? fn() : 0;
}
PROBE_API DWORD probe_dep_tick_count() { return probe_dep_ticks(); }
PROBE_API SHORT probe_key_state(int virtual_key) { return GetAsyncKeyState(virtual_key); }

// hr holds the result of the last step tried. A device whose cooperative level is refused is
// released here, so the caller gets a ready device or null.
PROBE_API IDirectSound* probe_sound_open(HWND window, HRESULT* hr) {
  IDirectSound* device = nullptr;
  *hr = DirectSoundCreate(nullptr, &device, nullptr);
  if (FAILED(*hr)) return nullptr;
  *hr = device->SetCooperativeLevel(window, DSSCL_NORMAL);
  if (FAILED(*hr)) {
    device->Release();
    return nullptr;
  }
  return device;
}

PROBE_API IDirectSoundBuffer* probe_sound_from_resource(IDirectSound* device, UINT id) {
  HMODULE module = self();
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), "WAVE");
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data) return nullptr;
  // Makes mmio read straight from the resource's memory, which stays valid while the DLL is loaded
  // and needs no freeing.
  MMIOINFO info{};
  info.fccIOProc = FOURCC_MEM;
  info.pchBuffer = static_cast<HPSTR>(data);
  info.cchBuffer = LONG(SizeofResource(module, found));
  return buffer_from_riff(device, mmioOpenA(nullptr, &info, MMIO_READ));
}

PROBE_API IDirectSoundBuffer* probe_sound_from_file(IDirectSound* device, const char* path) {
  return buffer_from_riff(device,
                          mmioOpenA(const_cast<LPSTR>(path), nullptr, MMIO_READ | MMIO_ALLOCBUF));
}

PROBE_API int probe_gdi_draw_text(HDC dc, const char* text, int length, RECT* rect, UINT flags) {
  return DrawTextA(dc, text, length, rect, flags);
}
PROBE_API BOOL probe_gdi_text_out(HDC dc, int x, int y, const char* text, int length) {
  return TextOutA(dc, x, y, text, length);
}
// The looked-up route to DrawTextA; the length of -1 means that text must end in a null.
PROBE_API int probe_gdi_draw_text_looked_up(HDC dc, const char* text, RECT* rect, UINT flags) {
  using Fn = int(WINAPI*)(HDC, LPCSTR, int, LPRECT, UINT);
  auto fn = reinterpret_cast<Fn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "DrawTextA")));
  return fn ? fn(dc, text, -1, rect, flags) : 0;
}
