// Process, windows, message boxes, clock, keyboard, paths and files of the
// portable backend, and the control calls that set them.
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/portable/control.h"
#include "platform/portable/host_link_control.h"
#include "platform/portable/state.h"

namespace portable {

// The mutex is built on first use, so code that runs before main can take it too. A thread that
// already holds it may take it again, which lets one locked call make another.
std::recursive_mutex& lock() {
  static std::recursive_mutex m;
  return m;
}

State& state() {
  static State s;
  return s;
}

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// readlink writes no terminator, so the string is built from the returned count. A failed call
// gives an empty string.
std::string real_executable() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

// True for folders as well as files. stat follows links, so a link whose target is gone counts as
// missing.
bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// The entry of `folder` that matches `name` without case, or empty.
std::string match_without_case(const std::string& folder, const std::string& name) {
  // An empty folder means the first part of a relative path, which is looked up in the current
  // directory.
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return {};
  std::string found;
  while (dirent* e = readdir(dir)) {
    if (strcasecmp(e->d_name, name.c_str()) == 0) {
      found = e->d_name;
      break;
    }
  }
  closedir(dir);
  return found;
}

// A null `b` matches everything, while an empty `b` matches only empty text.
bool same_text(const std::string& a, const char* b) {
  return b == nullptr || strcasecmp(a.c_str(), b) == 0;
}

// Gives the first match in the order the windows were added. The parent must be equal, so a null
// parent finds top-level windows only.
void* find_window(void* parent, const char* class_name, const char* title) {
  Guard g(lock());
  for (const Window& w : state().windows) {
    if (w.parent == parent && same_text(w.class_name, class_name) && same_text(w.title, title))
      return w.handle;
  }
  return nullptr;
}

// Returns the length without the terminator, and needs room for both: "abc" with size 3 leaves an
// empty string and returns 0, with size 4 it returns 3.
uint32_t copy_out(const std::string& text, char* out, uint32_t size) {
  if (!out || size == 0) return 0;
  if (text.size() >= size) {
    out[0] = '\0';
    return 0;
  }
  memcpy(out, text.c_str(), text.size() + 1);
  return uint32_t(text.size());
}

}  // namespace

// Each part that is not on disk as spelled is replaced by an entry differing only in case. With
// sims/gauges on disk, "Sims\GAUGES\new.cfg" becomes "sims/gauges/new.cfg" even if new.cfg does
// not exist.
std::string host_path(const char* module_path) {
  if (!module_path) return {};
  std::string path(module_path);
  for (char& c : path)
    if (c == '\\') c = '/';
  if (path.empty() || exists(path)) return path;

  // Windows matches names without case; the sims folders a bench builds, and
  // the names the modules spell, need not agree on it ("Gauges" and "gauges").
  std::string resolved = path[0] == '/' ? "/" : "";
  size_t start = 0;
  bool resolving = true;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    if (!part.empty()) {
      if (!resolved.empty() && resolved.back() != '/') resolved += '/';
      std::string candidate = resolved + part;
      if (resolving && part != "." && part != ".." && !exists(candidate)) {
        std::string match = match_without_case(resolved, part);
        if (match.empty()) {
          // Below a part without a match there is nothing to search, so the remaining parts are
          // appended as spelled.
          resolving = false;
        } else {
          candidate = resolved + match;
        }
      }
      resolved = candidate;
    }
    start = end + 1;
  }
  // Splitting drops a closing slash, so it is put back, except where the result already ends in
  // one.
  if (path.back() == '/' && (resolved.empty() || resolved.back() != '/')) resolved += '/';
  return resolved;
}

// Both separators count, so this works on a path that has not been through host_path. A path
// ending in a separator gives an empty name.
std::string base_name(const char* module_path) {
  if (!module_path) return {};
  const char* name = module_path;
  for (const char* p = module_path; *p; ++p)
    if (*p == '\\' || *p == '/') name = p + 1;
  return name;
}

}  // namespace portable

using namespace portable;
using Guard = std::lock_guard<std::recursive_mutex>;

// ---- platform.h -----------------------------------------------------------------

PLATFORM_API uint32_t plat_process_path(char* out, uint32_t size) {
  Guard g(lock());
  const std::string& set = state().process_path;
  return copy_out(set.empty() ? real_executable() : set, out, size);
}

PLATFORM_API void* plat_find_window(const char* class_name) {
  return find_window(nullptr, class_name, nullptr);
}

PLATFORM_API void* plat_find_window_titled(const char* class_name, const char* title) {
  return find_window(nullptr, class_name, title);
}

