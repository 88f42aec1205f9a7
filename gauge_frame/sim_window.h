// The class of the simulator's main window, which owns the sound device, the
// warning boxes and the keyboard hook. It follows the running executable's
// name: the cockpit module and the keyboard library both look the window up
// by it, so the rule lives once, here.
#pragma once

#include <cstddef>
#include <cstring>

namespace gf {

// From the executable's path: "MSCFSMAIN" when the name's fourth character is
// '2' or its first is 'C' (case counts; the folder and the last dot's
// extension do not), otherwise "FS98MAIN". A null path reads as empty.
inline const char* sim_window_class(const char* executable_path) {
  const char* name = executable_path ? executable_path : "";
  for (const char* p = name; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  size_t length = std::strlen(name);
  if (const char* dot = std::strrchr(name, '.')) length = size_t(dot - name);
  // A name shorter than four characters has no fourth character to be '2'.
  bool fourth_is_2 = length >= 4 && name[3] == '2';
  bool first_is_c = length >= 1 && name[0] == 'C';
  return fourth_is_2 || first_is_c ? "MSCFSMAIN" : "FS98MAIN";
}

}  // namespace gf
