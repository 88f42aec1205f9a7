// The Windows bench environment: the modules call the real API, and the bench
// replaces, in each module's import table, the functions whose answers belong
// to the scenario (process path, windows, message boxes, clock, keyboard, sound
// device, the resource and file opens that name the next sound buffer, and the
// texts drawn on the bench's drawing surfaces).

#include <dsound.h>
#include <mmsystem.h>
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <set>

#include "host/win32_env/import_patch.h"
#include "host/win32_env/sound_proxy.h"
#include "host/win32_env/win32_environment.h"
#include "host/win32_env/window_procs.h"
#include "host/win32_env/world.h"

namespace bench::win32 {

namespace {

using GetModuleFileNameA_t = DWORD(WINAPI*)(HMODULE, LPSTR, DWORD);
using GetTickCount_t = DWORD(WINAPI*)();
using FindResourceA_t = HRSRC(WINAPI*)(HMODULE, LPCSTR, LPCSTR);
using GetProcAddress_t = FARPROC(WINAPI*)(HMODULE, LPCSTR);
using FindWindowA_t = HWND(WINAPI*)(LPCSTR, LPCSTR);
using FindWindowExA_t = HWND(WINAPI*)(HWND, HWND, LPCSTR, LPCSTR);
using MessageBoxA_t = int(WINAPI*)(HWND, LPCSTR, LPCSTR, UINT);
using GetAsyncKeyState_t = SHORT(WINAPI*)(int);
using timeGetTime_t = DWORD(WINAPI*)();
using mmioOpenA_t = HMMIO(WINAPI*)(LPSTR, LPMMIOINFO, DWORD);
using DirectSoundCreate_t = HRESULT(WINAPI*)(LPCGUID, LPDIRECTSOUND*, LPUNKNOWN);
using DrawTextA_t = int(WINAPI*)(HDC, LPCSTR, int, LPRECT, UINT);
using TextOutA_t = BOOL(WINAPI*)(HDC, int, int, LPCSTR, int);

// The system's own functions, for pass-through and for recognising imports
// that reached them by ordinal.
struct Reals {
  GetModuleFileNameA_t get_module_file_name = nullptr;
  GetTickCount_t get_tick_count = nullptr;
  FindResourceA_t find_resource = nullptr;
  GetProcAddress_t get_proc_address = nullptr;
  FindWindowA_t find_window = nullptr;
  FindWindowExA_t find_window_ex = nullptr;
  MessageBoxA_t message_box = nullptr;
  GetAsyncKeyState_t get_async_key_state = nullptr;
  timeGetTime_t time_get_time = nullptr;
  mmioOpenA_t mmio_open = nullptr;
  DirectSoundCreate_t direct_sound_create = nullptr;
  DrawTextA_t draw_text = nullptr;
  TextOutA_t text_out = nullptr;
};

Reals reals;
std::shared_ptr<World> active;  // the world the hooks answer from, if any
const char* last_backend = nullptr;

template <typename F>
void resolve(F& out, const char* dll, const char* name) {
  HMODULE h = LoadLibraryA(dll);
  out = h ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(h, name))) : nullptr;
}

void resolve_reals() {
  if (reals.get_proc_address) return;
  resolve(reals.get_module_file_name, "kernel32.dll", "GetModuleFileNameA");
  resolve(reals.get_tick_count, "kernel32.dll", "GetTickCount");
  resolve(reals.find_resource, "kernel32.dll", "FindResourceA");
  resolve(reals.find_window, "user32.dll", "FindWindowA");
  resolve(reals.find_window_ex, "user32.dll", "FindWindowExA");
  resolve(reals.message_box, "user32.dll", "MessageBoxA");
  resolve(reals.get_async_key_state, "user32.dll", "GetAsyncKeyState");
  resolve(reals.time_get_time, "winmm.dll", "timeGetTime");
  resolve(reals.mmio_open, "winmm.dll", "mmioOpenA");
  resolve(reals.direct_sound_create, "dsound.dll", "DirectSoundCreate");
  resolve(reals.draw_text, "user32.dll", "DrawTextA");
  resolve(reals.text_out, "gdi32.dll", "TextOutA");
  resolve(reals.get_proc_address, "kernel32.dll", "GetProcAddress");
}

