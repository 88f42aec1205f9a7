// The bench's hand on the portable platform backend (Linux only).
//
// The modules and the bench link the same shared library (libmhplatform.so),
// so what the modules see through platform.h is what the bench sets here, and
// what they do (sound buffers, message boxes) the bench reads back here.
// Plain C linkage and plain records, so the bench and tests need nothing but
// this header. Single-threaded like the panel host; calls are serialised by a
// lock all the same.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "platform/resource_table.h"

// Everything back to a fresh process: clock 0, no keys down, no windows, no
// message boxes, no sound buffers (their records freed; old handles stay safe:
// every call with one is refused, and none counts as a stale call), sound device
// available, tag counters cleared, no registered resource tables, process path
// back to the real executable.
PLATFORM_API void platctl_reset();

// ---- process and windows ----------------------------------------------------
PLATFORM_API void platctl_set_process_path(const char* path);
// Adds a window and returns its handle (never null, never reused). `parent`
// null makes a top-level window; otherwise a child of that window.
PLATFORM_API void* platctl_add_window(const char* class_name, const char* title, void* parent);
PLATFORM_API void platctl_clear_windows();

// ---- message boxes: recorded, never shown -----------------------------------
struct platctl_message_box_record {
  const char* text;  // valid until platctl_reset
  const char* caption;
  uint32_t flags;
  int owned;  // a non-null owner window was given
};
PLATFORM_API uint32_t platctl_message_box_count();
PLATFORM_API int platctl_message_box(uint32_t index, platctl_message_box_record* out);
// What plat_message_box returns (IDOK, 1, unless set).
PLATFORM_API void platctl_set_message_box_result(int result);

// ---- clock and keyboard -----------------------------------------------------
// One clock behind plat_tick_count and plat_time_ms. Moving it forward also
// moves every playing sound buffer (see sound buffers below).
PLATFORM_API void platctl_set_tick_count(uint32_t ms);
PLATFORM_API uint32_t platctl_tick_count();
PLATFORM_API void platctl_set_key_down(int virtual_key, int down);

// ---- sound ------------------------------------------------------------------
// Off: plat_sound_open fails, as on a machine without a sound device.
PLATFORM_API void platctl_set_sound_device_available(int available);
PLATFORM_API int platctl_sound_devices_open();

// One sound buffer as the bench sees it. The one definition: the backend keeps
// its buffers in it, and both benches' environments report theirs in it (the
// Windows bench fills it from its sound proxies), so the two logs agree.
struct platctl_sound_buffer_state {
  int serial = 0;        // creation order from 1 since the last reset
  char source[64] = {};  // "res:24576", "res:24640#2", "CLEAR.wav" or "", cut to fit
  plat_wave_format format{};
  uint32_t length = 0;
  uint32_t flags = 0;
  int playing = 0;
  int looping = 0;
  int released = 0;
  uint32_t position = 0;
  int32_t volume = 0;
  int plays = 0;  // successful play calls
};

// Sets a buffer's source tag, cut to fit as every reader of it sees it.
inline void platctl_set_sound_source(platctl_sound_buffer_state& s, const char* source) {
  size_t n = 0;
  while (source && source[n] && n + 1 < sizeof s.source) {
    s.source[n] = source[n];
    ++n;
  }
  s.source[n] = '\0';
}
PLATFORM_API uint32_t platctl_sound_buffer_count();
// Calls made with a buffer handle of this session after the module released
// it (each refused). A handle from before the last reset, or one never handed
// out, is refused without counting.
PLATFORM_API int platctl_sound_stale_calls();
// Buffer `serial` (1 .. count); 1 or 0.
PLATFORM_API int platctl_sound_buffer(int serial, platctl_sound_buffer_state* out);
// The bytes last filled into buffer `serial` (its whole length), null if none.
PLATFORM_API const void* platctl_sound_buffer_data(int serial, uint32_t* length);
// Buffer records the backend holds, live or released (what platctl_sound_buffer
// reads), and their sample bytes in `bytes` when given. A released buffer is
// held until the next reset, which frees them all: a process that resets
// between its runs holds no more than one run's buffers.
PLATFORM_API uint32_t platctl_sound_records_held(uint64_t* bytes);

// ---- resources --------------------------------------------------------------
// Uses `table` for `module_handle` instead of looking the handle up with dlsym
// (tests, or a bench that embeds resources itself). Null removes it.
PLATFORM_API void platctl_register_resources(uint32_t module_handle, const gauge_resource* table);

// ---- injected faults --------------------------------------------------------
// Makes one use of a call fail: `after` more uses succeed, the next one fails
// as the system would refuse it, and later ones succeed again. Calls: "open",
// "read", "write", "rename" (files), "sound_buffer", "sound_lock" (filling a
// buffer), "font", "alloc" (memory for decoded sound). 0 for an unknown call.
// platctl_reset clears every plan and count.
PLATFORM_API int platctl_fault(const char* call, uint32_t after);
PLATFORM_API void platctl_fault_clear();
// Uses of a call since the last clear, and those made to fail.
PLATFORM_API uint32_t platctl_fault_uses(const char* call);
PLATFORM_API uint32_t platctl_fault_failures(const char* call);
// The calls' names by index from 0; null past the last.
PLATFORM_API const char* platctl_fault_name(int index);

// ---- paths -------------------------------------------------------------------
// The file-system path the backend uses for a module's path: backslashes
// become '/', and each component that does not exist as written is matched
// without case against its folder, as Windows would. Returns the length
// (0 on failure); `out` always ends in a terminator when size > 0.
PLATFORM_API uint32_t platctl_host_path(const char* module_path, char* out, uint32_t size);
