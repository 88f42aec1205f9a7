// The bench's hand on the module file paths, host words and typed keys of the
// portable backend (platform.h: plat_module_path, plat_read_host_word,
// plat_key_listen).
#pragma once

#include <cstdint>

#include "platform/platform.h"

// A host word that plat_read_host_word reads: readable with `value`, or (with
// `readable` 0) unreadable again. Words never set are unreadable.
PLATFORM_API void platctl_set_host_word(uint32_t address, uint32_t value, int readable);

// Delivers a typed key to the listener of the window it listens on, as the
// window procedure would get it: PLAT_KEY_DOWN for a key press (and, for keys
// that make a character, backspace, tab, enter, letters and digits, the
// PLAT_KEY_CHAR that follows it), or PLAT_KEY_CHAR alone for a typed character.
// Returns 1 when a listener took the key, 0 when there was none or it did not.
PLATFORM_API int platctl_type_char(int32_t character);
PLATFORM_API int platctl_press_key(int32_t virtual_key);
// The window a listener is installed on, or null.
PLATFORM_API void* platctl_key_listener_window();

// Forgets host words and the listener (platctl_reset calls it).
PLATFORM_API void platctl_reset_host_link();
