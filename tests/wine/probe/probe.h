// A small module of our own whose imports the bench patches, so the Windows
// environment can be tested before (and besides) the real gauge modules. Every
// function calls the system exactly as a module would.
#pragma once

#include <dsound.h>
#include <windows.h>

#ifdef WINE_PROBE_BUILD
#define PROBE_API extern "C" __declspec(dllexport)
#else
#define PROBE_API extern "C" __declspec(dllimport)
#endif

PROBE_API DWORD probe_process_path(char* out, DWORD size);
PROBE_API DWORD probe_own_path(char* out, DWORD size);
PROBE_API HWND probe_find_window(const char* class_name, const char* title);
PROBE_API HWND probe_find_window_ex(HWND parent, HWND after, const char* class_name,
                                    const char* title);
PROBE_API int probe_message_box(HWND owner, const char* text, const char* caption, UINT flags);
PROBE_API DWORD probe_tick_count();
PROBE_API DWORD probe_time_ms();
PROBE_API DWORD probe_tick_count_looked_up();  // through GetProcAddress
PROBE_API DWORD probe_dep_tick_count();        // from a DLL the probe imports
PROBE_API SHORT probe_key_state(int virtual_key);

// DirectSoundCreate and the normal cooperative level for `window`; the device
// or null, with the failing result in *hr.
PROBE_API IDirectSound* probe_sound_open(HWND window, HRESULT* hr);
// A WAV from the probe's WAVE resource `id`, or from a file, read with the
// multimedia file functions into a new static buffer (flags 0x80E0).
PROBE_API IDirectSoundBuffer* probe_sound_from_resource(IDirectSound* device, UINT id);
PROBE_API IDirectSoundBuffer* probe_sound_from_file(IDirectSound* device, const char* path);

// Text straight through GDI, as a module that calls it itself would.
PROBE_API int probe_gdi_draw_text(HDC dc, const char* text, int length, RECT* rect, UINT flags);
PROBE_API BOOL probe_gdi_text_out(HDC dc, int x, int y, const char* text, int length);
// DrawTextA found with GetProcAddress at run time.
PROBE_API int probe_gdi_draw_text_looked_up(HDC dc, const char* text, RECT* rect, UINT flags);
