// Sound device and buffers over DirectSound.

// windows.h first: the other system headers build on it.
// clang-format off
#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>
// clang-format on

#include <cstring>

#include "platform/platform.h"

// Plays PCM through DirectSound, with the device and buffer pointers being the COM interfaces
// themselves, cast back and forth. The usual path is to open a device, create a buffer in a given
// format, fill it from the start, then play, stop or reposition it. The caller owns the one
// reference each successful open or create returns, and should release buffers before closing
// their device.
static_assert(sizeof(plat_wave_format) == sizeof(WAVEFORMATEX), "wave format record");

namespace {

IDirectSound* device_of(plat_sound_device* d) { return reinterpret_cast<IDirectSound*>(d); }
IDirectSoundBuffer* buffer_of(plat_sound_buffer* b) {
  return reinterpret_cast<IDirectSoundBuffer*>(b);
}

}  // namespace

PLATFORM_API int plat_sound_open(void* window, plat_sound_device** out) {
  if (!out) return 0;
  *out = nullptr;
  IDirectSound* ds = nullptr;
  if (FAILED(DirectSoundCreate(nullptr, &ds, nullptr)) || !ds) return 0;
  // DirectSound needs a cooperative level before buffers are played, so a device that refuses it
  // is released instead of being handed out.
  if (FAILED(ds->SetCooperativeLevel(static_cast<HWND>(window), DSSCL_NORMAL))) {
    ds->Release();
    return 0;
  }
  *out = reinterpret_cast<plat_sound_device*>(ds);
  return 1;
}

PLATFORM_API void plat_sound_close(plat_sound_device* device) {
  if (device) device_of(device)->Release();
}

PLATFORM_API int plat_sound_create_buffer(plat_sound_device* device, const plat_wave_format* format,
                                          uint32_t bytes, uint32_t flags, plat_sound_buffer** out) {
  if (!out) return 0;
  *out = nullptr;
  if (!device || !format) return 0;
  // The device may read the format's extra bytes; the record carries none.
  WAVEFORMATEX wave;
  memcpy(&wave, format, sizeof wave);
  wave.cbSize = 0;
  DSBUFFERDESC desc{};
  desc.dwSize = sizeof desc;
  // Flags go to DirectSound unchanged, and they decide what the buffer allows later:
  // plat_sound_set_volume fails unless volume control was requested here.
  desc.dwFlags = flags;
  desc.dwBufferBytes = bytes;
  desc.lpwfxFormat = &wave;
  IDirectSoundBuffer* buffer = nullptr;
  if (FAILED(device_of(device)->CreateSoundBuffer(&desc, &buffer, nullptr)) || !buffer) return 0;
  *out = reinterpret_cast<plat_sound_buffer*>(buffer);
  return 1;
}

PLATFORM_API int plat_sound_fill(plat_sound_buffer* buffer, const void* data, uint32_t bytes) {
  if (!buffer || (!data && bytes)) return 0;
  IDirectSoundBuffer* b = buffer_of(buffer);
  void* first = nullptr;
  void* second = nullptr;
  DWORD first_bytes = 0, second_bytes = 0;
  // With DSBLOCK_ENTIREBUFFER the zero length is ignored and the whole buffer is locked.
  if (FAILED(b->Lock(0, 0, &first, &first_bytes, &second, &second_bytes, DSBLOCK_ENTIREBUFFER)))
    return 0;
  uint64_t room = uint64_t(first_bytes) + (second ? second_bytes : 0);
  // Data larger than the buffer is refused whole, not cut. With parts of 600 and 400 bytes, 800
  // bytes copy as 600 and 200, while 1200 copy nothing. Smaller data leaves the rest of the buffer
  // as it was.
  bool fits = bytes <= room;
  if (fits) {
    DWORD a = bytes < first_bytes ? bytes : first_bytes;
    memcpy(first, data, a);
    if (bytes > a) memcpy(second, static_cast<const uint8_t*>(data) + a, bytes - a);
  }
  // Runs even when the data did not fit, since a successful Lock must be paired with an Unlock.
  bool unlocked = SUCCEEDED(b->Unlock(first, first_bytes, second, second_bytes));
  return fits && unlocked ? 1 : 0;
}

PLATFORM_API int plat_sound_play(plat_sound_buffer* buffer, int loop) {
  if (!buffer) return 0;
  // Starts at the current position, which Stop does not rewind; set the position to 0 first to
  // replay from the beginning.
  return SUCCEEDED(buffer_of(buffer)->Play(0, 0, loop ? DSBPLAY_LOOPING : 0)) ? 1 : 0;
}

PLATFORM_API int plat_sound_stop(plat_sound_buffer* buffer) {
  if (!buffer) return 0;
  return SUCCEEDED(buffer_of(buffer)->Stop()) ? 1 : 0;
}

PLATFORM_API int plat_sound_set_position(plat_sound_buffer* buffer, uint32_t position) {
  if (!buffer) return 0;
  return SUCCEEDED(buffer_of(buffer)->SetCurrentPosition(position)) ? 1 : 0;
}

PLATFORM_API int plat_sound_set_volume(plat_sound_buffer* buffer, int32_t attenuation) {
  if (!buffer) return 0;
  // The value is in hundredths of a decibel, from 0 for full volume down to -10000 for silence.
  return SUCCEEDED(buffer_of(buffer)->SetVolume(attenuation)) ? 1 : 0;
}

PLATFORM_API void plat_sound_release(plat_sound_buffer* buffer) {
  if (buffer) buffer_of(buffer)->Release();
}