bool same_text(const char* a, const char* b) {
  for (;; ++a, ++b) {
    char x = *a >= 'A' && *a <= 'Z' ? char(*a + 32) : *a;
    char y = *b >= 'A' && *b <= 'Z' ? char(*b + 32) : *b;
    if (x != y) return false;
    if (x == 0) return true;
  }
}

// Class names are compared without regard to case, as the system does; so
// are titles (the system's window lookup ignores case there too). A class
// given as an atom matches nothing: the simulated windows have no atoms.
bool window_matches(const SimWindow& w, LPCSTR class_name, LPCSTR title) {
  if (class_name && IS_INTRESOURCE(class_name)) return false;
  if (class_name && !same_text(w.class_name.c_str(), class_name)) return false;
  if (title && !same_text(w.title.c_str(), title)) return false;
  return true;
}

HWND find_top_level(const World& world, HWND after, LPCSTR class_name, LPCSTR title) {
  size_t start = 0;
  if (after) {
    while (start < world.windows.size() && world.windows[start].handle != after) ++start;
    if (start == world.windows.size()) return nullptr;
    ++start;
  }
  for (size_t i = start; i < world.windows.size(); ++i)
    if (window_matches(world.windows[i], class_name, title)) return world.windows[i].handle;
  return nullptr;
}

// ---- hooks ----------------------------------------------------------------------

DWORD WINAPI hook_GetModuleFileNameA(HMODULE module, LPSTR out, DWORD size) {
  World* w = active.get();
  bool process = !module || module == GetModuleHandleA(nullptr);
  if (!w || !process || w->process_path.empty())
    return reals.get_module_file_name(module, out, size);
  if (!out || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  const std::string& path = w->process_path;
  if (path.size() < size) {
    std::memcpy(out, path.c_str(), path.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return DWORD(path.size());
  }
  // Truncated, terminated, and the full size returned, as the system does.
  std::memcpy(out, path.data(), size - 1);
  out[size - 1] = 0;
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return size;
}

DWORD WINAPI hook_GetTickCount() { return active ? active->ticks : reals.get_tick_count(); }

DWORD WINAPI hook_timeGetTime() { return active ? active->ticks : reals.time_get_time(); }

SHORT WINAPI hook_GetAsyncKeyState(int key) {
  if (!active) return reals.get_async_key_state(key);
  return key >= 0 && key < 256 && active->keys[key] ? SHORT(0x8000) : SHORT(0);
}

HWND WINAPI hook_FindWindowA(LPCSTR class_name, LPCSTR title) {
  if (!active) return reals.find_window(class_name, title);
  return find_top_level(*active, nullptr, class_name, title);
}

HWND WINAPI hook_FindWindowExA(HWND parent, HWND after, LPCSTR class_name, LPCSTR title) {
  if (!active) return reals.find_window_ex(parent, after, class_name, title);
  // Only top-level windows exist in the simulation; none has children.
  if (parent && parent != GetDesktopWindow()) return nullptr;
  return find_top_level(*active, after, class_name, title);
}

int WINAPI hook_MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT flags) {
  // Never shown, even without an environment: a box would wait for a user.
  if (active)
    active->message_boxes.push_back(
        MessageBoxRecord{text ? text : "", caption ? caption : "", flags, owner != nullptr});
  return IDOK;
}

HRSRC WINAPI hook_FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
  HRSRC found = reals.find_resource(module, name, type);
  if (!found || !active) return found;
  uint32_t id = 0;
  if (IS_INTRESOURCE(name))
    id = uint32_t(reinterpret_cast<uintptr_t>(name));
  else if (name[0] == '#' && name[1] >= '0' && name[1] <= '9')
    id = uint32_t(std::strtoul(name + 1, nullptr, 10));
  else
    return found;
  // A resource's bytes lie in the mapped image, at the address the module
  // gets from LockResource; a memory file over them later names the resource.
  HGLOBAL loaded = LoadResource(module, found);
  if (const void* data = loaded ? LockResource(loaded) : nullptr) active->resource_ids[data] = id;
  return found;
}

