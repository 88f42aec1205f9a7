// Resources, process, windows, message boxes, profile files, clock, keyboard
// and files over the Windows API.

// windows.h first: the other system headers build on it.
// clang-format off
#include <windows.h>
#include <mmsystem.h>
// clang-format on

#include <cstring>
#include <string>

#include "platform/platform.h"

PLATFORM_API int plat_resource_find(uint32_t module_handle, const char* type, uint32_t id,
                                    const void** data, uint32_t* size) {
  if (data) *data = nullptr;
  if (size) *size = 0;
  if (!module_handle || !type || !data || !size) return 0;
  HMODULE module = reinterpret_cast<HMODULE>(uintptr_t(module_handle));
  // Bitmaps are the system's own resource type, not a named one.
  LPCSTR kind = lstrcmpiA(type, "BITMAP") == 0 ? reinterpret_cast<LPCSTR>(RT_BITMAP) : type;
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), kind);
  if (!found) return 0;
  HGLOBAL loaded = LoadResource(module, found);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return 0;
  *data = bytes;
  *size = SizeofResource(module, found);
  return 1;
}

PLATFORM_API uint32_t plat_process_path(char* out, uint32_t size) {
  if (!out || size == 0) return 0;
  DWORD n = GetModuleFileNameA(nullptr, out, size);
  // A cut path is no path: older systems leave it unterminated, too.
  if (n == 0 || n >= size) {
    out[0] = '\0';
    return 0;
  }
  return n;
}

PLATFORM_API void* plat_find_window(const char* class_name) {
  return FindWindowA(class_name, nullptr);
}

PLATFORM_API void* plat_find_window_titled(const char* class_name, const char* title) {
  return FindWindowA(class_name, title);
}

PLATFORM_API void* plat_find_child_window(void* parent, const char* class_name) {
  if (!parent) return nullptr;
  return FindWindowExA(static_cast<HWND>(parent), nullptr, class_name, nullptr);
}

PLATFORM_API int plat_message_box(void* owner, const char* text, const char* caption,
                                  uint32_t flags) {
  return MessageBoxA(static_cast<HWND>(owner), text, caption, flags);
}

PLATFORM_API uint32_t plat_profile_read(const char* section, const char* key, const char* fallback,
                                        char* out, uint32_t size, const char* path) {
  if (!out || size == 0) return 0;
  out[0] = '\0';
  if (!path) return 0;
  return GetPrivateProfileStringA(section, key, fallback ? fallback : "", out, size, path);
}

PLATFORM_API int32_t plat_profile_read_int(const char* section, const char* key, int32_t fallback,
                                           const char* path) {
  if (!section || !key || !path) return fallback;
  return int32_t(GetPrivateProfileIntA(section, key, fallback, path));
}

namespace {

// The system's profile writer rewrites the file in place and, on a full disk,
// reports success over a file cut to what fitted: a value kept in memory
// would then never be written again while the old keys were gone. A cut
// write fills the disk to its last allocation unit, so less than one unit
// free after it means the result cannot be trusted.
bool disk_filled_by(const std::string& folder) {
  ULARGE_INTEGER free_bytes{};
  if (!GetDiskFreeSpaceExA(folder.c_str(), &free_bytes, nullptr, nullptr)) return false;
  DWORD sectors = 0, bytes = 0, free_clusters = 0, clusters = 0;
  uint64_t unit = 4096;
  if (GetDiskFreeSpaceA(folder.c_str(), &sectors, &bytes, &free_clusters, &clusters) && sectors &&
      bytes)
    unit = uint64_t(sectors) * bytes;
  return free_bytes.QuadPart < unit;
}

}  // namespace

// The edit goes to a copy beside the file, which replaces it only when whole:
// a full disk or a failed call leaves the old file as it was.
PLATFORM_API int plat_profile_write(const char* section, const char* key, const char* value,
                                    const char* path) {
  if (!section || !path) return 0;
  const char* slash = std::strrchr(path, '\\');
  if (const char* other = std::strrchr(path, '/'); other && (!slash || other > slash))
    slash = other;
  // A bare name is placed by the system in its own folder, where a copy made
  // here would not be.
  if (!slash) return WritePrivateProfileStringA(section, key, value, path) ? 1 : 0;
  const std::string folder(path, size_t(slash - path + 1));
  const std::string temp = std::string(path) + ".tmp";
  DeleteFileA(temp.c_str());
  if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES &&
      !CopyFileA(path, temp.c_str(), FALSE)) {
    DeleteFileA(temp.c_str());
    return 0;
  }
  bool ok = WritePrivateProfileStringA(section, key, value, temp.c_str()) != FALSE;
  // Flushes and drops the copy from the system's cache, so what is checked
  // is on disk and a later copy of the same name is read afresh.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, temp.c_str());
  ok = ok && !disk_filled_by(folder) &&
       MoveFileExA(temp.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) DeleteFileA(temp.c_str());
  return ok ? 1 : 0;
}

PLATFORM_API uint32_t plat_tick_count() { return GetTickCount(); }

PLATFORM_API uint32_t plat_time_ms() { return timeGetTime(); }

PLATFORM_API int plat_key_down(int virtual_key) {
  if (virtual_key < 0 || virtual_key > 255) return 0;
  return (GetAsyncKeyState(virtual_key) & 0x8000) ? 1 : 0;
}

PLATFORM_API int plat_file_exists(const char* path) {
  if (!path || !*path) return 0;
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA(path, &found);
  if (h == INVALID_HANDLE_VALUE) return 0;
  FindClose(h);
  return 1;
}
