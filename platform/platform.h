// The gauge modules' whole view of the operating system.
//
// Two backends implement it: platform/win32 over the real Windows API (linked
// into each i686 DLL) and platform/portable, our own shared library for the
// Linux bench, whose state the bench reads and sets (platform/portable/control.h).
// Every function is safe to call with null handles and returns failure then.
#pragma once

#include <cstdint>

#if defined(_WIN32) || defined(PLATFORM_STATIC)
#define PLATFORM_API extern "C"
#else
#define PLATFORM_API extern "C" __attribute__((visibility("default")))
#endif

// ---- sound -----------------------------------------------------------------

#pragma pack(push, 2)
// The first 18 bytes of a WAV "fmt " chunk, as the sound device takes them.
struct plat_wave_format {
  uint16_t format_tag;
  uint16_t channels;
  uint32_t samples_per_sec;
  uint32_t avg_bytes_per_sec;
  uint16_t block_align;
  uint16_t bits_per_sample;
  uint16_t extra_size;
};
#pragma pack(pop)
static_assert(sizeof(plat_wave_format) == 18, "wave format record");

struct plat_sound_device;
struct plat_sound_buffer;

// Buffer creation flags, in the device's own numbering.
enum : uint32_t {
  PLAT_SOUND_CTRL_FREQUENCY = 0x20,
  PLAT_SOUND_CTRL_PAN = 0x40,
  PLAT_SOUND_CTRL_VOLUME = 0x80,
  PLAT_SOUND_GLOBAL_FOCUS = 0x8000,
};

// Creates the default device with the normal cooperative level for `window`.
// Returns 1 and sets *out on success, 0 on failure (*out null).
PLATFORM_API int plat_sound_open(void* window, plat_sound_device** out);
PLATFORM_API void plat_sound_close(plat_sound_device* device);
// A static playback buffer of `bytes` bytes in `format`.
PLATFORM_API int plat_sound_create_buffer(plat_sound_device* device,
                                          const plat_wave_format* format, uint32_t bytes,
                                          uint32_t flags, plat_sound_buffer** out);
// Locks the whole buffer from 0, copies `bytes` of `data` into it, unlocks.
PLATFORM_API int plat_sound_fill(plat_sound_buffer* buffer, const void* data, uint32_t bytes);
PLATFORM_API int plat_sound_play(plat_sound_buffer* buffer, int loop);
PLATFORM_API int plat_sound_stop(plat_sound_buffer* buffer);
PLATFORM_API int plat_sound_set_position(plat_sound_buffer* buffer, uint32_t position);
// Attenuation in hundredths of a decibel: 0 full volume, -10000 silent.
PLATFORM_API int plat_sound_set_volume(plat_sound_buffer* buffer, int32_t attenuation);
PLATFORM_API void plat_sound_release(plat_sound_buffer* buffer);

// Decodes `bytes` of audio in the format at `source_format` (a wave format
// record of `format_bytes` bytes: the 18-byte record and its extra_size bytes
// of codec data) to 16-bit PCM with the same channels and sample rate, in one
// conversion. On success sets *pcm_format (tag 1, 16 bits, extra size 0), *pcm
// (free with plat_audio_free) and *pcm_bytes, the bytes actually produced, and
// returns 1; 0 when no decoder takes the format or the data.
PLATFORM_API int plat_audio_to_pcm16(const void* source_format, uint32_t format_bytes,
                                     const void* data, uint32_t bytes,
                                     plat_wave_format* pcm_format, void** pcm,
                                     uint32_t* pcm_bytes);
PLATFORM_API void plat_audio_free(void* pcm);

// ---- RIFF reading (the multimedia file functions' model) --------------------

struct plat_riff;

struct plat_riff_chunk {
  uint32_t id;        // four-character code
  uint32_t size;      // data size, without the pad byte
  uint32_t form_type; // for RIFF and LIST chunks
  uint32_t data_offset;
  uint32_t flags;     // backend's own
};

constexpr uint32_t plat_fourcc(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | (uint32_t(uint8_t(b)) << 8) | (uint32_t(uint8_t(c)) << 16) |
         (uint32_t(uint8_t(d)) << 24);
}