HMMIO WINAPI hook_mmioOpenA(LPSTR file, LPMMIOINFO info, DWORD flags) {
  HMMIO opened = reals.mmio_open(file, info, flags);
  constexpr DWORD not_an_open = MMIO_PARSE | MMIO_EXIST | MMIO_DELETE | MMIO_GETTEMP;
  if (!opened || !active || (flags & not_an_open)) return opened;
  World& w = *active;
  if (info && info->fccIOProc == FOURCC_MEM) {
    auto it = w.resource_ids.find(info->pchBuffer);
    w.pending_is_resource = it != w.resource_ids.end();
    w.pending_resource = w.pending_is_resource ? it->second : 0;
    w.pending_source = w.pending_is_resource ? "res:" + std::to_string(it->second) : "";
  } else if (file) {
    const char* base = file;
    for (const char* p = file; *p; ++p)
      if (*p == '\\' || *p == '/') base = p + 1;
    w.pending_source = base;
    w.pending_is_resource = false;
  }
  return opened;
}

HRESULT WINAPI hook_DirectSoundCreate(LPCGUID guid, LPDIRECTSOUND* out, LPUNKNOWN outer) {
  std::shared_ptr<World> w = active;
  if (!w) return reals.direct_sound_create(guid, out, outer);
  if (!out) return DSERR_INVALIDPARAM;
  *out = nullptr;
  if (outer) return DSERR_NOAGGREGATION;
  if (!w->sound_device_available) return DSERR_NODRIVER;
  IDirectSound* real = nullptr;
  if (w->backend != SoundBackend::recording) {
    HRESULT hr = reals.direct_sound_create ? reals.direct_sound_create(guid, &real, nullptr)
                                           : DSERR_NODRIVER;
    if (FAILED(hr)) {
      if (w->backend == SoundBackend::device) return hr;
      if (!w->backend_used)
        std::fprintf(stderr,
                     "bench: no real sound device (DirectSoundCreate 0x%08lx); "
                     "sound buffers are recorded only\n",
                     static_cast<unsigned long>(hr));
      real = nullptr;
    }
  }
  w->backend_used = last_backend = real ? "device" : "recording";
  return create_device_proxy(w, real, out);
}

// ---- texts on the drawing surfaces ----------------------------------------------
// Recorded as the Linux bench's drawing backend records them
// (platform/portable/draw.cpp), so `expect drawn` agrees on both: the string
// as drawn, the layout rectangle as passed (a text drawn at a point: its cell,
// the text's extent by the font's cell height), the layout flags the gauge
// asked for, and the text colour and font the context holds at the call.

// The Linux record keeps this many of the latest texts when nobody takes them.
constexpr size_t kTextRecordLimit = 65536;

// The context's record when it is one of the bench's surfaces, else null.
std::deque<DrawnText>* texts_of(HDC dc) {
  if (!active) return nullptr;
  auto it = active->surface_texts.find(dc);
  return it == active->surface_texts.end() ? nullptr : &it->second;
}

void record_text(std::deque<DrawnText>& texts, HDC dc, const char* text, size_t n, RECT box,
                 UINT flags) {
  if (texts.size() >= kTextRecordLimit) texts.pop_front();
  DrawnText& t = texts.emplace_back();
  t.text.assign(text, n);
  t.left = box.left;
  t.top = box.top;
  t.right = box.right;
  t.bottom = box.bottom;
  t.flags = flags;
  t.colour = GetTextColor(dc) & 0xFFFFFF;
  LOGFONTA font{};
  HGDIOBJ current = GetCurrentObject(dc, OBJ_FONT);
  if (current && GetObjectA(current, sizeof font, &font) >= int(offsetof(LOGFONTA, lfFaceName))) {
    t.face.assign(font.lfFaceName, strnlen(font.lfFaceName, sizeof font.lfFaceName));
    t.font_height = font.lfHeight;
    t.font_weight = font.lfWeight;
  }
}

