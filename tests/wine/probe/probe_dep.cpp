/*
 * Passes GetTickCount through a second DLL with its own import.
 */
#include <windows.h>

extern "C" __declspec(dllexport) DWORD probe_dep_ticks() { return GetTickCount(); }