// A null parent is refused here, since find_window would take it as a search among top-level
// windows.
PLATFORM_API void* plat_find_child_window(void* parent, const char* class_name) {
  return parent ? find_window(parent, class_name, nullptr) : nullptr;
}

PLATFORM_API int plat_message_box(void* owner, const char* text, const char* caption,
                                  uint32_t flags) {
  // Nothing is shown and nothing waits: the box is recorded and the preset result comes back at
  // once.
  Guard g(lock());
  State& s = state();
  // Windows shows "Error" when no caption is given.
  s.message_boxes.push_back(
      {text ? text : "", caption ? caption : "Error", flags, owner != nullptr});
  return s.message_box_result;
}

PLATFORM_API uint32_t plat_tick_count() {
  Guard g(lock());
  return state().ticks;
}

PLATFORM_API uint32_t plat_time_ms() {
  Guard g(lock());
  return state().ticks;
}

PLATFORM_API int plat_key_down(int virtual_key) {
  Guard g(lock());
  if (virtual_key < 0 || virtual_key > 255) return 0;
  return state().keys[size_t(virtual_key)] ? 1 : 0;
}

PLATFORM_API int plat_file_exists(const char* path) {
  if (!path || !*path) return 0;
  return exists(host_path(path)) ? 1 : 0;
}

// ---- control.h --------------------------------------------------------------------

PLATFORM_API void platctl_reset() {
  Guard g(lock());
  // Must see the buffer list still filled, because its size is added to buffers_before_session to
  // keep old handles refused. The counters windows_made and devices_issued are likewise left alone
  // below, so handles from before the reset do not come up again.
  retire_sounds();
  State& s = state();
  s.process_path.clear();
  s.windows.clear();
  s.message_boxes.clear();
  s.message_box_result = 1;
  s.ticks = 0;
  s.keys.fill(false);
  s.sound_available = true;
  s.pending_source.clear();
  s.pending_is_resource = false;
  s.pending_resource = 0;
  s.buffers_from_resource.clear();
  s.resource_ids.clear();
  s.registered_tables.clear();
  platctl_reset_host_link();
  platctl_fault_clear();
}

PLATFORM_API void platctl_set_process_path(const char* path) {
  Guard g(lock());
  state().process_path = path ? path : "";
}

// The counter is raised before use, so the first handle is 0x10004.
PLATFORM_API void* platctl_add_window(const char* class_name, const char* title, void* parent) {
  Guard g(lock());
  State& s = state();
  // Handles look like Windows ones (multiples of 4, never 0) and are never reused.
  void* handle = reinterpret_cast<void*>(uintptr_t(0x10000) + 4 * ++s.windows_made);
  s.windows.push_back({class_name ? class_name : "", title ? title : "", handle, parent});
  return handle;
}

PLATFORM_API void platctl_clear_windows() {
  Guard g(lock());
  state().windows.clear();
}

PLATFORM_API uint32_t platctl_message_box_count() {
  Guard g(lock());
  return uint32_t(state().message_boxes.size());
}

// The text pointers lead into the stored record. Copy the strings before another box is added or
// the state is reset, as either can invalidate them.
PLATFORM_API int platctl_message_box(uint32_t index, platctl_message_box_record* out) {
  Guard g(lock());
  const auto& boxes = state().message_boxes;
  if (!out || index >= boxes.size()) return 0;
  const MessageBox& b = boxes[index];
  *out = {b.text.c_str(), b.caption.c_str(), b.flags, b.owned ? 1 : 0};
  return 1;
}

PLATFORM_API void platctl_set_message_box_result(int result) {
  Guard g(lock());
  state().message_box_result = result;
}

PLATFORM_API void platctl_set_tick_count(uint32_t ms) {
  Guard g(lock());
  State& s = state();
  // Forward only: a clock set back leaves the sounds where they are.
  uint32_t elapsed = ms - s.ticks;
  // The unsigned difference survives the counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms forward.
  // From 1000 back to 400 is negative as a signed value, so only the clock changes.
  if (int32_t(elapsed) > 0) advance_sounds(elapsed);
  s.ticks = ms;
}

PLATFORM_API uint32_t platctl_tick_count() {
  Guard g(lock());
  return state().ticks;
}

PLATFORM_API void platctl_set_key_down(int virtual_key, int down) {
  Guard g(lock());
  if (virtual_key >= 0 && virtual_key <= 255) state().keys[size_t(virtual_key)] = down != 0;
}

PLATFORM_API uint32_t platctl_host_path(const char* module_path, char* out, uint32_t size) {
  return copy_out(host_path(module_path), out, size);
}
