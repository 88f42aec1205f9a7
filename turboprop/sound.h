// The callout player of tr_gx55_t1: one sound device for the module's life,
// each callout file decoded once to 16-bit PCM, whatever its encoding, and
// kept in a static playback buffer of its own.
//
// Nothing here reports a failure: a sound that could not be made is none or
// plays nothing, and the warning lamps carry on without their voices.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace tp {

// One decoded sound file. The pcm data and the buffer belong to it; deleting
// it releases both.
struct WavSound {
  virtual ~WavSound();

  int loaded = 0;               // 1 once the file was decoded
  uint8_t* pcm_data = nullptr;  // exactly pcm_length bytes (plat_audio_free)
  plat_sound_buffer* playback_buffer = nullptr;
  uint32_t pcm_length = 0;
  plat_wave_format pcm_format{};  // always PCM, 16 bits, no extra bytes
};

extern plat_sound_device* sound_device;

// Capabilities of every playback buffer: volume, pan and frequency control, a
// static buffer, an accurate play position.
constexpr uint32_t kCalloutBufferFlags = 0x100E2;

// Opens the module's device for the simulator's main window; without one of
// its three kinds there is no device.
void open_sound_device();
void close_sound_device();

// None when no file matches `path` or there is no device; otherwise a sound,
// which plays nothing when its file could not be decoded.
WavSound* load_wav_sound(const char* path);
// Decodes an opened RIFF source (closed before return) into `sound`; 1 on
// success. The step load_wav_sound runs, open to the decoder's tests.
int decode_wav(plat_riff* source, WavSound& sound);

// Volume in the device's unit (hundredths of a decibel, -10000..0); loop 0
// plays once. Does nothing for a sound that is none, not loaded or bufferless.
void play_sound(WavSound* sound, int32_t volume, int loop);
void release_sound(WavSound* sound);

}  // namespace tp