// Opens a file, or `size` bytes at `data` as an in-memory file (not copied).
PLATFORM_API plat_riff* plat_riff_open_file(const char* path);
PLATFORM_API plat_riff* plat_riff_open_memory(const void* data, uint32_t size);
// Finds the next chunk inside `parent` (or from the current position when null):
// find_riff looks for a RIFF chunk of form type `id`, otherwise a chunk `id`.
// On success the read position is the chunk's data. Returns 1 or 0.
PLATFORM_API int plat_riff_descend(plat_riff* riff, plat_riff_chunk* chunk,
                                   const plat_riff_chunk* parent, uint32_t id, int find_riff);
// Moves past the end of `chunk` (and its pad byte).
PLATFORM_API int plat_riff_ascend(plat_riff* riff, const plat_riff_chunk* chunk);
// Reads up to `bytes` bytes; returns the count read (0 at the end), -1 on error.
PLATFORM_API int32_t plat_riff_read(plat_riff* riff, void* out, int32_t bytes);
// Total bytes of the opened source (0 for null), so a reader can refuse a
// chunk that claims more than the source holds before allocating for it.
PLATFORM_API uint32_t plat_riff_source_size(plat_riff* riff);
PLATFORM_API void plat_riff_close(plat_riff* riff);

// ---- module resources --------------------------------------------------------

// Finds resource `id` of string type `type` ("WAVE") in the module whose
// resource handle the host passed at install. Sets data and size; 1 or 0.
PLATFORM_API int plat_resource_find(uint32_t module_handle, const char* type, uint32_t id,
                                    const void** data, uint32_t* size);

// ---- process, windows and the user -------------------------------------------

// Full path of the running process's executable; returns its length, 0 on failure.
PLATFORM_API uint32_t plat_process_path(char* out, uint32_t size);
// Top-level window by class name (no title), or null.
PLATFORM_API void* plat_find_window(const char* class_name);
PLATFORM_API void* plat_find_child_window(void* parent, const char* class_name);
// Top-level window by class and title; either may be null to match any
// (FindWindowA). Both comparisons ignore case.
PLATFORM_API void* plat_find_window_titled(const char* class_name, const char* title);
PLATFORM_API int plat_message_box(void* owner, const char* text, const char* caption,
                                  uint32_t flags);

// ---- profile files ----------------------------------------------------------

// Windows profile-file rules: missing file, section or key give the default.
PLATFORM_API uint32_t plat_profile_read(const char* section, const char* key,
                                        const char* fallback, char* out, uint32_t size,
                                        const char* path);
PLATFORM_API int32_t plat_profile_read_int(const char* section, const char* key,
                                           int32_t fallback, const char* path);
PLATFORM_API int plat_profile_write(const char* section, const char* key, const char* value,
                                    const char* path);

// ---- time, keyboard, files ----------------------------------------------------

PLATFORM_API uint32_t plat_tick_count();  // milliseconds (GetTickCount)
PLATFORM_API uint32_t plat_time_ms();     // milliseconds (timeGetTime)
// Nonzero while the virtual key is held down.
PLATFORM_API int plat_key_down(int virtual_key);
PLATFORM_API int plat_file_exists(const char* path);

// ---- the module file, host memory and the main window's keyboard -------------

// Full path of the module file whose handle the host passed at install
// (GetModuleFileNameA; on Linux the dlopen handle); returns its length, 0 on
// failure or when it does not fit (out then empty).
PLATFORM_API uint32_t plat_module_path(uint32_t module_handle, char* out, uint32_t size);
// Reads the host process's 32-bit word at `address` only when it is readable
// (IsBadReadPtr on Windows; on the bench, the words the bench has set).
// Returns 1 and sets *value, or 0 and leaves it alone.
PLATFORM_API int plat_read_host_word(uint32_t address, uint32_t* value);

// Keys typed into a top-level window, handed to one listener while it is
// installed (on Windows by subclassing the window's procedure). `kind` is
// PLAT_KEY_CHAR with a Windows ANSI character (8 backspace, 9 tab, 13 enter
// included) or PLAT_KEY_DOWN with a virtual-key number; the listener returns
// non-zero when it took the key, which then goes no further.
enum : int32_t { PLAT_KEY_CHAR = 0, PLAT_KEY_DOWN = 1 };
typedef int32_t (*plat_key_listener)(void* context, int32_t kind, int32_t code);
// One listener per process; 1 on success, 0 for no such window or one already set.
PLATFORM_API int plat_key_listen(void* window, plat_key_listener listener, void* context);
// Removes the listener (restoring the window's own procedure); 1 if one was set.
PLATFORM_API int plat_key_unlisten();
