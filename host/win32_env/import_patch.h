// Import-table patching: the bench's way to stand between a loaded module and
// the system functions whose answers a scenario decides.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace bench::win32 {

struct ImportHook {
  const char* name;  // exported name, as the module imports it by name
  void* hook;        // the bench's function, same signature and convention
  void* real;        // the system's function (null if the system lacks it)
};

// Replaces each entry of `module`'s import address table that imports one of
// `hooks` by name, or that holds the address of a hook's real function (an
// import by ordinal or under another DLL's name that resolved to it).
// Returns the number of entries replaced, or -1 if `module` is no PE image.
int patch_imports(HMODULE module, const std::vector<ImportHook>& hooks);

// The names of the DLLs `module` imports.
std::vector<std::string> imported_dll_names(HMODULE module);

}  // namespace bench::win32
