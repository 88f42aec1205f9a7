// K409QR2: the keyboard library the GPS navigator imports.
//
// While its hook is on, keys typed on the computer's keyboard into the
// simulator's main window drive the navigator's identifier entry the way a
// pilot expects (docs/k409qr2-keys.md). The navigator hands it four of its
// key handlers and the address of its direct-to entry block once, then turns
// the hook on and off; it relies on nothing else.
//
// C calling convention; a DLL (K409QR2.dll) on Windows, a shared object on Linux.
#pragma once

#include <cstdint>

#include "gauge_frame/abi.h"

#if defined(_WIN32)
#if defined(K409QR2_BUILD)
#define K409QR2_API extern "C" __declspec(dllexport)
#else
#define K409QR2_API extern "C" __declspec(dllimport)
#endif
#define K409QR2_CALL __cdecl
#else
#define K409QR2_API extern "C" __attribute__((visibility("default")))
#define K409QR2_CALL
#endif

namespace k409qr2 {

// The interface version RegisterVars accepts.
constexpr int32_t kInterface = 3;

// Order of the handlers RegisterVars is given.
enum HandlerSlot : int { outer_knob = 0, zoom_in = 1, zoom_out = 2, enter_key = 3, handler_count };

// The part of the navigator's entry block the library reads and writes.
struct EntryView {
  int32_t dto_entry;  // an identifier entry is open
  int32_t dto_active;
  int32_t group_start;
  int32_t entry_pos;  // 0..4
  double entry_course;
  uint8_t library_bytes[8];
  int32_t first_match;
  char text[8];  // five characters and a NUL, "_" empty
  int32_t match_count;
  int32_t dup_number;
  int32_t lookup_pending;
  int32_t dup_mode;
  int32_t chosen_offset;
  int32_t entry_found;
  int32_t pause_at_nm;
  int32_t pause_sent;
  int32_t unused;
  int32_t redraw_request;
  int32_t dto_cancelled;
};

}  // namespace k409qr2

// Removes the hook; returns 0 (the hook is off).
K409QR2_API int32_t K409QR2_CALL fnK409QR2();
// Puts the hook on the simulator's main window; returns 1 while it is on, 0
// when there is no such window or nothing was registered.
K409QR2_API int32_t K409QR2_CALL StartSubclassWinProc();
// `version` kInterface: `handlers` holds four handlers in HandlerSlot order
// and `entry` is the first word of the entry block. Returns 1, or 0 (and
// nothing kept) for another version or a null argument.
K409QR2_API int32_t K409QR2_CALL RegisterVars(int32_t version, gf::MouseHandler* handlers,
                                              int32_t* entry);