int WINAPI hook_DrawTextA(HDC dc, LPCSTR text, int length, LPRECT rect, UINT flags) {
  // Taken before the call: the rectangle is the gauge's, whatever GDI does with it.
  const RECT asked = rect ? *rect : RECT{};
  const int height = reals.draw_text(dc, text, length, rect, flags);
  std::deque<DrawnText>* texts = texts_of(dc);
  // Measuring (DT_CALCRECT) draws nothing.
  if (!texts || !text || !rect || (flags & DT_CALCRECT)) return height;
  const size_t n = length < 0 ? std::strlen(text) : size_t(length);
  // The drawing interface shows an '&' as itself on both backends, so its
  // Windows side always adds DT_NOPREFIX; the gauge never asked for it.
  if (n) record_text(*texts, dc, text, n, asked, flags & ~UINT(DT_NOPREFIX));
  return height;
}

BOOL WINAPI hook_TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
  const BOOL drawn = reals.text_out(dc, x, y, text, length);
  std::deque<DrawnText>* texts = texts_of(dc);
  if (!texts || !text || length <= 0) return drawn;
  SIZE extent{};
  if (!GetTextExtentPoint32A(dc, text, length, &extent)) extent = SIZE{};
  const RECT cell{x, y, LONG(std::min<int64_t>(int64_t(x) + extent.cx, INT32_MAX)),
                  LONG(std::min<int64_t>(int64_t(y) + extent.cy, INT32_MAX))};
  record_text(*texts, dc, text, size_t(length), cell, 0);
  return drawn;
}

const std::vector<ImportHook>& hooks();

FARPROC WINAPI hook_GetProcAddress(HMODULE module, LPCSTR name) {
  // A module that looks a function up at run time gets the same answer as
  // one that imports it.
  FARPROC found = reals.get_proc_address(module, name);
  if (found)
    for (const ImportHook& h : hooks())
      if (h.real == reinterpret_cast<void*>(found)) return reinterpret_cast<FARPROC>(h.hook);
  return found;
}

template <typename F>
void* as_ptr(F f) {
  return reinterpret_cast<void*>(f);
}

bool sim_window(HWND h) { return active && active->is_sim_window(h); }

const std::vector<ImportHook>& hooks() {
  static const std::vector<ImportHook> table = [] {
    std::vector<ImportHook> t = {
        {"GetModuleFileNameA", as_ptr(hook_GetModuleFileNameA), as_ptr(reals.get_module_file_name)},
        {"GetTickCount", as_ptr(hook_GetTickCount), as_ptr(reals.get_tick_count)},
        {"FindResourceA", as_ptr(hook_FindResourceA), as_ptr(reals.find_resource)},
        {"GetProcAddress", as_ptr(hook_GetProcAddress), as_ptr(reals.get_proc_address)},
        {"FindWindowA", as_ptr(hook_FindWindowA), as_ptr(reals.find_window)},
        {"FindWindowExA", as_ptr(hook_FindWindowExA), as_ptr(reals.find_window_ex)},
        {"MessageBoxA", as_ptr(hook_MessageBoxA), as_ptr(reals.message_box)},
        {"GetAsyncKeyState", as_ptr(hook_GetAsyncKeyState), as_ptr(reals.get_async_key_state)},
        {"timeGetTime", as_ptr(hook_timeGetTime), as_ptr(reals.time_get_time)},
        {"mmioOpenA", as_ptr(hook_mmioOpenA), as_ptr(reals.mmio_open)},
        {"DirectSoundCreate", as_ptr(hook_DirectSoundCreate), as_ptr(reals.direct_sound_create)},
        {"DrawTextA", as_ptr(hook_DrawTextA), as_ptr(reals.draw_text)},
        {"TextOutA", as_ptr(hook_TextOutA), as_ptr(reals.text_out)},
    };
    add_window_proc_hooks(t);
    set_sim_window_test(sim_window);
    return t;
  }();
  return table;
}

