// Window procedures on the simulated windows: a module (or a library it
// brings, such as K409QR2) that subclasses the simulator's main window gets
// its procedure kept here, and the bench delivers typed keys through it as
// the system's message loop would.
#pragma once

#include <windows.h>

#include "host/win32_env/import_patch.h"

namespace bench::win32 {

// The import hooks (SetWindowLongA, GetWindowLongA, CallWindowProcA) and the
// test of a handle being one of the bench's windows, set by the environment.
void add_window_proc_hooks(std::vector<ImportHook>& hooks);
void set_sim_window_test(bool (*is_sim_window)(HWND));
// Forgets every procedure (a new script's windows start with none).
void clear_window_procs();

// WM_CHAR / WM_KEYDOWN (with the WM_CHAR it translates to) to the procedure
// of the window subclassed last. Returns 1 when a module's procedure took it.
int deliver_typed_char(int32_t character);
int deliver_key_press(int32_t virtual_key);

}  // namespace bench::win32
