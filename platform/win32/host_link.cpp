// Module file paths, host words and the main window's typed keys over the
// Windows API.
#include <windows.h>

#include "platform/platform.h"

namespace {

// The one subclassed window and what it had before.
HWND g_window = nullptr;
WNDPROC g_original = nullptr;
plat_key_listener g_listener = nullptr;
void* g_context = nullptr;

LRESULT CALLBACK key_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  WNDPROC original = g_original;
  if (g_listener && window == g_window) {
    if (message == WM_CHAR && g_listener(g_context, PLAT_KEY_CHAR, int32_t(wparam & 0xFF)))
      return 0;
    if (message == WM_KEYDOWN && g_listener(g_context, PLAT_KEY_DOWN, int32_t(wparam & 0xFF)))
      return 0;
  }
  return original ? CallWindowProcA(original, window, message, wparam, lparam)
                  : DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace

PLATFORM_API uint32_t plat_module_path(uint32_t module_handle, char* out, uint32_t size) {
  if (!out || size == 0) return 0;
  out[0] = '\0';
  if (!module_handle) return 0;
  DWORD n = GetModuleFileNameA(reinterpret_cast<HMODULE>(uintptr_t(module_handle)), out, size);
  if (n == 0 || n >= size) {
    out[0] = '\0';
    return 0;
  }
  return n;
}

PLATFORM_API int plat_read_host_word(uint32_t address, uint32_t* value) {
  if (!value) return 0;
  const void* p = reinterpret_cast<const void*>(uintptr_t(address));
  if (!p || IsBadReadPtr(p, sizeof(uint32_t))) return 0;
  *value = *static_cast<const volatile uint32_t*>(p);
  return 1;
}

PLATFORM_API int plat_key_listen(void* window, plat_key_listener listener, void* context) {
  HWND w = static_cast<HWND>(window);
  if (!listener || !w || g_listener) return 0;
  if (g_window) {
    // Our procedure is still in that window's chain (see plat_key_unlisten):
    // listen through it again rather than chaining it into itself.
    if (g_window != w) return 0;
    g_listener = listener;
    g_context = context;
    return 1;
  }
  SetLastError(0);
  LONG_PTR before = SetWindowLongPtrA(w, GWLP_WNDPROC, LONG_PTR(key_window_proc));
  if (before == 0 && GetLastError() != 0) return 0;
  g_window = w;
  g_original = reinterpret_cast<WNDPROC>(before);
  g_listener = listener;
  g_context = context;
  return 1;
}

PLATFORM_API int plat_key_unlisten() {
  if (!g_listener) return 0;
  // Put the window's own procedure back only while ours is still in place:
  // whoever subclassed after us keeps a chain that ends in ours, which then
  // only passes messages on.
  g_listener = nullptr;
  g_context = nullptr;
  if (g_window && GetWindowLongPtrA(g_window, GWLP_WNDPROC) == LONG_PTR(key_window_proc)) {
    SetWindowLongPtrA(g_window, GWLP_WNDPROC, LONG_PTR(g_original));
    g_window = nullptr;
    g_original = nullptr;
  }
  return 1;
}