bool is_system_module(HMODULE module) {
  char path[MAX_PATH * 2], windows[MAX_PATH];
  DWORD n = reals.get_module_file_name(module, path, sizeof(path));
  UINT w = GetWindowsDirectoryA(windows, sizeof(windows));
  if (n == 0 || n >= sizeof(path) || w == 0 || w >= sizeof(windows)) return true;
  return _strnicmp(path, windows, w) == 0;
}

// ---- the environment ---------------------------------------------------------------

class Win32Environment final : public Environment {
 public:
  explicit Win32Environment(SoundBackend backend) : world_(std::make_shared<World>()) {
    resolve_reals();
    world_->backend = backend;
    active = world_;
    clear_window_procs();
  }
  ~Win32Environment() override {
    if (active == world_) active.reset();
  }

  void set_process_path(const std::string& path) override { world_->process_path = path; }
  void add_window(const std::string& class_name, const std::string& title) override {
    // Distinct, never reused, and far above the small numbers the system
    // gives its own windows; only the bench's hooks and proxies take them.
    auto handle = reinterpret_cast<HWND>(uintptr_t(0x7E570000) + 0x10 * ++world_->windows_made);
    world_->windows.push_back(SimWindow{class_name, title, handle});
  }
  void clear_windows() override { world_->windows.clear(); }
  void set_sound_device_available(bool available) override {
    world_->sound_device_available = available;
  }
  void set_tick_count(uint32_t ms) override {
    // Forward only: a clock set back leaves the sounds where they are.
    uint32_t elapsed = ms - world_->ticks;
    if (int32_t(elapsed) > 0) world_->advance_sounds(elapsed);
    world_->ticks = ms;
  }
  void set_key_down(int virtual_key, bool down) override {
    if (virtual_key >= 0 && virtual_key < 256) world_->keys[virtual_key] = down;
  }

  void prepare_module(void* module_handle) override {
    std::set<HMODULE> seen;
    prepare(static_cast<HMODULE>(module_handle), seen);
  }

  std::vector<SoundBufferState> sound_buffers() override { return world_->buffers; }
  int sound_devices_open() override { return world_->devices_open; }
  std::vector<MessageBoxRecord> message_boxes() override { return world_->message_boxes; }

  // The default memory device contexts, watched for the texts drawn on them.
  void* create_surface(int32_t width, int32_t height) override {
    void* context = Environment::create_surface(width, height);
    if (context) world_->surface_texts[static_cast<HDC>(context)].clear();
    return context;
  }
  void release_surface(void* context) override {
    world_->surface_texts.erase(static_cast<HDC>(context));
    Environment::release_surface(context);
  }
  std::vector<DrawnText> take_surface_texts(void* context) override {
    auto it = world_->surface_texts.find(static_cast<HDC>(context));
    if (it == world_->surface_texts.end()) return {};
    std::vector<DrawnText> out(std::make_move_iterator(it->second.begin()),
                               std::make_move_iterator(it->second.end()));
    it->second.clear();
    return out;
  }

 private:
  // The module and the private DLLs it brings along (such as a library it
  // imports from its own folder): they all see the simulated system.
  void prepare(HMODULE module, std::set<HMODULE>& seen) {
    if (!module || !seen.insert(module).second) return;
    patch_imports(module, hooks());
    for (const std::string& name : imported_dll_names(module)) {
      HMODULE dep = GetModuleHandleA(name.c_str());
      if (dep && dep != GetModuleHandleA(nullptr) && !is_system_module(dep)) prepare(dep, seen);
    }
  }

  std::shared_ptr<World> world_;
};

SoundBackend backend_from_environment() {
  const char* v = std::getenv("GAUGE_BENCH_SOUND");
  if (v && std::strcmp(v, "device") == 0) return SoundBackend::device;
  if (v && std::strcmp(v, "recording") == 0) return SoundBackend::recording;
  return SoundBackend::automatic;
}

}  // namespace

std::unique_ptr<Environment> make_environment(SoundBackend backend) {
  return std::make_unique<Win32Environment>(backend);
}

const char* sound_backend_used() { return last_backend; }

}  // namespace bench::win32

namespace bench {

std::unique_ptr<Environment> make_environment() {
  return win32::make_environment(win32::backend_from_environment());
}

}  // namespace bench
