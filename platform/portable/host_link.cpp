// Module file paths, host words and typed keys of the portable backend.
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <map>

#include "platform/portable/host_link_control.h"
#include "platform/portable/state.h"

using namespace portable;
using Guard = std::lock_guard<std::recursive_mutex>;

namespace {

// One instance serves the whole process, and lock() guards it. The window, listener and context
// are set and cleared together, and a null listener means that nobody listens.
struct HostLink {
  std::map<uint32_t, uint32_t> words;  // readable host words by address
  void* window = nullptr;
  plat_key_listener listener = nullptr;
  void* context = nullptr;
};

HostLink& link_state() {
  static HostLink s;
  return s;
}

// Only a handle of a loaded object may go to dlinfo.
const link_map* loaded_map(void* handle) {
  // A null name gives the main program's own handle, whose link map is a way into the list of
  // loaded objects.
  void* self = dlopen(nullptr, RTLD_NOW | RTLD_NOLOAD);
  link_map* map = nullptr;
  if (!self) return nullptr;
  bool mapped = dlinfo(self, RTLD_DI_LINKMAP, &map) == 0;
  dlclose(self);
  if (!mapped) return nullptr;
  while (map && map->l_prev) map = map->l_prev;
  // The handle is only compared with list entries, never dereferenced, so a stale or made-up
  // number ends in null.
  for (; map; map = map->l_next)
    if (map == handle) return map;
  return nullptr;
}

// Walks the shared window list, so the caller must hold lock().
bool window_exists(void* window) {
  for (const Window& w : state().windows)
    if (w.handle == window) return true;
  return false;
}

int deliver(int32_t kind, int32_t code) {
  plat_key_listener listener;
  void* context;
  {
    Guard g(lock());
    HostLink& s = link_state();
    // The window is looked up again at each key, since it may have gone after plat_key_listen
    // accepted it.
    if (!s.listener || !window_exists(s.window)) return 0;
    listener = s.listener;
    context = s.context;
  }
  // Outside the lock: the listener calls the gauge's handlers, which call back in.
  return listener(context, kind, code) ? 1 : 0;
}

// Keys whose press makes a character, as the message loop's translation does.
int32_t character_of(int32_t vk) {
  if (vk == 0x08 || vk == 0x09 || vk == 0x0D) return vk;
  // These key codes equal the ASCII codes, so A gives 0x41, a capital; F1 (0x70) gives -1 and not
  // 'p'.
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return vk;
  return -1;
}

}  // namespace

PLATFORM_API uint32_t plat_module_path(uint32_t module_handle, char* out, uint32_t size) {
  if (!out || size == 0) return 0;
  out[0] = '\0';
  if (!module_handle) return 0;
  const link_map* map = loaded_map(reinterpret_cast<void*>(uintptr_t(module_handle)));
  if (!map || !map->l_name) return 0;
  size_t n = strlen(map->l_name);
  // A path that does not fit is refused, not cut: 20 characters need a size of 21. The buffer then
  // holds an empty string.
  if (n == 0 || n >= size) return 0;
  memcpy(out, map->l_name, n + 1);
  return uint32_t(n);
}

// The address is only a key into the map; on failure *value stays untouched.
PLATFORM_API int plat_read_host_word(uint32_t address, uint32_t* value) {
  if (!value) return 0;
  Guard g(lock());
  auto& words = link_state().words;
  auto it = words.find(address);
  if (it == words.end()) return 0;
  *value = it->second;
  return 1;
}

PLATFORM_API int plat_key_listen(void* window, plat_key_listener listener, void* context) {
  Guard g(lock());
  HostLink& s = link_state();
  // A second listener is refused until the first is removed.
  if (!listener || !window || s.listener || !window_exists(window)) return 0;
  s.window = window;
  s.listener = listener;
  s.context = context;
  return 1;
}

PLATFORM_API int plat_key_unlisten() {
  Guard g(lock());
  HostLink& s = link_state();
  if (!s.listener) return 0;
  s.window = nullptr;
  s.listener = nullptr;
  s.context = nullptr;
  return 1;
}

PLATFORM_API void platctl_set_host_word(uint32_t address, uint32_t value, int readable) {
  Guard g(lock());
  if (readable)
    link_state().words[address] = value;
  else
    link_state().words.erase(address);
}

PLATFORM_API int platctl_type_char(int32_t character) {
  // The mask turns a sign-extended char into its byte: -23 arrives as 233.
  return deliver(PLAT_KEY_CHAR, character & 0xFF);
}

PLATFORM_API int platctl_press_key(int32_t virtual_key) {
  int took = deliver(PLAT_KEY_DOWN, virtual_key);
  int32_t c = character_of(virtual_key);
  // The character follows even when the key press was not taken. The listener is fetched anew, so
  // one removed during the press does not get it.
  if (c >= 0) took |= deliver(PLAT_KEY_CHAR, c);
  return took;
}

PLATFORM_API void* platctl_key_listener_window() {
  Guard g(lock());
  return link_state().listener ? link_state().window : nullptr;
}

PLATFORM_API void platctl_reset_host_link() {
  Guard g(lock());
  link_state() = HostLink{};
}
