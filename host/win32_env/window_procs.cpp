/*
 * Lets modules subclass windows that exist only in the simulation, and delivers keystrokes to the
 * procedures they install. The three hooks send calls for real windows on to user32 and keep
 * simulated windows' procedures in procs. The deliver functions then call the current procedure of
 * the window subclassed last. add_window_proc_hooks must run before a hook is called, since it
 * fills the real function pointers, and no window counts as simulated until set_sim_window_test
 * supplies a test.
 */
#include "host/win32_env/window_procs.h"

#include <map>

namespace bench::win32 {

namespace {

using SetWindowLongA_t = LONG(WINAPI*)(HWND, int, LONG);
using GetWindowLongA_t = LONG(WINAPI*)(HWND, int);
using CallWindowProcA_t = LRESULT(WINAPI*)(WNDPROC, HWND, UINT, WPARAM, LPARAM);

SetWindowLongA_t real_set = nullptr;
GetWindowLongA_t real_get = nullptr;
CallWindowProcA_t real_call = nullptr;
bool (*g_is_sim_window)(HWND) = nullptr;

// The simulated windows' own procedure: it takes nothing, and says so with an
// answer no module's procedure gives for a key it took (0).
constexpr LRESULT kNotTaken = 0x5EED;
LRESULT CALLBACK sim_window_proc(HWND, UINT, WPARAM, LPARAM) { return kNotTaken; }

// Holds only windows whose procedure was set; proc_of answers sim_window_proc for the others.
std::map<HWND, WNDPROC> procs;
HWND last_subclassed = nullptr;

bool simulated(HWND h) { return g_is_sim_window && g_is_sim_window(h); }

WNDPROC proc_of(HWND h) {
  auto it = procs.find(h);
  return it == procs.end() ? sim_window_proc : it->second;
}

LONG WINAPI hook_SetWindowLongA(HWND window, int index, LONG value) {
  if (!simulated(window)) return real_set(window, index, value);
  if (index != GWL_WNDPROC) return 0;
  // The previous procedure is returned so that a module can chain to it or put it back later.
  LONG before = LONG(reinterpret_cast<LONG_PTR>(proc_of(window)));
  procs[window] = reinterpret_cast<WNDPROC>(LONG_PTR(value));
  last_subclassed = window;
  // A zero result from SetWindowLongA can mean failure, so callers consult the last error;
  // clearing it marks success.
  SetLastError(0);
  return before;
}

LONG WINAPI hook_GetWindowLongA(HWND window, int index) {
  if (!simulated(window)) return real_get(window, index);
  return index == GWL_WNDPROC ? LONG(reinterpret_cast<LONG_PTR>(proc_of(window))) : 0;
}

LRESULT WINAPI hook_CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM w, LPARAM l) {
  // A module's chain ends here. The answer is given directly, without passing a simulated handle
  // to the system.
  if (proc == sim_window_proc) return kNotTaken;
  return real_call(proc, window, message, w, l);
}

LRESULT send(UINT message, WPARAM w) {
  // The window may have stopped being simulated since it was subclassed, so it is tested again on
  // each send.
  if (!last_subclassed || !simulated(last_subclassed)) return kNotTaken;
  WNDPROC proc = proc_of(last_subclassed);
  // A module that restored the original procedure no longer listens, so the key counts as not
  // taken.
  if (proc == sim_window_proc) return kNotTaken;
  return proc(last_subclassed, message, w, 0);
}

template <typename F>
void resolve(F& out, const char* name) {
  // The library reference is never given back, which keeps user32 loaded and the stored address
  // valid.
  out = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(LoadLibraryA("user32.dll"), name)));
}

}  // namespace

void add_window_proc_hooks(std::vector<ImportHook>& hooks) {
  // Resolving comes first because each hook entry also carries the real address, which
  // patch_imports compares with table entries.
  resolve(real_set, "SetWindowLongA");
  resolve(real_get, "GetWindowLongA");
  resolve(real_call, "CallWindowProcA");
  hooks.push_back({"SetWindowLongA", reinterpret_cast<void*>(hook_SetWindowLongA),
                   reinterpret_cast<void*>(real_set)});
  hooks.push_back({"GetWindowLongA", reinterpret_cast<void*>(hook_GetWindowLongA),
                   reinterpret_cast<void*>(real_get)});
  hooks.push_back({"CallWindowProcA", reinterpret_cast<void*>(hook_CallWindowProcA),
                   reinterpret_cast<void*>(real_call)});
}

void set_sim_window_test(bool (*is_sim_window)(HWND)) { g_is_sim_window = is_sim_window; }

void clear_window_procs() {
  procs.clear();
  last_subclassed = nullptr;
}

// A procedure that takes a key answers 0; one that passes it on ends in the
// window's own procedure, which takes nothing.
int deliver_typed_char(int32_t character) { return send(WM_CHAR, WPARAM(character & 0xFF)) == 0; }

int deliver_key_press(int32_t virtual_key) {
  int took = send(WM_KEYDOWN, WPARAM(virtual_key)) == 0;
  // For these keys the virtual-key code doubles as the character code, so 'A' arrives as WM_CHAR
  // 0x41, in upper case.
  const bool makes_char = virtual_key == 0x08 || virtual_key == 0x09 || virtual_key == 0x0D ||
                          (virtual_key >= '0' && virtual_key <= '9') ||
                          (virtual_key >= 'A' && virtual_key <= 'Z');
  // The character is sent even when the key-down was taken, and either one being taken makes the
  // result 1.
  if (makes_char) took |= deliver_typed_char(virtual_key);
  return took;
}

}  // namespace bench::win32
